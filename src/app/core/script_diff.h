#pragma once
// What changed between a recorded run and its replay, as lines for a
// person (UTF-8): requests made that the recording does not hold and
// recorded ones no longer made, how the run ended, each program by
// channel, start and title with every field that changed (old and new
// value) or as gone or new, and the printed output line by line.

#include <string>
#include <vector>

#include "app/core/script_recording.h"
#include "app/core/script_replay.h"

namespace mirabo::app {

std::vector<std::string> diffRun(const RecordedRun& recorded, const ReplayOutcome& replay);

// The lines of `before` and `after` that differ, as "- line" and "+ line"
// in order (a longest common subsequence keeps the rest).
std::vector<std::string> diffLines(const std::string& before, const std::string& after);

}  // namespace mirabo::app
