#include "cli/commands.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/core/data_lock.h"
#include "app/core/engine.h"
#include "app/core/run_recorder.h"
#include "app/core/xmltv.h"
#include "cli/cli_args.h"
#include "cli/program_table.h"
#include "cli/terminal_host.h"
#include "cli/test_script_command.h"
#include "common/atomic_file.h"
#include "common/encoding.h"

#ifndef MIRABO_VERSION
#define MIRABO_VERSION "0.0.0"
#endif
#ifndef MIRABO_EXAMPLES_DIR
#define MIRABO_EXAMPLES_DIR ""
#endif

namespace mirabo::cli {
namespace {

using app::Engine;
using app::RunOutcome;
using app::RunResult;

bool writesData(Command c) {
  return c == Command::Run || c == Command::Round || c == Command::Reserve;
}

// The data folder is somebody else's just now.
struct LockNotTaken : std::runtime_error {
  LockNotTaken(const std::string& text, bool stopped)
      : std::runtime_error(text), byUser(stopped) {}
  bool byUser;  // Ctrl-C or the time limit ended the wait
};

// Everything one command needs: the home, the settings, the data folder's
// lock for the commands that write it, and the engine.
struct Session {
  Session(const Options& o, std::ostream& out, std::ostream& err, const std::string& exeDir)
      : host(out, err) {
    app::HomeChoice home = app::resolveHome(o.home, exeDir);
    if (home.fresh) {
      app::seedHome(home.home, MIRABO_EXAMPLES_DIR);
      err << "mirabo-cli: made a new home " << home.home << "\n";
    }
    settings.Load(home.home + "mirabo.ini");
    for (const std::string& p : settings.problems)
      err << "mirabo-cli: " << home.home << "mirabo.ini: " << p << "\n";
    folders = app::makeFolders(home.home, sjisPathToUtf8(settings.logDir));
    host.setDeadline(o.timeoutSeconds);
    if (writesData(o.command)) {
      // Refuse before fetching anything rather than lose it at the end.
      app::checkWritable(folders.data, "data");
      lockData(o.waitSeconds);
    }
    engine = std::make_unique<Engine>(folders, settings, host);
    host.onInterrupt = [this] { engine->stop(); };
  }

  // Held until the session ends, after the last save.
  void lockData(double waitSeconds) {
    lock = std::make_unique<app::DataFolderLock>(folders.data, "mirabo-cli");
    const auto status = lock->acquire(waitSeconds, [this] {
      host.processEvents();
      return !host.interrupted();
    });
    if (status == app::DataFolderLock::Status::Held) {
      sweepTemporaryFiles(folders.data);  // what a writer killed mid-save left
      return;
    }
    std::string text = lock->describe();
    if (status == app::DataFolderLock::Status::Busy)
      text += waitSeconds > 0 ? "; gave up waiting" : "; try again later, or use --wait SEC";
    throw LockNotTaken(text, host.interrupted());
  }

  TerminalHost host;
  app::TInitParam settings;
  app::AppFolders folders;
  std::unique_ptr<app::DataFolderLock> lock;
  std::unique_ptr<Engine> engine;  // destroyed first, the lock after it
};

void reportError(const RunOutcome& r, std::ostream& err) {
  err << "mirabo-cli: ";
  if (!r.file.empty()) err << sjisPathToUtf8(r.file) << ": ";
  err << sjisToUtf8(r.message) << "\n";
}

int exitCodeOf(const RunOutcome& r, std::ostream& err) {
  if (r.saveFailed) {
    err << "mirabo-cli: the program log could not be written; the old log is unchanged\n";
    return kExitFailure;
  }
  switch (r.result) {
    case RunResult::Ended:
    case RunResult::Paused:  // only with breakpoints, which the terminal never sets
      return kExitOk;
    case RunResult::Stopped: return kExitStopped;
    case RunResult::CompileError:
      reportError(r, err);
      return kExitCompileError;
    case RunResult::RuntimeError:
      reportError(r, err);
      return kExitRuntimeError;
  }
  return kExitFailure;
}

// A script file that is not there is bad input, not a script's failure.
bool scriptFileMissing(const Options& o, std::ostream& err) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(o.scriptFile, ec)) return false;
  err << "mirabo-cli: no such script file: " << o.scriptFile << "\n";
  return true;
}

