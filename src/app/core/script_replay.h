#pragma once
// Replays a recorded run offline: the script runs in a scratch home through
// the same engine and HTTP component, whose requests a replay transport
// answers from the recording, at the clock the recording saw and with the
// folders the script saw then.

#include <string>
#include <vector>

#include "app/core/script_recording.h"

namespace mirabo::app {

struct ReplayOutcome {
  std::string result;    // as RecordedRun::result
  std::string output;    // as RecordedRun::output
  std::string programs;  // as RecordedRun::programs
  std::vector<std::string> unmatched;  // requests the recording had no answer for
  std::vector<bool> used;              // per recorded exchange: asked for
};

// `scriptFile` (UTF-8 path) is the script to run; the run's own when empty.
// `recordingDir` resolves relative script names.
ReplayOutcome replayRun(const ScriptRecording& recording, const RecordedRun& run,
                        const std::string& recordingDir, const std::string& scriptFile = {});

// The script file a run names, resolved against the recording's folder.
std::string runScriptPath(const RecordedRun& run, const std::string& recordingDir);

}  // namespace mirabo::app
