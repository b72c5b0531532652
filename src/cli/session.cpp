/*
 * Builds what a headless command stands on and runs the round the front ends share. The Session
 * constructor resolves the home and seeds it if it is new, loads mirabo.ini and reports its
 * problems, then makes the folders and sets the time limit. For a writing command it takes the
 * data folder's lock, and only then does it make the engine and wire the host's interrupt to
 * engine->stop. runRound loads the data and scripts and runs a checked round with progress lines
 * and an optional recorder. It then folds the outcome, broken scripts and warnings into one exit
 * code.
 */
#include "cli/session.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/core/checked_round.h"
#include "app/core/zone_setting.h"
#include "app/core/run_recorder.h"
#include "common/atomic_file.h"
#include "common/encoding.h"

#ifndef MIRABO_EXAMPLES_DIR
#define MIRABO_EXAMPLES_DIR ""
#endif

namespace mirabo::cli {

using app::RunOutcome;
using app::RunResult;

Session::Session(const SessionSetup& setup, std::ostream& out, std::ostream& err,
                 const std::string& exeDir)
    : host(out, err), programName(setup.programName) {
  app::HomeChoice home = app::resolveHome(setup.home, exeDir);
  if (home.fresh) {
    app::seedHome(home.home, MIRABO_EXAMPLES_DIR);
    err << setup.programName << ": made a new home " << home.home << "\n";
  }
  settings.Load(home.home + "mirabo.ini");
  // Its problems go into the same settings.problems list, so the loop below prints both files'
  // problems together.
  app::readZoneSetting(home.home + "mirabo.ini", &settings.problems);
  for (const std::string& p : settings.problems)
    err << setup.programName << ": " << home.home << "mirabo.ini: " << p << "\n";
  folders = app::makeFolders(home.home, sjisPathToUtf8(settings.logDir));
  // Set before lockData, so the time limit also ends a lock wait: processEvents marks the host
  // interrupted once the deadline passes, and the acquire callback then returns false.
  host.setDeadline(setup.timeoutSeconds);
  if (setup.writes) {
    // Refuse before fetching anything rather than lose it at the end.
    app::checkWritable(folders.data, "data");
    // The lock is taken before the engine exists, so nothing is loaded or fetched for a folder
    // that is busy.
    lockData(setup.waitSeconds);
  }
  engine = std::make_unique<app::Engine>(folders, settings, host);
  // The engine is made just above, so the hook never finds it null when processEvents calls it.
  host.onInterrupt = [this] { engine->stop(); };
}

namespace {
// Process-wide rather than per session: once it is set, every Session destroyed afterwards hands
// its records to the exit.
bool recordsLeftToExit = false;
}  // namespace

void leaveRecordsToExit() { recordsLeftToExit = true; }

Session::~Session() {
  if (recordsLeftToExit && engine) engine->store().LeaveRecordsToExit();
}

const app::ChannelMap& Session::channelMap(std::ostream& err) {
  const app::ChannelMap& map = engine->channelMap();
  for (const std::string& line : app::channelMapProblemLines(map))
    err << programName << ": " << line << "\n";
  return map;
}

// Held until the session ends, after the last save.
void Session::lockData(double waitSeconds) {
  lock = std::make_unique<app::DataFolderLock>(folders.data, programName);
  // The callback runs while the lock waits; returning false, after Ctrl-C or the deadline, ends
  // the wait.
  const auto status = lock->acquire(waitSeconds, [this] {
    host.processEvents();
    return !host.interrupted();
  });
  if (status == app::DataFolderLock::Status::Held) {
    // The sweep runs only once the lock is held, as sweepTemporaryFiles asks.
    sweepTemporaryFiles(folders.data);  // what a writer killed mid-save left
    return;
  }
  std::string text = lock->describe();
  // Only Busy gets a hint: with no wait it suggests --wait, and with a wait it says the wait ran
  // out.
  if (status == app::DataFolderLock::Status::Busy)
    text += waitSeconds > 0 ? "; gave up waiting" : "; try again later, or use --wait SEC";
  // byUser tells the caller whether a stop ended the wait, rather than the folder simply being
  // busy.
  throw LockNotTaken(text, host.interrupted());
}

void reportError(const RunOutcome& r, std::ostream& err) {
  err << "mirabo-cli: ";
  // The file prefix appears only when the outcome names a file.
  if (!r.file.empty()) err << sjisPathToUtf8(r.file) << ": ";
  err << sjisToUtf8(r.message) << "\n";
}

int exitCodeOf(const RunOutcome& r, std::ostream& err) {
  // Checked before the result, so a run that ended well but whose log could not be saved still
  // fails.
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
  // Reached only for a result outside the cases above.
  return kExitFailure;
}

void saveRecordedRuns(app::RunRecorder& recorder, const std::string& dir, std::ostream& err) {
  recorder.save(dir);
  std::size_t requests = 0;
  // The request count is the total of exchanges over all recorded runs.
  for (const app::RecordedRun& r : recorder.recording().runs) requests += r.exchanges.size();
  err << "recorded " << recorder.recording().runs.size() << " run(s) and " << requests
      << " requests in " << dir << "\n";
}

namespace {

// Progress lines for a round: script n of m, its name, what it added and
// how much it fetched.
void reportRoundStep(const app::RoundProgress& p, bool done, std::ostream& err) {
  // index is zero-based and shown one-based: index 0 of 3 prints "[1/3]".
  err << "[" << p.index + 1 << "/" << p.count << "] " << sjisToUtf8(p.name);
  if (!done) {
    err << " ...\n";
    return;
  }
  // For example, 100 programs before and 130 after prints "30 new programs, ... 130 stored".
  err << ": " << p.programsAfter - p.programsBefore << " new programs, "
      << p.bytesAfter - p.bytesBefore << " bytes received, " << p.programsAfter << " stored\n";
}

}  // namespace

int runRound(Session& s, std::ostream& progress, std::ostream& err, const std::string& recordDir) {
  // A library folder that cannot be listed would look like one without
  // scripts; say which it is.
  s.engine->loadData();
  s.engine->loadScripts();
  // An unreadable library ends the command before any script runs.
  if (!s.engine->libraryUnreadable().empty()) {
    err << "mirabo-cli: cannot read the library folder " << s.folders.libs << ": "
        << s.engine->libraryUnreadable() << "\n";
    return kExitFailure;
  }
  // A script that does not compile is reported and left out; the others
  // run, and the exit code still tells of the broken one.
  for (const RunOutcome& broken : s.engine->brokenScripts()) reportError(broken, err);
  // An empty library only warns; the round still runs and can end with kExitOk.
  if (s.engine->driver().ScriptNames.empty())
    err << "mirabo-cli: no scripts in " << s.folders.libs << "\n";
  // Taken before the round, so the summary counts only the programs the round added.
  const int before = s.engine->store().Count();
  std::optional<app::RunRecorder> recorder;
  if (!recordDir.empty()) recorder.emplace(*s.engine);
  const app::CheckedRound round =
      app::checkedRound(*s.engine, [&](const app::RoundProgress& p, bool done) {
        reportRoundStep(p, done, progress);
        if (!recorder) return;
        if (done)
          recorder->endRun({});
        else
          recorder->beginRun();
      });
  const RunOutcome& r = round.outcome;
  if (recorder) {
    // Set after the round ends, because only then is the final outcome known.
    recorder->setLastResult(r);
    saveRecordedRuns(*recorder, recordDir, progress);
  }
  progress << "round finished: " << s.engine->driver().ScriptNames.size() << " scripts, "
           << s.engine->store().Count() - before << " new programs, "
           << s.engine->bytesReceived() << " bytes received, " << s.engine->store().Count()
           << " stored\n";
  const std::vector<std::string>& warnings = round.warnings;
  for (const std::string& w : warnings) err << "warning: " << w << "\n";
  // Precedence: a non-OK code from the outcome wins, then broken scripts, then warnings. A round
  // that ended with one broken script and warnings returns kExitCompileError.
  const int code = exitCodeOf(r, err);
  if (code == kExitOk && !s.engine->brokenScripts().empty()) return kExitCompileError;
  if (code == kExitOk && !warnings.empty()) return kExitWarnings;
  return code;
}

}  // namespace mirabo::cli