void saveRecorded(app::RunRecorder& recorder, const std::string& dir, std::ostream& err) {
  recorder.save(dir);
  std::size_t requests = 0;
  for (const app::RecordedRun& r : recorder.recording().runs) requests += r.exchanges.size();
  err << "recorded " << recorder.recording().runs.size() << " run(s) and " << requests
      << " requests in " << dir << "\n";
}

int cmdRun(const Options& o, Session& s, std::ostream& err) {
  if (scriptFileMissing(o, err)) return kExitFailure;
  s.engine->loadData();
  RunOutcome c = s.engine->loadScriptFile(o.scriptFile);
  if (c.result != RunResult::Ended) return exitCodeOf(c, err);
  if (o.channel) s.engine->driver().SetTemplateVar("CHANNEL", utf8ToSjis(*o.channel));
  std::optional<app::RunRecorder> recorder;
  if (!o.recordDir.empty()) {
    recorder.emplace(*s.engine);
    recorder->beginRun();
  }
  const RunOutcome r = s.engine->runCurrent();
  if (recorder) {
    recorder->endRun(r);
    saveRecorded(*recorder, o.recordDir, err);
  }
  return exitCodeOf(r, err);
}

int cmdCompile(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  if (scriptFileMissing(o, err)) return kExitFailure;
  RunOutcome c = s.engine->loadScriptFile(o.scriptFile);
  if (c.result != RunResult::Ended) return exitCodeOf(c, err);
  if (o.listing) {
    std::string text;
    s.engine->driver().CodeListing(text);
    out << sjisToUtf8(text);
  }
  if (o.symbols) {
    std::string text;
    s.engine->driver().SymbolListing(text);
    out << sjisToUtf8(text);
  }
  err << "compiled " << sjisToUtf8(s.engine->driver().ScriptName) << "\n";
  return kExitOk;
}

// Progress lines for a round: script n of m, its name, what it added and
// how much it fetched.
void reportRoundStep(const app::RoundProgress& p, bool done, std::ostream& err) {
  err << "[" << p.index + 1 << "/" << p.count << "] " << sjisToUtf8(p.name);
  if (!done) {
    err << " ...\n";
    return;
  }
  err << ": " << p.programsAfter - p.programsBefore << " new programs, "
      << p.bytesAfter - p.bytesBefore << " bytes received, " << p.programsAfter << " stored\n";
}

int cmdRound(const Options& o, Session& s, std::ostream& err) {
  // A library folder that cannot be listed would look like one without
  // scripts; say which it is.
  std::string libsDir = s.folders.libs;
  libsDir.pop_back();  // without its "/", so that a file there is seen
  std::error_code ec;
  std::filesystem::directory_iterator libs(libsDir, ec);
  if (ec && std::filesystem::exists(libsDir)) {
    err << "mirabo-cli: cannot read the library folder " << s.folders.libs << ": " << ec.message()
        << "\n";
    return kExitFailure;
  }
  s.engine->loadData();
  // A script that does not compile is reported and left out; the others
  // run, and the exit code still tells of the broken one.
  s.engine->loadScripts();
  for (const RunOutcome& broken : s.engine->brokenScripts()) reportError(broken, err);
  if (s.engine->driver().ScriptNames.empty())
    err << "mirabo-cli: no scripts in " << s.folders.libs << "\n";
  const int before = s.engine->store().Count();
  std::optional<app::RunRecorder> recorder;
  if (!o.recordDir.empty()) recorder.emplace(*s.engine);
  RunOutcome r = s.engine->round([&](const app::RoundProgress& p, bool done) {
    reportRoundStep(p, done, err);
    if (recorder && done) recorder->endRun({});
    if (recorder && !done) recorder->beginRun();
  });
  if (recorder) {
    recorder->setLastResult(r);
    saveRecorded(*recorder, o.recordDir, err);
  }
  err << "round finished: " << s.engine->driver().ScriptNames.size() << " scripts, "
      << s.engine->store().Count() - before << " new programs, " << s.engine->bytesReceived()
      << " bytes received, " << s.engine->store().Count() << " stored\n";
  const int code = exitCodeOf(r, err);
  if (code == kExitOk && !s.engine->brokenScripts().empty()) return kExitCompileError;
  return code;
}

