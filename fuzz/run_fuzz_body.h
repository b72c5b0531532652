#pragma once
// What the compile-and-run fuzz target does with one input, shared with the
// unit test that replays its seeds. The input is compiled as a script;
// when it compiles, its main program runs to the end (mode 2) on a host
// that answers every dialog with Cancel or No and stops the run after a
// fixed number of event checks, so an endless loop ends. The web component
// is a fake that answers every address with the input itself (no network,
// nothing saved), and the file built-ins only reach files inside a scratch
// folder of their own. A ScriptError is a normal end; anything else that
// escapes is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "script/compiler/compile_error.h"
#include "script/compiler/script.h"
#include "script/runtime/builtins/builtin_args.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/builtins/http_client.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/builtins/script_files.h"

namespace mirabo::fuzzing {

// Instructions between two event checks, and checks before the stop.
inline constexpr std::uint32_t kRunEventInterval = 512;
inline constexpr int kRunEventChecks = 48;

// Stops the run after kRunEventChecks checks, or at once when the program
// counter has not moved since the last check (a SLEEP waiting in slices).
class CappedHost final : public script::Host {
 public:
  explicit CappedHost(script::TMachine& m) : m_(m) {}
  void processEvents() override {
    if (++calls_ >= kRunEventChecks || m_.PC == lastPC_) m_.stop();
    lastPC_ = m_.PC;
  }

 private:
  script::TMachine& m_;
  int calls_ = 0;
  std::int32_t lastPC_ = -1;
};

// Answers every request with one page; downloads save nothing.
class EchoWeb final : public script::HttpClient {
 public:
  explicit EchoWeb(std::string page) : page_(std::move(page)) {}
  std::string get(const std::string& address) override { return answer(address); }
  std::string post(const std::string& address, const std::string&) override { return answer(address); }
  std::string head(const std::string& address) override {
    answer(address);
    return rawHeaders();
  }
  std::int64_t download(const std::string& address, const std::string&) override {
    answer(address);
    return 0;
  }
  void cancel() override {}
  void reset() override {}
  std::string requestUrl() const override { return url_; }
  std::string rawHeaders() const override { return "HTTP/1.0 200 OK\r\nContent-Type: text/html"; }
  std::string cookies() const override { return "sid=1; path=/"; }
  int resultCode() const override { return kCompleted; }
  script::PageCharset lastPageCharset() const override { return script::PageCharset::ShiftJis; }
  void setStatus(const std::string&, const std::string&) override {}
  void setStatusUrl(const std::string&) override {}
  void setStatusInfo(const std::string&) override {}
  void browse(const std::string&) override {}

 private:
  const std::string& answer(const std::string& address) {
    url_ = address;
    return page_;
  }
  std::string page_, url_;
};

// The scratch folder the file built-ins are confined to (with a trailing
// delimiter).
inline const std::string& runScratchFolder() {
  static const std::string dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("mirabo-fuzz-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string() + "/";
  }();
  return dir;
}

// `name` without any folder part, inside the scratch folder.
inline std::string confined(std::string_view name) {
  const std::size_t cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  if (name.empty() || name == "." || name == "..") name = "f";
  return runScratchFolder() + std::string(name);
}

// The file built-ins as installed, wrapped so that the names they get
// (register A, and B for a rename) point into the scratch folder.
struct FileHandlers {
  script::BuiltinHandler load, save, remove, rename;
};
inline FileHandlers& originalFileHandlers() {
  static FileHandlers h{};
  return h;
}

inline void confineA(script::TMachine& m) {
  if (m.A.isString()) m.A = script::TValue::string(confined(m.A.Text));
}

inline void confineFileBuiltins(script::TMachine& m) {
  using script::Family;
  using script::Instruction;
  using script::TMachine;
  FileHandlers& h = originalFileHandlers();
  h = {m.builtin(Family::LDF, 0), m.builtin(Family::STF, 0), m.builtin(Family::XBLT, 15),
       m.builtin(Family::XBLT, 16)};
  m.registerBuiltin(Family::LDF, 0, [](TMachine& mm, const Instruction& ins) {
    confineA(mm);
    originalFileHandlers().load(mm, ins);
  });
  m.registerBuiltin(Family::STF, 0, [](TMachine& mm, const Instruction& ins) {
    mm.A = script::TValue::string(confined(mm.A.asText()));
    originalFileHandlers().save(mm, ins);
  });
  m.registerBuiltin(Family::XBLT, 15, [](TMachine& mm, const Instruction& ins) {
    mm.A = script::TValue::string(confined(mm.A.asText()));
    originalFileHandlers().remove(mm, ins);
  });
  m.registerBuiltin(Family::XBLT, 16, [](TMachine& mm, const Instruction& ins) {
    mm.A = script::TValue::string(confined(mm.A.asText()));
    mm.B = script::TValue::string(confined(mm.B.asText()));
    originalFileHandlers().rename(mm, ins);
  });
  // DELETEFILE(name) as a generic call.
  m.registerBuiltin(Family::BLT, 25, [](TMachine& mm, const Instruction&) {
    const script::CallArgs args(mm);
    mm.A = script::TValue::integer(script::deleteScriptFile(confined(args.text(0))) ? 1 : 0);
  });
}

inline void fuzzRun(std::string_view input) {
  script::TScript driver(runScratchFolder());
  driver.DebugInfo = input.size() % 2 == 0;
  try {
    driver.CompileText(std::string(input));
  } catch (const script::CompileError&) {
    return;
  }
  if (driver.ScriptNames.empty()) return;  // not a script
  script::TMachine& m = driver.machine();
  CappedHost host(m);
  m.setHost(&host);
  EchoWeb web{std::string(input)};
  driver.environment().http = &web;
  m.eventInterval = kRunEventInterval;
  m.eventPeriodMicros = 0;
  confineFileBuiltins(m);
  driver.ResetRun();
  try {
    driver.Run(2);
  } catch (const script::ScriptError&) {
  }
}

}  // namespace mirabo::fuzzing
