/*
 * Turns one parsed mirabo-cli command line into a handler call and an exit code. runCli parses the
 * arguments and answers help and test-script before any session exists. For the other commands it
 * builds a Session from setupOf, which asks for write access only for run, round and reserve, then
 * calls the matching cmd function. Each handler works through the session's engine, writing
 * results to out and notes or problems to err. Exceptions from the session or a handler are caught
 * once in runCli, and a lock not taken is mapped to kExitStopped or kExitFailure.
 */
#include "cli/commands.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/core/engine.h"
#include "app/core/run_recorder.h"
#include "app/core/xmltv.h"
#include "cli/cli_args.h"
#include "cli/program_table.h"
#include "cli/session.h"
#include "cli/terminal_host.h"
#include "cli/test_script_command.h"
#include "cli/xmltv_output.h"
#include "common/atomic_file.h"
#include "common/encoding.h"

#ifndef MIRABO_VERSION
#define MIRABO_VERSION "0.0.0"
#endif

namespace mirabo::cli {
namespace {

using app::Engine;
using app::RunOutcome;
using app::RunResult;

// These are the only commands that set SessionSetup::writes; compile, list and export-xmltv open
// the data folder only to read it.
bool writesData(Command c) {
  return c == Command::Run || c == Command::Round || c == Command::Reserve;
}

SessionSetup setupOf(const Options& o) {
  SessionSetup setup;
  setup.home = o.home;
  setup.timeoutSeconds = o.timeoutSeconds;
  setup.waitSeconds = o.waitSeconds;
  setup.writes = writesData(o.command);
  return setup;
}

// A script file that is not there is bad input, not a script's failure.
bool scriptFileMissing(const Options& o, std::ostream& err) {
  std::error_code ec;
  // With an error_code, is_regular_file returns false instead of throwing. So a missing path, a
  // folder or a path that cannot be examined all return kExitFailure before any script is loaded.
  if (std::filesystem::is_regular_file(o.scriptFile, ec)) return false;
  err << "mirabo-cli: no such script file: " << o.scriptFile << "\n";
  return true;
}

int cmdRun(const Options& o, Session& s, std::ostream& err) {
  if (scriptFileMissing(o, err)) return kExitFailure;
  // Unlike cmdCompile, a run loads the stored data first, before the script is compiled.
  s.engine->loadData();
  RunOutcome c = s.engine->loadScriptFile(o.scriptFile);
  // Any compile outcome other than Ended stops here: exitCodeOf reports it and gives the exit
  // code, and the script never runs.
  if (c.result != RunResult::Ended) return exitCodeOf(c, err);
  // --channel is converted with utf8ToSjis and set as the template variable CHANNEL after the
  // compile and before the run.
  if (o.channel) s.engine->driver().SetTemplateVar("CHANNEL", utf8ToSjis(*o.channel));
  // The recorder exists only with --record. beginRun comes before runCurrent and endRun after it,
  // so exactly one run is recorded, and it is saved before the exit code is worked out.
  std::optional<app::RunRecorder> recorder;
  if (!o.recordDir.empty()) {
    recorder.emplace(*s.engine);
    recorder->beginRun();
  }
  const RunOutcome r = s.engine->runCurrent();
  if (recorder) {
    recorder->endRun(r);
    saveRecordedRuns(*recorder, o.recordDir, err);
  }
  return exitCodeOf(r, err);
}

int cmdCompile(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  if (scriptFileMissing(o, err)) return kExitFailure;
  RunOutcome c = s.engine->loadScriptFile(o.scriptFile);
  if (c.result != RunResult::Ended) return exitCodeOf(c, err);
  // --listing and --symbols may both be given; the code listing comes first on out, while the
  // "compiled" note goes to err.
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

int cmdRound(const Options& o, Session& s, std::ostream& err) {
  // Both streams passed to runRound are err, so a round writes nothing on standard output.
  return runRound(s, err, err, o.recordDir);
}

// A reader that went away (`mirabo-cli list | head`) ends the output; with
// SIGPIPE ignored the stream just fails.
int outputEnded(std::ostream& out, std::ostream& err) {
  // The stream is checked after the flush; a failed state gives kExitFailure.
  if (out) return kExitOk;
  err << "mirabo-cli: the output was closed early\n";
  return kExitFailure;
}

int cmdList(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  s.engine->loadData();
  // Sorting here means the index column matches the indexes reserve takes, since cmdReserve sorts
  // the store the same way before selecting.
  s.engine->store().SortDefault();
  writeProgramTable(s.engine->store(), o.format == "json", out);
  out.flush();
  return outputEnded(out, err);
}

int cmdExport(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  s.engine->loadData();
  app::XmltvOptions options;
  options.version = MIRABO_VERSION;
  options.zone = &listingZone();
  options.channels = &s.channelMap(err);
  writeXmltvOutput(s.engine->store(), options, o.output, out);
  // Without --output the document went to out, so only the stream's state decides the result. With
  // a file, the store's program count is reported on err.
  if (o.output.empty()) return outputEnded(out, err);
  err << "wrote " << s.engine->store().Count() << " programs to " << o.output << "\n";
  return kExitOk;
}

int cmdReserve(const Options& o, Session& s, std::ostream& out, std::ostream& err) {
  s.engine->loadData();
  TDataList& store = s.engine->store();
  store.SortDefault();
  for (int i : o.indexes) {
    // Indexes are checked one by one against the sorted store. The first one out of range returns
    // kExitUsage; earlier ones are already selected in memory, but nothing is recorded or saved.
    if (i >= store.Count()) {
      err << "mirabo-cli: no program at index " << i << " (the store holds " << store.Count()
          << ")\n";
      return kExitUsage;
    }
    store.SetSelected(i, true);
  }
  s.channelMap(err);  // its problems; recordSelected reads the same map
  // Each file returned by recordSelected is printed on its own line. A failed saveLog afterwards
  // still makes the command fail, even though the files were listed.
  for (const std::string& f : s.engine->recordSelected(o.open)) out << f << "\n";
  if (!s.engine->saveLog()) return kExitFailure;
  return kExitOk;
}

}  // namespace

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const std::string& exeDir) {
  Options o;
  try {
    // A parse error prints its message followed by the overview help, and returns kExitUsage
    // without touching any data.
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
    // The record folder is checked before the session is made, so a problem with it stops the
    // command before the data folder is opened. If the check throws, the generic catch below turns
    // it into kExitFailure.
    if (!o.recordDir.empty()) app::RunRecorder::checkFolderFree(o.recordDir);
    Session s(setupOf(o), out, err, exeDir);
    switch (o.command) {
      case Command::Run: return cmdRun(o, s, err);
      case Command::Compile: return cmdCompile(o, s, out, err);
      case Command::Round: return cmdRound(o, s, err);
      case Command::List: return cmdList(o, s, out, err);
      case Command::ExportXmltv: return cmdExport(o, s, out, err);
      case Command::Reserve: return cmdReserve(o, s, out, err);
      // Both were handled above. They are listed so that the switch names every Command, and they
      // fall through to kExitOk.
      case Command::TestScript:
      case Command::Help: break;
    }
  } catch (const LockNotTaken& e) {
    err << "mirabo-cli: " << e.what() << "\n";
    // byUser set gives kExitStopped (3); any other lock failure gives kExitFailure (4).
    return e.byUser ? kExitStopped : kExitFailure;
  } catch (const std::exception& e) {
    err << "mirabo-cli: " << e.what() << "\n";
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace mirabo::cli
