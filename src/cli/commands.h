#pragma once
// mirabo-cli's commands, callable in-process (tests drive them directly).

#include <iosfwd>
#include <string>
#include <vector>

namespace mirabo::cli {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCompileError = 1;
inline constexpr int kExitTestFailed = 1;  // test-script: the replay differs
inline constexpr int kExitRuntimeError = 2;
inline constexpr int kExitStopped = 3;
inline constexpr int kExitFailure = 4;
inline constexpr int kExitUsage = 64;

// Runs one command line (without the program name). `exeDir` is the
// executable's folder (for a portable home).
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& exeDir);

}  // namespace mirabo::cli
