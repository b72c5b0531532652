// mirabo-cli: Mirabo's engine from a terminal or a timer. Started as
// tv_grab_jp_mirabo (the installed link), it is Mirabo's XMLTV grabber.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/grabber.h"
#include "cli/session.h"
#include "cli/terminal_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string exeDir = ec ? std::string() : exe.parent_path().string();
  mirabo::cli::installInterruptHandler();
  mirabo::cli::leaveRecordsToExit();
  if (argc > 0 && mirabo::cli::invokedAsGrabber(argv[0]))
    return mirabo::cli::runGrabber(args, std::cout, std::cerr, exeDir, std::cin,
                                   ::isatty(STDIN_FILENO) != 0);
  return mirabo::cli::runCli(args, std::cout, std::cerr, exeDir);
}
