#pragma once
// Records the script runs of an engine: while a RunRecorder is attached,
// every request goes over the internet through a recording transport, and
// the PRINT output and the records each run hands to the store are kept.
// Each run sees the clock stand still at its start, so a replay at that
// time gives the same dates.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/core/capturing_host.h"
#include "app/core/engine.h"
#include "app/core/script_recording.h"
#include "common/datetime.h"

namespace mirabo::app {

class RunRecorder {
 public:
  explicit RunRecorder(Engine& engine);
  ~RunRecorder();  // detaches from the engine
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // Around each run of the current script.
  void beginRun();
  void endRun(const RunOutcome& outcome);
  // A round learns how a run ended only after it: amends the last run.
  void setLastResult(const RunOutcome& outcome);

  // Throws std::runtime_error when `dir` holds a recording already.
  static void checkFolderFree(const std::string& dir);

  const ScriptRecording& recording() const { return recording_; }
  // Writes the recording into `dir`, which must not hold one already;
  // script files are named relative to it. Throws std::runtime_error.
  void save(const std::string& dir);

 private:
  Engine& engine_;
  CapturingHost host_;
  FixedClock clock_{0};
  const Clock* previousClock_ = nullptr;
  std::mutex mutex_;  // guards exchanges_ (filled on the request worker)
  std::vector<net::Exchange> exchanges_;
  std::vector<TDataInfo> stored_;
  bool inRun_ = false;
  ScriptRecording recording_;
};

}  // namespace mirabo::app
