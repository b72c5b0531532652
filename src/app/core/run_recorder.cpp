/*
 * Attaches to an engine on construction, putting in a capturing host, a store hook and a recording
 * transport, and puts the engine's own host back on destruction. beginRun freezes a fixed clock
 * and empties the buffers. endRun turns what was gathered into a RecordedRun appended to the
 * recording, and setLastResult may rewrite that run's result afterwards. Exchanges arrive on the
 * request worker, so they alone pass through the mutex. save writes a copy whose script paths are
 * made relative to the target folder.
 */
#include "app/core/run_recorder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/core/run_results.h"
#include "common/encoding.h"
#include "net/internet.h"
#include "net/recording_transport.h"

namespace mirabo::app {
namespace fs = std::filesystem;

namespace {

// The script's file as the manifest names it: relative to the recording
// when both lie under one root, so a recording moves with its scripts.
std::string scriptReference(const std::string& scriptUtf8, const fs::path& dir) {
  std::error_code ec;
  const fs::path script = fs::weakly_canonical(fs::absolute(scriptUtf8, ec), ec);
  const fs::path base = fs::weakly_canonical(fs::absolute(dir, ec), ec);
  // lexically_relative gives an empty path when the two have no common root, such as different
  // drives, and then the absolute script path is kept.
  const fs::path relative = script.lexically_relative(base);
  return relative.empty() ? script.string() : relative.string();
}

}  // namespace

RunRecorder::RunRecorder(Engine& engine) : engine_(engine), host_(&engine.host()) {
  recording_.appFolder = sjisPathToUtf8(engine.driver().environment().appFolder);
  recording_.libFolder = sjisPathToUtf8(engine.driver().environment().libFolder);
  engine.driver().machine().setHost(&host_);
  // The store hands over records whether or not a run is open; only those between beginRun and
  // endRun are kept.
  engine.store().OnAddRequest = [this](const TDataInfo& r) {
    if (inRun_) stored_.push_back(r);
  };
  auto internet = std::make_shared<net::InternetSession>(engine.http().share());
  // The recording transport wraps a live internet session, so requests still reach the network and
  // each finished exchange is handed to this callback.
  engine.http().setTransport(std::make_shared<net::RecordingTransport>(
      internet, [this](net::Exchange&& e) {
        std::lock_guard lock(mutex_);
        exchanges_.push_back(std::move(e));
      }));
}

RunRecorder::~RunRecorder() {
  // A recorder destroyed in the middle of a run still puts the global clock back.
  if (inRun_) setCurrentClock(previousClock_);
  engine_.http().setTransport(nullptr);
  engine_.store().OnAddRequest = nullptr;
  engine_.driver().machine().setHost(&engine_.host());
}

void RunRecorder::beginRun() {
  // The clock in force before the run is kept so endRun and the destructor can restore it.
  // nowLocalSeconds is read once, so every time the script asks for during the run is this one
  // instant.
  previousClock_ = &currentClock();
  clock_.set(nowLocalSeconds());
  setCurrentClock(&clock_);
  host_.clearOutput();
  stored_.clear();
  {
    std::lock_guard lock(mutex_);
    exchanges_.clear();
  }
  // inRun_ is set last, after the buffers are empty, so the store hook keeps records only for this
  // run.
  inRun_ = true;
}

void RunRecorder::endRun(const RunOutcome& outcome) {
  // An endRun without a matching beginRun adds nothing.
  if (!inRun_) return;
  inRun_ = false;
  setCurrentClock(previousClock_);
  script::TScript& driver = engine_.driver();
  RecordedRun run;
  run.name = sjisToUtf8(driver.ScriptName);
  run.script = sjisPathToUtf8(driver.FileName);
  run.clock = clock_.nowSeconds();
  // The value is taken as a CP932 file path. When it names an existing regular file its bytes are
  // copied into the run, so a replay does not need that file.
  const std::string channel = driver.GetVar("%CHANNEL%");
  run.channel = sjisToUtf8(channel);
  std::error_code ec;
  const fs::path channelPath = sjisPathToUtf8(channel);
  if (!channel.empty() && fs::is_regular_file(channelPath, ec)) {
    std::ifstream in(channelPath, std::ios::binary);
    run.channelBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    run.channelFile = channelPath.filename().string();
  }
  run.result = resultText(outcome);
  run.output = host_.output();
  run.programs = programsText(stored_);
  {
    std::lock_guard lock(mutex_);
    // The vector is moved out under the lock, and clear() leaves the moved-from vector empty for
    // the next run.
    run.exchanges = std::move(exchanges_);
    exchanges_.clear();
  }
  recording_.runs.push_back(std::move(run));
}

void RunRecorder::setLastResult(const RunOutcome& outcome) {
  if (!recording_.runs.empty()) recording_.runs.back().result = resultText(outcome);
}

void RunRecorder::checkFolderFree(const std::string& dir) {
  std::error_code ec;
  if (fs::exists(fs::path(dir) / kManifestName, ec))
    throw std::runtime_error(dir + " holds a recording already; remove it or choose another folder");
}

void RunRecorder::save(const std::string& dir) {
  checkFolderFree(dir);
  ScriptRecording rec = recording_;
  // Only the copy is rewritten, so recording() keeps the absolute script paths and save can be
  // called again for another folder.
  for (RecordedRun& r : rec.runs) r.script = scriptReference(r.script, dir);
  saveRecording(dir, rec);
}

}  // namespace mirabo::app
