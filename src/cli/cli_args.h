#pragma once
// Command-line parsing for mirabo-cli. Arguments are UTF-8.

#include <optional>
#include <string>
#include <vector>

namespace mirabo::cli {

enum class Command { Help, Run, Compile, Round, List, ExportXmltv, Reserve, TestScript };

struct Options {
  Command command = Command::Help;
  std::optional<std::string> home;
  std::string helpTopic;           // command whose help was asked for
  std::string scriptFile;          // run, compile
  std::optional<std::string> channel;
  double timeoutSeconds = 0;       // 0: no limit
  double waitSeconds = 0;          // for the data folder's lock
  bool listing = false, symbols = false;
  std::string format = "tsv";      // list
  std::string output;              // export-xmltv ("" = standard output)
  std::vector<int> indexes;        // reserve
  bool open = false;               // reserve
  std::string recordDir;           // run, round: --record
  std::string recordingDir;        // test-script
  bool update = false;             // test-script
};

// Parses argv; throws std::invalid_argument with a message for the user.
Options parseArgs(const std::vector<std::string>& args);

// Help text for a command name ("" for the overview).
std::string helpText(const std::string& command);

}  // namespace mirabo::cli
