/*
 * Replays one recorded run offline and reports what it produced. replayRun finds the script,
 * builds a ScratchHome whose libs/ links to the script's folder, and starts an Engine whose own
 * messages go to a NullHost while the script's go to a CapturingHost. It also swaps in a
 * ReplayTransport fed with the run's exchanges, collects every program handed to the store, and
 * fixes the clock with ClockAt. The script is then loaded, and only if loading ended are the
 * folders and CHANNEL set and the script run. Both helper classes undo their work in their
 * destructors, which run in reverse order of declaration.
 */
#include "app/core/script_replay.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/core/capturing_host.h"
#include "app/core/engine.h"
#include "app/core/run_results.h"
#include "common/atomic_file.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "net/replay_transport.h"

namespace mirabo::app {
namespace fs = std::filesystem;

namespace {

// A home of its own for one replay, removed afterwards. Its libs/ is the
// script's own folder, so INCLUDE files are found as in the library.
class ScratchHome {
 public:
  explicit ScratchHome(const fs::path& scriptFolder) {
    // mkdtemp replaces the trailing six X characters in place and creates the folder under that
    // unique name, so `pattern` must end in XXXXXX and becomes the real path.
    std::string pattern = (fs::temp_directory_path() / "mirabo-replay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    path_ = pattern;
    std::error_code ec;
    // Both calls take an error_code, so a failed absolute() or link is swallowed and construction
    // goes on without libs/.
    fs::create_directory_symlink(fs::absolute(scriptFolder, ec), path_ / "libs", ec);
    // This overload throws on failure instead.
    fs::create_directory(path_ / "Log");
  }
  ~ScratchHome() {
    std::error_code ec;
    fs::remove(path_ / "libs", ec);  // the link only, never the scripts
    fs::remove_all(path_, ec);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  AppFolders folders() const {
    // Each folder ends in "/" so callers can append a file name directly, as the channel copy
    // below does.
    const std::string home = path_.string() + "/";
    return {home, home + "libs/", home + "Log/", home + "mirabo.ini"};
  }

 private:
  fs::path path_;
};

// The clock stands at the recording's time for the replay.
class ClockAt {
 public:
  // The clock in use before this one is remembered and put back by the destructor, so nested
  // ClockAt objects unwind in reverse order.
  explicit ClockAt(std::uint32_t seconds) : clock_(seconds), previous_(&currentClock()) {
    setCurrentClock(&clock_);
  }
  ~ClockAt() { setCurrentClock(previous_); }
  ClockAt(const ClockAt&) = delete;
  ClockAt& operator=(const ClockAt&) = delete;

 private:
  FixedClock clock_;
  const Clock* previous_;
};

}  // namespace

// Relative names are joined to the recording folder, and lexically_normal folds "." and ".." as
// text, without touching the disk: folder "/r" with script "../s/a.txt" gives "/s/a.txt".
std::string runScriptPath(const RecordedRun& run, const std::string& recordingDir) {
  const fs::path script(run.script);
  return (script.is_absolute() ? script : fs::path(recordingDir) / script).lexically_normal().string();
}

ReplayOutcome replayRun(const ScriptRecording& recording, const RecordedRun& run,
                        const std::string& recordingDir, const std::string& scriptFile) {
  // A non-empty scriptFile replaces the run's own script, so a recording can be replayed against
  // another script file.
  const std::string script = scriptFile.empty() ? runScriptPath(run, recordingDir) : scriptFile;
  std::error_code ec;
  // With an error_code, is_regular_file also returns false when the path cannot be examined, so
  // that case gives the same RecordingError.
  if (!fs::is_regular_file(script, ec))
    throw RecordingError(script + ": no such script file (run '" + run.name + "')");
  // The scratch home is declared before the engine, so its folder is removed only after the engine
  // is destroyed.
  ScratchHome home(fs::path(script).parent_path());
  const AppFolders folders = home.folders();
  TInitParam settings;
  // As when recording, only what the script itself shows is kept; the
  // engine's own messages go nowhere.
  script::NullHost quiet;
  CapturingHost host;
  Engine engine(folders, settings, quiet);
  engine.loadData();
  // The host is switched after loadData, so only what happens from loading the script onward
  // reaches the captured output.
  engine.driver().machine().setHost(&host);
  // The transport is kept here as well, so that its unmatched requests and used flags can be read
  // after the run.
  auto replay = std::make_shared<net::ReplayTransport>(run.exchanges);
  engine.http().setTransport(replay);
  std::vector<TDataInfo> stored;
  engine.store().OnAddRequest = [&stored](const TDataInfo& r) { stored.push_back(r); };
  // The recorded clock is set after loadData and before loadScriptFile, so both loading and
  // running see the recorded time.
  ClockAt clock(run.clock);

  ReplayOutcome out;
  RunOutcome loaded = engine.loadScriptFile(script);
  // When loading does not end normally, its result text is recorded and the script is not run, yet
  // output and programs are still collected.
  if (loaded.result != RunResult::Ended) {
    out.result = resultText(loaded);
  } else {
    script::RunEnv& env = engine.driver().environment();
    // The recording holds UTF-8, while the script environment takes Shift JIS.
    env.appFolder = utf8ToSjis(recording.appFolder);
    env.libFolder = utf8ToSjis(recording.libFolder);
    std::string channel = utf8ToSjis(run.channel);
    if (!run.channelFile.empty()) {
      // The recorded channel file is written into the scratch data folder, and CHANNEL then names
      // that copy instead of the recorded value.
      const std::string copy = folders.data + run.channelFile;
      writeFileAtomic(copy, run.channelBytes);
      channel = utf8ToSjis(copy);
    }
    engine.driver().SetTemplateVar("CHANNEL", channel);
    out.result = resultText(engine.runCurrent());
  }
  out.output = host.output();
  out.programs = programsText(stored);
  out.unmatched = replay->unmatched();
  out.used = replay->usedFlags();
  // The engine's HTTP component is detached from the replay transport before the transport goes
  // out of scope.
  engine.http().setTransport(nullptr);
  return out;
}

}  // namespace mirabo::app