// A reader that went away (`mirabo-cli list | head`) ends the output; with
// SIGPIPE ignored the stream just fails.
int outputEnded(std::ostream& out, std::ostream& err) {
  if (out) return kExitOk;
  err << "mirabo-cli: the output was closed early\n";
  return kExitFailure;
}

int cmdList(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  s.engine->loadData();
  s.engine->store().SortDefault();
  writeProgramTable(s.engine->store(), o.format == "json", out);
  out.flush();
  return outputEnded(out, err);
}

// The document is written a piece at a time: to the output as it is
// made, or through a temporary file that replaces --output at the end.
int cmdExport(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  s.engine->loadData();
  TDataList& store = s.engine->store();
  const app::XmltvOptions options{MIRABO_VERSION, &listingZone()};
  if (o.output.empty()) {
    app::writeStoreXmltv(store, options, [&out](std::string_view piece) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return static_cast<bool>(out);
    });
    out.flush();
    return outputEnded(out, err);
  }
  AtomicFileWriter file(o.output);
  app::writeStoreXmltv(store, options, [&file](std::string_view piece) {
    file.write(piece);
    return true;
  });
  file.commit();
  err << "wrote " << store.Count() << " programs to " << o.output << "\n";
  return kExitOk;
}

int cmdReserve(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  s.engine->loadData();
  TDataList& store = s.engine->store();
  store.SortDefault();
  for (int i : o.indexes) {
    if (i >= store.Count()) {
      err << "mirabo-cli: no program at index " << i << " (the store holds " << store.Count()
          << ")\n";
      return kExitUsage;
    }
    store.SetSelected(i, true);
  }
  for (const std::string& f : s.engine->recordSelected(o.open)) out << f << "\n";
  if (!s.engine->saveLog()) return kExitFailure;
  return kExitOk;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& exeDir) {
  Options o;
  try {
    o = parseArgs(args);
  } catch (const std::invalid_argument& e) {
    err << "mirabo-cli: " << e.what() << "\n" << helpText("");
    return kExitUsage;
  }
  if (o.command == Command::Help) {
    out << helpText(o.helpTopic);
    return kExitOk;
  }
  // A replay needs no home: it runs in a scratch one.
  if (o.command == Command::TestScript) return cmdTestScript(o, out, err);
  try {
    if (!o.recordDir.empty()) app::RunRecorder::checkFolderFree(o.recordDir);
    Session s(o, out, err, exeDir);
    switch (o.command) {
      case Command::Run: return cmdRun(o, s, err);
      case Command::Compile: return cmdCompile(o, s, out, err);
      case Command::Round: return cmdRound(o, s, err);
      case Command::List: return cmdList(o, s, out, err);
      case Command::ExportXmltv: return cmdExport(o, s, out, err);
      case Command::Reserve: return cmdReserve(o, s, out, err);
      case Command::TestScript:
      case Command::Help: break;
    }
  } catch (const LockNotTaken& e) {
    err << "mirabo-cli: " << e.what() << "\n";
    return e.byUser ? kExitStopped : kExitFailure;
  } catch (const std::exception& e) {
    err << "mirabo-cli: " << e.what() << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace mirabo::cli
