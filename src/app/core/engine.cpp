#include "app/core/engine.h"

#include <algorithm>
#include <filesystem>

#include "app/core/zone_setting.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "common/zone.h"
#include "script/script_system.h"

namespace mirabo::app {
namespace fs = std::filesystem;

namespace {

bool fileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The name with its extension replaced by ".set" (the name is CP932; a
// "." inside a double-byte character cannot occur, 0x2E is never a trail).
std::string setNameOf(const std::string& name) {
  std::size_t slash = name.find_last_of("/\\");
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = name.size();
  std::string base = name.substr(0, dot);
  if (slash != std::string::npos) base = base.substr(slash + 1);
  return base + ".set";
}

}  // namespace

Engine::Engine(AppFolders folders, TInitParam& settings, script::Host& host)
    : folders_(std::move(folders)), settings_(settings), host_(host) {
  // Program times are the listings' wall-clock times; "now" is read in
  // their zone, not in the machine's.
  setListingZone(readZoneSetting(folders_.iniFile, nullptr));
  store_.SetMessageSink([this](const std::string& text) {
    host_.messageBox(text, "Mirabo", script::MessageButtons::Ok);
  });
  http_.setUi({[this] { host_.processEvents(); },
               [this](int panel, const std::string& text) { host_.setStatus(panel, text); }, 4,
               [this](const std::string& target) { return host_.shellOpen(target); }});
  // HTTPTIMEOUT: the minutes a whole request may take (0 or less: no
  // limit); the inactivity time-out stays the component's own.
  const std::int64_t minutes = std::min<std::int64_t>(settings_.httpTimeout, 366 * 24 * 60);
  http_.setTotalTimeout(minutes > 0 ? static_cast<int>(minutes * 60) : 0);
  web_ = std::make_unique<WebClient>(http_);
  driver_ = std::make_unique<script::TScript>(utf8ToSjis(folders_.home));
  // The driver resets the web component before a run and aborts its
  // request on Stop and Skip; the web built-ins send their requests to it.
  driver_->setWebTransfer(web_.get());
  driver_->machine().setHost(&host_);
  script::RunEnv& env = driver_->environment();
  env.http = web_.get();
  env.store = &store_;
  env.appFolder = utf8ToSjis(folders_.home);
  env.dataFolder = utf8ToSjis(folders_.data);
  env.libFolder = utf8ToSjis(folders_.libs);
  driver_->DebugInfo = true;
  driver_->OnSelect = [this](const std::string& name) { scriptChanged(name); };
}

Engine::~Engine() = default;

RunOutcome Engine::startUp() {
  loadData();
  return loadScripts();
}

void Engine::loadData() {
  const std::string& d = folders_.data;
  store_.Keywords.LoadProps(d + "KeyProps.dat");
  if (store_.Keywords.Count() == 0) {
    store_.Keywords.ImportOld(d + "Keywords.dat", false);
    store_.Keywords.ImportOld(d + "Attentions.dat", true);
  }
  store_.LoadExcludes(d + "Exclude.dat");
  store_.LoadLog(d + "TVLog.dat");
  keeper_.loaded(d + "TVLog.dat", store_.LastLogLoad());
  if (const std::string notice = keeper_.loadNotice(); !notice.empty())
    host_.messageBox(notice, "Mirabo", script::MessageButtons::Ok);
  store_.LoadTitleCuts(d + "TitleCut.dat");
}

const ChannelMap& Engine::channelMap() {
  channelMap_.refresh(folders_.data + ChannelMap::kFileName);
  return channelMap_;
}

// The compiler discards everything compiled so far at an error, so a
// broken script is struck off and the loading starts again without it.
RunOutcome Engine::loadScripts() {
  broken_.clear();
  libraryUnreadable_.clear();
  std::vector<std::string> files = driver_->ScriptFiles(&libraryUnreadable_);
  for (bool again = true; again;) {
    again = false;
    driver_->ClearAll();
    for (auto it = files.begin(); it != files.end(); ++it) {
      try {
        driver_->LoadAndCompile(*it);
      } catch (const script::CompileError& e) {
        broken_.push_back({RunResult::CompileError, e.what(), *it, false, e.line, e.offset, e.length});
        files.erase(it);
        again = true;
        break;
      }
    }
  }
  driver_->RunLine = -1;
  driver_->SelectIndex(0);
  return broken_.empty() ? RunOutcome{} : broken_.front();
}

RunOutcome Engine::compileText(const std::string& text) {
  driver_->ClearAll();
  try {
    driver_->CompileText(text);
  } catch (const script::CompileError& e) {
    return {RunResult::CompileError, e.what(), driver_->FileName, false, e.line, e.offset, e.length};
  }
  if (driver_->ScriptNames.empty())
    return {RunResult::CompileError, sj("スクリプトではありません (SCRIPT がありません)"),
            driver_->FileName};
  driver_->Select(driver_->ScriptName);
  return {};
}

void Engine::selectScript(int index) { driver_->SelectIndex(index); }

// A script became current: find its channel list ("CHANNELS") and the
// ".set" file that keeps the user's channel choice for it, then reset.
// Rounds get the ".set" path too, so a round fetches the channels the user
// chose, as a run from the editor does.
void Engine::scriptChanged(const std::string& name) {
  const std::string list = driver_->GetVar("CHANNELS");
  if (list.empty()) {
    channelListFile_.clear();
    setFile_.clear();
  } else {
    setFile_ = utf8ToSjis(folders_.data) + setNameOf(list);
    channelListFile_ = driver_->Folder + list;
  }
  reset();
  if (onScriptChanged_) onScriptChanged_(name);
}

void Engine::reset() {
  driver_->ResetRun();
  driver_->SetTemplateVar("CHANNEL", setFile_);
}

RunOutcome Engine::loadScriptFile(const std::string& utf8Path) {
  const std::string file = utf8ToSjis(utf8Path);
  if (!fileExists(utf8Path)) return {RunResult::RuntimeError, "no such script file", file};
  try {
    driver_->LoadFile(utf8ToSjis(utf8Path));
  } catch (const script::CompileError& e) {
    return {RunResult::CompileError, e.what(), file};
  }
  if (driver_->ScriptNames.empty())
    return {RunResult::CompileError, sj("スクリプトではありません (SCRIPT がありません)"), file};
  driver_->Select(driver_->ScriptName);
  return {};
}

void Engine::beginRun() {
  running_ = true;
  store_.NotifyEnabled = false;
}

// The end of every run, also after an error: notifications on and, if the
// store changed, its range recomputed and (unless a round goes on) the log
// written once.
void Engine::endRun(bool save) {
  running_ = false;
  store_.NotifyEnabled = true;
  if (store_.Modified) {
    store_.RecomputeRange();
    if (save) lastSaveFailed_ = !saveLog();
  }
}

bool Engine::saveLog() {
  std::string notice;
  const bool kept = keeper_.beforeSave(notice);
  if (!notice.empty()) host_.messageBox(notice, "Mirabo", script::MessageButtons::Ok);
  return kept && store_.SaveLog();
}

RunOutcome Engine::run(int mode) { return runOnce(mode, true); }

RunOutcome Engine::runOnce(int mode, bool save) {
  beginRun();
  RunOutcome out;
  try {
    driver_->Run(mode);
    if (driver_->RunState(2))
      out.result = RunResult::Stopped;
    else if (driver_->RunState(3))
      out.result = RunResult::Paused;
  } catch (const std::exception& e) {
    out = {RunResult::RuntimeError, e.what(), {}};
  }
  out.line = driver_->RunLine;
  lastSaveFailed_ = false;
  endRun(save);
  out.saveFailed = lastSaveFailed_;
  return out;
}

// The log is written once, after the last script, also when the round ends
// early; then the store is sorted by the mark column.
RunOutcome Engine::round(const std::function<void(const RoundProgress&, bool)>& progress) {
  const int count = static_cast<int>(driver_->ScriptNames.size());
  RunOutcome last;
  for (int i = 0; i < count; ++i) {
    RoundProgress p{i, count, driver_->ScriptNames[static_cast<std::size_t>(i)], store_.Count(), 0,
                    bytesReceived(), 0};
    if (progress) progress(p, false);
    beginRun();
    driver_->SelectIndex(i);
    RunOutcome out = runOnce(kRunToEnd, false);
    p.programsAfter = store_.Count();
    p.bytesAfter = bytesReceived();
    if (progress) progress(p, true);
    // A stop by the user or a run-time error ends the round; what was
    // fetched so far stays in the store.
    if (out.result != RunResult::Ended) {
      last = out;
      break;
    }
  }
  // Saving writes the log in its own order; the mark order comes after.
  lastSaveFailed_ = store_.Modified && !saveLog();
  store_.Sort(0);
  last.saveFailed = lastSaveFailed_;
  return last;
}

void Engine::stop() {
  driver_->Stop();
  host_.setStatus(0, sj("中断しました"));
}

void Engine::skip() { driver_->Skip(); }

}  // namespace mirabo::app
