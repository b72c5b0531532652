// Runs one script test file (tests/scripts/FOLDER/NAME.pss, one CTest test
// each) and checks what its comments say; exit 0 when it behaves so, else
// 1 with what went wrong. The files are UTF-8 for readability and are
// converted to CP932 first. A comment line states what the line above it
// must do:
//
//   // expect: TEXT                   the next line the script prints
//   // expect-var: NAME = VALUE       GetVar(NAME) after the run
//   // expect-error: N: DETAIL        the compile error (line N, from 0)
//   // expect-runtime-error: TEXT     the run-time error message
//   // debug: 0                       compile without line markers
//   // http-page: ADDRESS = BODY      the web answers ADDRESS with BODY
//   // http-code: N                   every request ends with result code N
//   // expect-requests: N             the number of requests the run made
//   // data-file: NAME                NAME exists in the data folder
//
// Every file compiles with INCLUDE reading from tests/scripts/libs/ and runs
// with an empty program store, a fake web and an empty data folder of its
// own.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/encoding.h"
#include "script/script_system.h"
#include "store/data_list.h"
#include "support/fake_http_client.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace mirabo::script {
namespace {

namespace fs = std::filesystem;

struct Expectations {
  std::vector<std::pair<std::string, std::string>> vars;
  std::vector<std::string> printed;
  std::string compileError;  // "N: DETAIL"
  std::string runtimeError;
  bool debug = true;
  std::map<std::string, std::string> pages;
  int httpCode = 0;
  int requests = -1;  // -1: not checked
  std::vector<std::string> dataFiles;
};

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  const auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "NAME = VALUE" split at the first " = ".
std::pair<std::string, std::string> nameAndValue(const std::string& v) {
  const auto eq = v.find(" = ");
  return {trim(v.substr(0, eq)), eq == std::string::npos ? "" : v.substr(eq + 3)};
}

Expectations readExpectations(const std::string& text) {
  Expectations x;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("// ");
    if (at == std::string::npos) continue;
    const std::string c = line.substr(at + 3);
    auto has = [&](std::string_view key) { return c.rfind(key, 0) == 0; };
    auto value = [&](std::string_view key) { return trim(c.substr(key.size())); };
    if (has("expect-var:")) {
      x.vars.push_back(nameAndValue(value("expect-var:")));
    } else if (has("expect-error:")) {
      x.compileError = value("expect-error:");
    } else if (has("expect-runtime-error:")) {
      x.runtimeError = value("expect-runtime-error:");
    } else if (has("expect:")) {
      std::string printed = c.size() > 8 ? c.substr(8) : "";
      if (!printed.empty() && printed.back() == '\r') printed.pop_back();
      x.printed.push_back(printed);
    } else if (has("http-page:")) {
      x.pages.insert(nameAndValue(value("http-page:")));
    } else if (has("http-code:")) {
      x.httpCode = std::stoi(value("http-code:"));
    } else if (has("expect-requests:")) {
      x.requests = std::stoi(value("expect-requests:"));
    } else if (has("data-file:")) {
      x.dataFiles.push_back(value("data-file:"));
    } else if (has("debug: 0")) {
      x.debug = false;
    }
  }
  return x;
}

// The compile error as "N: DETAIL", checked for the message's form.
std::string compileErrorOf(const CompileError& e, std::string& problem) {
  const std::string got = std::to_string(e.line) + ": " + sjisToUtf8(e.detail);
  if (sjisToUtf8(e.what()) !=
      "構文エラー\r\n" + std::to_string(e.line) + "行目:" + sjisToUtf8(e.detail))
    problem = "malformed message: " + sjisToUtf8(e.what());
  return got;
}

// What the finished run did that the comments did not say.
std::string compareResults(const Expectations& want, const TScript& script,
                           const testing::RecordingHost& host, const testing::FakeHttpClient& http) {
  std::string problems;
  for (const auto& [name, value] : want.vars) {
    const std::string got = sjisToUtf8(script.GetVar(utf8ToSjis(name)));
    if (got != value) problems += name + " = '" + got + "' (want '" + value + "')\n";
  }
  std::vector<std::string> printed;
  for (const auto& p : host.printed) printed.push_back(sjisToUtf8(p));
  for (std::size_t i = 0; i < std::max(printed.size(), want.printed.size()); ++i) {
    const std::string got = i < printed.size() ? printed[i] : "(nothing)";
    const std::string wanted = i < want.printed.size() ? want.printed[i] : "(nothing)";
    if (got != wanted) problems += "printed line " + std::to_string(i + 1) + ": '" + got + "' (want '" + wanted + "')\n";
  }
  if (want.requests >= 0 && http.requests.size() != static_cast<std::size_t>(want.requests))
    problems += std::to_string(http.requests.size()) + " requests (want " + std::to_string(want.requests) + ")\n";
  return problems;
}

// Empty when the file behaves as its comments say, else what went wrong.
std::string runScriptFile(const fs::path& file, const std::string& appFolder) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read " + file.string() + "\n";
  std::ostringstream raw;
  raw << in.rdbuf();
  const Expectations want = readExpectations(raw.str());
  TScript script(appFolder);
  testing::RecordingHost host;
  script.machine().setHost(&host);
  TDataList store;  // empty for every file
  script.environment().store = &store;
  testing::FakeHttpClient http;
  for (const auto& [address, body] : want.pages) http.pages[address] = utf8ToSjis(body);
  http.code = want.httpCode;
  script.environment().http = &http;
  testing::TempDir data;
  script.environment().dataFolder = utf8ToSjis(data.path().string() + "/");
  for (const std::string& name : want.dataFiles) std::ofstream(data.file(name)) << "old";
  script.DebugInfo = want.debug;
  try {
    script.CompileText(utf8ToSjis(raw.str()));
  } catch (const CompileError& e) {
    std::string problem;
    const std::string got = compileErrorOf(e, problem);
    if (got != want.compileError) problem += "compile error " + got + "\n";
    return problem;
  }
  if (!want.compileError.empty()) return "compiled, expected error " + want.compileError + "\n";
  if (script.ScriptNames.empty()) return "no SCRIPT header\n";
  script.ResetRun();
  std::string runtimeError;
  try {
    script.Run(2);
  } catch (const ScriptError& e) {
    runtimeError = sjisToUtf8(e.what());
  }
  if (runtimeError != want.runtimeError) return "run-time error '" + runtimeError + "'\n";
  if (runtimeError.empty() && !script.RunState(0)) return "run did not finish\n";
  return compareResults(want, script, host, http);
}

}  // namespace
}  // namespace mirabo::script

// run_script_file FILE.pss APP_FOLDER/
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: run_script_file FILE.pss APP_FOLDER/\n";
    return 2;
  }
  const std::string problems = mirabo::script::runScriptFile(argv[1], argv[2]);
  if (problems.empty()) return 0;
  std::cerr << argv[1] << ":\n" << problems;
  return 1;
}
