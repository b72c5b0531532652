// mirabo-cli: Mirabo's engine from a terminal or a timer.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/terminal_host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::string exeDir = ec ? std::string() : exe.parent_path().string();
  mirabo::cli::installInterruptHandler();
  return mirabo::cli::runCli(args, std::cout, std::cerr, exeDir);
}
