/*
 * Writes the document to a file in the system temp folder, named after `name` and the process id.
 * It runs tv_validate_file on that file through a shell pipe and returns the tool's combined
 * output and exit status. The file is deleted only when validation passes.
 */
#include "xmltv_validator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace mirabo::app::testing {

std::optional<Validation> validateXmltv(const std::string& document, const std::string& name) {
  // `command -v` fails when the tool is not on PATH, and that gives nullopt.
  if (std::system("command -v tv_validate_file >/dev/null 2>&1") != 0) return std::nullopt;
  const auto path = std::filesystem::temp_directory_path() /
                    (name + "-" + std::to_string(::getpid()) + ".xml");
  std::ofstream(path, std::ios::binary) << document;
  const std::string cmd =
      "XMLTV_SUPPLEMENT=/usr/share/xmltv tv_validate_file " + path.string() + " 2>&1";
  Validation v;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  // If popen fails, the result keeps status -1 and empty output.
  if (!pipe) return v;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) v.output += buf;
  const int raw = ::pclose(pipe);
  // A tool ended by a signal reports -1.
  v.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (v.status == 0) std::filesystem::remove(path);  // kept for a look when it failed
  return v;
}

}  // namespace mirabo::app::testing
