// Runs every tests/scripts/*.pss and checks the outcome its comments state.
// The files are UTF-8 for readability and are converted to CP932 first.
//
//   // expect-var: NAME = VALUE       GetVar(NAME) after the run
//   // expect: TEXT                   the next line printed by the script
//   // expect-error: N: DETAIL        the compile error (line N, detail text)
//   // expect-runtime-error: TEXT     the run-time error message
//   // debug: 0                       compile without line markers
//   // needs-builtin: FAMILY N         skipped while the machine lacks it
//   // http-page: ADDRESS = BODY       the web answers ADDRESS with BODY
//   // http-code: N                    every request ends with result code N
//   // expect-requests: N              the number of requests the run made
//   // data-file: NAME                 NAME exists in the data folder
//
// Every file compiles with INCLUDE reading from tests/scripts/libs/ and runs
// with an empty program store, a fake web and an empty data folder of its
// own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/encoding.h"
#include "script/compiler/compile_error.h"
#include "script/compiler/script.h"
#include "script/runtime/vm/errors.h"
#include "store/data_list.h"
#include "support/fake_http_client.h"
#include "support/temp_dir.h"
#include "support/recording_host.h"

namespace mirabo::script {
namespace {

namespace fs = std::filesystem;

struct Expectations {
  std::vector<std::pair<std::string, std::string>> vars;
  std::vector<std::string> printed;
  std::string compileError;  // "N: DETAIL"
  std::string runtimeError;
  bool debug = true;
  std::vector<std::pair<std::string, int>> needs;
  std::map<std::string, std::string> pages;
  int httpCode = 0;
  int requests = -1;  // -1: not checked
  std::vector<std::string> dataFiles;
};

std::string trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r");
  const auto e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

Expectations readExpectations(const std::string& text) {
  Expectations x;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("// ");
    if (at == std::string::npos) continue;
    const std::string c = line.substr(at + 3);
    auto value = [&](std::string_view key) { return trim(c.substr(key.size())); };
    if (c.rfind("expect-var:", 0) == 0) {
      const std::string v = value("expect-var:");
      const auto eq = v.find(" = ");
      x.vars.emplace_back(trim(v.substr(0, eq)), eq == std::string::npos ? "" : v.substr(eq + 3));
    } else if (c.rfind("expect-error:", 0) == 0) {
      x.compileError = value("expect-error:");
    } else if (c.rfind("expect-runtime-error:", 0) == 0) {
      x.runtimeError = value("expect-runtime-error:");
    } else if (c.rfind("expect:", 0) == 0) {
      x.printed.push_back(c.size() > 8 ? c.substr(8) : "");
    } else if (c.rfind("needs-builtin:", 0) == 0) {
      std::istringstream words(value("needs-builtin:"));
      std::string family;
      int number = 0;
      words >> family >> number;
      x.needs.emplace_back(family, number);
    } else if (c.rfind("http-page:", 0) == 0) {
      const std::string v = value("http-page:");
      const auto eq = v.find(" = ");
      x.pages[v.substr(0, eq)] = eq == std::string::npos ? "" : v.substr(eq + 3);
    } else if (c.rfind("http-code:", 0) == 0) {
      x.httpCode = std::stoi(value("http-code:"));
    } else if (c.rfind("expect-requests:", 0) == 0) {
      x.requests = std::stoi(value("expect-requests:"));
    } else if (c.rfind("data-file:", 0) == 0) {
      x.dataFiles.push_back(value("data-file:"));
    } else if (c.rfind("debug: 0", 0) == 0) {
      x.debug = false;
    }
  }
  return x;
}

// Empty when the file behaves as its comments say, else what went wrong.
std::string runScriptFile(const fs::path& file, const std::string& appFolder) {
  std::ifstream in(file, std::ios::binary);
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
  for (const auto& [family, number] : want.needs) {
    static const std::pair<const char*, Family> kFamilies[] = {
        {"BLT", Family::BLT}, {"XBLT", Family::XBLT}, {"FSTR", Family::FSTR},
        {"LIST", Family::LIST}, {"HTTP", Family::HTTP}, {"WIN", Family::WIN}};
    for (const auto& [name, f] : kFamilies)
      if (family == name && !script.machine().builtin(f, static_cast<std::uint8_t>(number)))
        return "";
  }
  try {
    script.CompileText(utf8ToSjis(raw.str()));
  } catch (const CompileError& e) {
    const std::string got = std::to_string(e.line) + ": " + sjisToUtf8(e.detail);
    if (sjisToUtf8(e.what()) != "構文エラー\r\n" + std::to_string(e.line) + "行目:" +
                                    sjisToUtf8(e.detail))
      return "malformed message: " + sjisToUtf8(e.what());
    return got == want.compileError ? "" : "compile error " + got;
  }
  if (!want.compileError.empty()) return "compiled, expected error " + want.compileError;
  if (script.ScriptNames.empty()) return "no SCRIPT header";
  script.ResetRun();
  std::string runtimeError;
  try {
    script.Run(2);
  } catch (const ScriptError& e) {
    runtimeError = sjisToUtf8(e.what());
  }
  if (runtimeError != want.runtimeError) return "run-time error '" + runtimeError + "'";
  if (runtimeError.empty() && !script.RunState(0)) return "run did not finish";
  std::string problems;
  for (const auto& [name, value] : want.vars) {
    const std::string got = sjisToUtf8(script.GetVar(utf8ToSjis(name)));
    if (got != value) problems += name + " = '" + got + "' (want '" + value + "'); ";
  }
  std::vector<std::string> printed;
  for (const auto& p : host.printed) printed.push_back(sjisToUtf8(p));
  if (printed != want.printed) problems += "printed lines differ; ";
  if (want.requests >= 0 && http.requests.size() != static_cast<std::size_t>(want.requests))
    problems += std::to_string(http.requests.size()) + " requests; ";
  return problems;
}

TEST(ScriptFiles, EveryFileBehavesAsItsCommentsSay) {
  const fs::path dir = fs::path(MIRABO_SOURCE_DIR) / "tests" / "scripts";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pss") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    const std::string problem = runScriptFile(f, dir.string() + "/");
    EXPECT_EQ(problem, "") << f.filename();
  }
}

}  // namespace
}  // namespace mirabo::script
