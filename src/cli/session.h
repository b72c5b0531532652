#pragma once
// What a command of the headless front ends (mirabo-cli, tv_grab_jp_mirabo)
// stands on: the home, the settings, the data folder's lock for the commands
// that write it, and the engine; and the round they share.

#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/data_lock.h"
#include "app/core/engine.h"
#include "app/core/run_recorder.h"
#include "cli/commands.h"
#include "cli/terminal_host.h"

namespace mirabo::cli {

// The data folder is somebody else's just now.
struct LockNotTaken : std::runtime_error {
  LockNotTaken(const std::string& text, bool stopped)
      : std::runtime_error(text), byUser(stopped) {}
  bool byUser;  // Ctrl-C or the time limit ended the wait
};

struct SessionSetup {
  std::optional<std::string> home;  // --home; else as resolveHome finds it
  double timeoutSeconds = 0;        // 0: no limit
  double waitSeconds = 0;           // for the lock
  bool writes = false;              // takes the data folder's lock
  std::string programName = "mirabo-cli";
};

struct Session {
  // Scripts' PRINT lines go to `out`; notes (a new home, settings problems)
  // and messages to `err`. Throws LockNotTaken, or std::exception for a
  // home or data folder that cannot be used.
  Session(const SessionSetup& setup, std::ostream& out, std::ostream& err,
          const std::string& exeDir);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TerminalHost host;
  app::TInitParam settings;
  app::AppFolders folders;
  std::unique_ptr<app::DataFolderLock> lock;
  std::unique_ptr<app::Engine> engine;  // destroyed first, the lock after it
  std::string programName;

  // The data folder's Channels.map, its problems told on `err` line by line
  // (a bad line is left out; it never stops the command).
  const app::ChannelMap& channelMap(std::ostream& err);

 private:
  void lockData(double waitSeconds);
};

// Called by a process that ends after its one command: sessions then leave
// the store's records to the exit instead of freeing them one by one.
void leaveRecordsToExit();

// The exit code of a run's outcome; errors are told on `err`.
int exitCodeOf(const app::RunOutcome& r, std::ostream& err);
void reportError(const app::RunOutcome& r, std::ostream& err);

// Saves a recording of runs in `dir` and says how much it holds.
void saveRecordedRuns(app::RunRecorder& recorder, const std::string& dir, std::ostream& err);

// A round that finished, but a script stored nothing, fewer than half of
// its last round's programs, or lost channels (a site seems to have failed).
inline constexpr int kExitWarnings = 5;

// Runs every script of the library folder (loading the data and scripts
// first) with progress lines on `progress`, errors and warnings on `err`;
// `recordDir` (when not empty) records the runs. What each script stored is
// compared with its last round ("RoundHealth.dat" in the data folder).
// Returns the exit code.
int runRound(Session& s, std::ostream& progress, std::ostream& err,
             const std::string& recordDir = {});

}  // namespace mirabo::cli
