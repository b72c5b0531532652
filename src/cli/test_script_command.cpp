/*
 * Replays recorded runs and compares them with the recording. cmdTestScript loads the recording
 * from o.recordingDir and picks runs with chosenRuns. It replays each through replayRun and prints
 * diffRun's lines prefixed with the run's name, while totalling differences, requests and
 * programs. With o.update, each replayed run is taken into the recording by acceptReplay, and the
 * recording is saved only when some difference was found; requests that have no recorded answer
 * then fail the test. Without update, any difference gives kExitTestFailed.
 */
#include "cli/test_script_command.h"

#include <filesystem>
#include <ostream>

#include "app/core/script_diff.h"
#include "app/core/script_recording.h"
#include "app/core/script_replay.h"
#include "cli/commands.h"
#include "common/atomic_file.h"

namespace mirabo::cli {
namespace {
namespace fs = std::filesystem;

// The runs to replay: all, or the one whose script has FILE's name (the
// only one of a single-run recording takes any FILE).
std::vector<std::size_t> chosenRuns(const app::ScriptRecording& rec, const Options& o) {
  std::vector<std::size_t> runs;
  for (std::size_t i = 0; i < rec.runs.size(); ++i) runs.push_back(i);
  // With no FILE, or only one run, every run is replayed.
  if (o.scriptFile.empty() || rec.runs.size() == 1) return runs;
  const std::string name = fs::path(o.scriptFile).filename().string();
  std::vector<std::size_t> same;
  for (std::size_t i : runs)
    if (fs::path(rec.runs[i].script).filename().string() == name) same.push_back(i);
  if (same.empty())
    throw app::RecordingError(o.recordingDir + ": no recorded run has a script named " + name);
  return same;
}

// The run as the replay found it: programs, output and result as now, and
// only the requests still made.
void acceptReplay(app::RecordedRun& run, const app::ReplayOutcome& replay) {
  run.result = replay.result;
  run.output = replay.output;
  run.programs = replay.programs;
  std::vector<net::Exchange> kept;
  // An exchange is kept only where used[i] is true; indexes past used.size() are dropped. With 3
  // exchanges and used {true, false}, only the first remains.
  for (std::size_t i = 0; i < run.exchanges.size(); ++i)
    if (i < replay.used.size() && replay.used[i]) kept.push_back(std::move(run.exchanges[i]));
  run.exchanges = std::move(kept);
}

// Counts newline characters, so a last line without a trailing newline is not counted.
std::size_t countPrograms(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

int cmdTestScript(const Options& o, std::ostream& out, std::ostream& err) {
  app::ScriptRecording rec;
  std::vector<std::size_t> runs;
  try {
    rec = app::loadRecording(o.recordingDir);
    runs = chosenRuns(rec, o);
  } catch (const app::RecordingError& e) {
    err << "mirabo-cli: " << e.what() << "\n";
    return kExitFailure;
  }
  std::size_t differences = 0, requests = 0, programs = 0;
  std::vector<std::string> unanswerable;
  for (std::size_t i : runs) {
    app::RecordedRun& run = rec.runs[i];
    app::ReplayOutcome replay;
    try {
      // Any exception ends the whole command, after earlier runs' differences were already
      // printed.
      replay = app::replayRun(rec, run, o.recordingDir, o.scriptFile);
    } catch (const std::exception& e) {
      err << "mirabo-cli: " << e.what() << "\n";
      return kExitFailure;
    }
    const std::vector<std::string> lines = app::diffRun(run, replay);
    for (const std::string& line : lines) out << run.name << ": " << line << "\n";
    differences += lines.size();
    // Counted before acceptReplay can trim the exchanges, so the summary shows the recorded
    // requests.
    requests += run.exchanges.size();
    programs += countPrograms(replay.programs);
    unanswerable.insert(unanswerable.end(), replay.unmatched.begin(), replay.unmatched.end());
    // Runs after the diff and the totals, which must see the run as it was recorded.
    if (o.update) acceptReplay(run, replay);
  }
  // An update with no differences saves nothing and falls through to the summary below.
  if (o.update && differences) {
    try {
      app::saveRecording(o.recordingDir, rec);
    } catch (const FileError& e) {
      err << "mirabo-cli: " << e.what() << "\n";
      return kExitFailure;
    }
    err << "updated " << o.recordingDir << "\n";
    // New requests have no recorded answer; only a new recording has them.
    if (!unanswerable.empty()) {
      err << "mirabo-cli: " << unanswerable.size()
          << " request(s) are not in the recording; record the run again to include them\n";
      return kExitTestFailed;
    }
    return kExitOk;
  }
  err << o.recordingDir << ": " << runs.size() << " run(s), " << requests << " recorded requests, "
      << programs << " programs: "
      << (differences ? std::to_string(differences) + " difference(s)" : "as recorded") << "\n";
  return differences ? kExitTestFailed : kExitOk;
}

}  // namespace mirabo::cli
