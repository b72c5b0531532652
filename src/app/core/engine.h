#pragma once
// The application without a window: the settings, the program store, the
// script driver and (later) the web component, loaded in start-up order, and
// the script runs, rounds and reservations that the GUI and the CLI share.
// Everything runs on the caller's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/channel_map.h"
#include "app/core/folders.h"
#include "app/core/init_param.h"
#include "app/core/log_keeper.h"
#include "app/core/web_client.h"
#include "net/tiehttp.h"
#include "script/script_system.h"
#include "store/data_list.h"

namespace mirabo::app {

// How a run ended.
// Paused: a step, a trace or a breakpoint returned before the end; the run
// goes on with the next run().
enum class RunResult { Ended, Stopped, CompileError, RuntimeError, Paused };

struct RunOutcome {
  RunResult result = RunResult::Ended;
  std::string message;  // CP932: the compile or run-time error's text
  std::string file;     // CP932: the script file a compile error is in
  bool saveFailed = false;  // the program log could not be written afterwards
  // The source line a run returned at or a compile error is on (-1: none);
  // a compile error's byte offset and length in the compiled text.
  std::int32_t line = -1, errorOffset = -1, errorLength = -1;
};

// Run modes of run(): one source line, one instruction, to the end.
enum RunMode { kStepLine = 0, kTraceInstruction = 1, kRunToEnd = 2 };

struct RoundProgress {
  int index = 0, count = 0;  // script index n of count
  std::string name;          // script name (CP932)
  int programsBefore = 0, programsAfter = 0;
  std::int64_t bytesBefore = 0, bytesAfter = 0;  // bytes received by the web component
};

class Engine {
 public:
  // The store's data files live in `folders.data`; scripts in `folders.libs`.
  Engine(AppFolders folders, TInitParam& settings, script::Host& host);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Start-up: loadData, then loadScripts.
  RunOutcome startUp();
  // Loads the keyword file (or the two older ones), "Exclude.dat",
  // "TVLog.dat" and "TitleCut.dat" from the data folder.
  void loadData();
  // Compiles every script of the library folder and selects the first. A
  // script that does not compile is left out and the others load; the
  // first such error is returned, all of them are in brokenScripts().
  RunOutcome loadScripts();
  const std::vector<RunOutcome>& brokenScripts() const { return broken_; }
  // Why loadScripts found no library folder to read: the system's reason
  // when the folder exists but cannot be listed; empty otherwise (a
  // missing folder holds no scripts).
  const std::string& libraryUnreadable() const { return libraryUnreadable_; }

  TDataList& store() { return store_; }
  // "Channels.map" of the data folder, read again whenever the file changed
  // (the export, the grabber and the iEPG files all ask here).
  const ChannelMap& channelMap();
  script::TScript& driver() { return *driver_; }
  const AppFolders& folders() const { return folders_; }
  script::Host& host() { return host_; }
  net::TIEHTTP& http() { return http_; }

  // --- script selection (the drop-down and Switch) ---
  void selectScript(int index);
  const std::string& channelListFile() const { return channelListFile_; }
  const std::string& setFile() const { return setFile_; }
  void reset();  // the Reset action: driver reset, %CHANNEL% := the .set path
  // Told after a script became current and was reset (the window's caption
  // and drop-down); the driver's own notification stays the engine's.
  void setScriptChangedHandler(std::function<void(const std::string& name)> handler) {
    onScriptChanged_ = std::move(handler);
  }

  // Compiles a script file that need not lie in the library folder and
  // makes it current (`run` and `compile` of the CLI, the editor's Open).
  RunOutcome loadScriptFile(const std::string& utf8Path);
  // Forgets every compiled script and compiles `text` (CP932, the editor's
  // text); on success its script is current. A compile error comes back
  // with its line, offset and length; no script is loaded then.
  RunOutcome compileText(const std::string& text);

  // --- runs ---
  // Runs the current script in a RunMode: to its end (or Stop, or the next
  // breakpoint), one source line or one instruction. Afterwards the store's
  // notifications are on again and, if it changed, the log is saved once.
  // Run-time errors come back in the outcome; the engine is idle then.
  RunOutcome run(int mode);
  RunOutcome runCurrent() { return run(kRunToEnd); }
  // Every script in turn; ends early when the user stops. `progress` is
  // called before and after each script.
  RunOutcome round(const std::function<void(const RoundProgress&, bool done)>& progress = {});
  void stop();  // the user's Stop: ends the run after the current instruction
  void skip();  // aborts the request in progress only
  bool running() const { return running_; }

  // --- reservations ---
  // Writes an iEPG file for every selected program (in store order), hands
  // each to the shell when `open`, and marks it reserved. Returns the files.
  // Files already in the data folder are never overwritten (the numbering
  // goes on past them). A write error throws FileError; the programs before
  // it keep their new mark.
  std::vector<std::string> recordSelected(bool open);
  void cancelSelected();    // mark 0: keyword marks are derived again
  void recordedSelected();  // mark 2
  void excludeTitle(const std::string& title);

  // Writes the program log. A log that loading did not take in whole
  // (unreadable, damaged lines, not Shift-JIS) is first kept aside, so
  // writing never destroys programs that were not loaded. False (with a
  // message to the host) when nothing was written.
  bool saveLog();
  const LogKeeper& logKeeper() const { return keeper_; }
  // Bytes of page bodies received since the engine was made.
  std::int64_t bytesReceived() const { return web_->bytesReceived(); }

 private:
  void scriptChanged(const std::string& name);
  void beginRun();
  void endRun(bool save);
  RunOutcome runOnce(int mode, bool save);

  AppFolders folders_;
  TInitParam& settings_;
  script::Host& host_;
  TDataList store_;
  net::TIEHTTP http_;
  std::unique_ptr<WebClient> web_;  // the machine's and the driver's view of http_
  std::unique_ptr<script::TScript> driver_;
  std::string channelListFile_, setFile_;
  std::function<void(const std::string&)> onScriptChanged_;
  bool running_ = false;
  ChannelMap channelMap_;
  LogKeeper keeper_;  // keeps a log aside that loading did not take in whole
  bool lastSaveFailed_ = false;
  std::vector<RunOutcome> broken_;  // library scripts left out at the last load
  std::string libraryUnreadable_;
};

}  // namespace mirabo::app
