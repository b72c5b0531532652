#pragma once
// What a recorded run is compared by, in the text forms its recording
// keeps: the programs as UTF-8 log lines in a stable order, and how the run
// ended.

#include <string>
#include <vector>

#include "app/core/engine.h"
#include "store/data_info.h"

namespace mirabo::app {

// One UTF-8 log line per record (LF after each), ordered by start,
// channel, title and then the whole line, so the order in which a script
// found its programs does not matter.
std::string programsText(const std::vector<TDataInfo>& records);

// The records of such a text (blank lines and lines starting with "#" are
// skipped). A line that is not a log line of 13 items is returned as a
// record with only its text in Title and `damaged` set.
struct ProgramLine {
  TDataInfo record;
  bool damaged = false;
};
std::vector<ProgramLine> parsePrograms(const std::string& utf8Text);

// "ended", "stopped", "compile-error <message>" or "error <message>".
std::string resultText(const RunOutcome& outcome);

}  // namespace mirabo::app
