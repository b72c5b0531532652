/*
 * Builds the engine over the settings and the GUI host, and passes the store's notifications and
 * callbacks on as Qt signals. Runs are serialised by locked_: beginRun refuses while it is set,
 * and compiles, script selection and reset refuse too. Each run goes beginRun, then an engine
 * call, then endRun, which sets the pause state before announcing the unlock and shows a compile
 * or runtime error once. The destructor detaches every callback handed to the store and the
 * engine, so none of them reaches a controller being destroyed.
 */
#include "app/gui/bridge/run_controller.h"

#include "app/core/checked_round.h"
#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/text.h"
#include "common/encoding.h"

namespace mirabo::gui {
namespace {

// Passes the store's structural notifications on as the controller's
// signals. After a reorder the selected flags no longer match what a view
// shows selected, so they are cleared before anyone hears of it.
class StoreRelay final : public StoreObserver {
 public:
  StoreRelay(RunController& c) : c_(c) {}
  void storeAboutToReset() override { Q_EMIT c_.storeAboutToReset(); }
  void storeReset() override { Q_EMIT c_.storeReset(); }
  void recordsAboutToBeAdded(int f, int l) override { Q_EMIT c_.recordsAboutToBeAdded(f, l); }
  void recordsAdded(int f, int l) override { Q_EMIT c_.recordsAdded(f, l); }
  void recordsAboutToBeDeleted(int f, int l) override { Q_EMIT c_.recordsAboutToBeDeleted(f, l); }
  void recordsDeleted(int f, int l) override { Q_EMIT c_.recordsDeleted(f, l); }
  void storeAboutToReorder() override { Q_EMIT c_.storeAboutToReorder(); }
  void storeReordered() override {
    c_.store().ClearSelection();
    Q_EMIT c_.storeReordered();
  }
  void recordsChanged(int f, int l) override { Q_EMIT c_.recordsChanged(f, l); }

 private:
  RunController& c_;
};

// Converts a CP932 path with sjisPathToUtf8 for display in messages.
QString pathText(const std::string& sjisPath) {
  return QString::fromStdString(sjisPathToUtf8(sjisPath));
}

// The braced list follows RunReport's member order: result, message, file, line, saveFailed,
// errorOffset, errorLength.
RunReport reportOf(const app::RunOutcome& out) {
  return {out.result,      fromSjis(out.message), pathText(out.file), out.line,
          out.saveFailed, out.errorOffset,       out.errorLength};
}

// What a compile asked for during a run gets: nothing happened.
RunReport refused() {
  // Every other field keeps its default, so the report carries no message or file.
  RunReport r;
  r.result = app::RunResult::Stopped;
  return r;
}

}  // namespace

RunController::RunController(const app::AppFolders& folders, app::TInitParam& settings,
                             GuiServices services, QObject* parent)
    : QObject(parent), settings_(settings), host_(services) {
  // Registers RunReport with Qt's meta-type system so it can travel in signals such as
  // runFinished.
  qRegisterMetaType<RunReport>();
  // The engine works through the controller's own settings_ and host_, so settings changes and
  // host calls go to the same objects the GUI uses.
  engine_ = std::make_unique<app::Engine>(folders, settings_, host_);
  relay_ = std::make_unique<StoreRelay>(*this);
  TDataList& s = store();
  // The store receives only a raw pointer; relay_ owns the observer, which is why the destructor
  // detaches it.
  s.SetObserver(relay_.get());
  s.OnRangeChanged = [this](TDataList&) { Q_EMIT programsChanged(); };
  s.OnMarksChanged = [this](TDataList&) { Q_EMIT marksChanged(); };
  // A script change always clears the pause state before the new name is announced.
  engine_->setScriptChangedHandler([this](const std::string& name) {
    setPaused(false);
    Q_EMIT scriptChanged(fromSjis(name));
  });
  connect(&host_, &GuiHost::statusChanged, this, &RunController::statusChanged);
  // Parented to the controller through ProgramActions' QObject base, so Qt deletes it along with
  // the controller.
  programActions_ = new ProgramActions(*this);
}

// Clears the store's observer and callbacks and the engine's handler, none of which should reach a
// controller being destroyed.
RunController::~RunController() {
  TDataList& s = store();
  s.SetObserver(nullptr);
  s.OnRangeChanged = nullptr;
  s.OnMarksChanged = nullptr;
  engine_->setScriptChangedHandler(nullptr);
}

QStringList RunController::scriptNames() const {
  QStringList names;
  for (const std::string& n : engine_->driver().ScriptNames) names << fromSjis(n);
  return names;
}

// The current script is found by comparing names; a name missing from the list gives -1.
int RunController::currentScript() const {
  const auto& names = engine_->driver().ScriptNames;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == engine_->driver().ScriptName) return static_cast<int>(i);
  return -1;
}

QString RunController::currentName() const { return fromSjis(engine_->driver().ScriptName); }

// Data comes first so the channel-map notes and programsChanged describe the loaded store; scripts
// load afterwards, and every problem goes into a single dialog.
void RunController::startUp() {
  engine_->loadData();
  reportChannelMap();
  Q_EMIT programsChanged();
  engine_->loadScripts();
  Q_EMIT scriptListChanged();
  Q_EMIT scriptChanged(currentName());
  QStringList problems;
  // A library folder that cannot be listed would look like an empty one.
  if (!engine_->libraryUnreadable().empty())
    problems << QStringLiteral("スクリプトのフォルダを読めません: ") +
                    pathText(engine_->driver().Folder) + "\n" +
                    QString::fromStdString(engine_->libraryUnreadable());
  for (const app::RunOutcome& broken : engine_->brokenScripts())
    problems << pathText(broken.file) + "\n" + fromSjis(broken.message);
  // Problems are separated by a blank line.
  if (!problems.isEmpty())
    dialogs().message(host_.dialogParent(), problems.join("\n\n"),
                      QString::fromUtf8(script::kAppTitle), MessageButtons::Ok);
}

void RunController::reportChannelMap() {
  QStringList lines;
  for (const std::string& line : app::channelMapProblemLines(engine_->channelMap()))
    lines << QString::fromStdString(line);
  if (!lines.isEmpty()) Q_EMIT statusNotes(lines);
}

RunReport RunController::compileText(const QString& text) {
  // While a run holds the lock, a compile does nothing and reports Stopped.
  if (locked_) return refused();
  return afterCompile(engine_->compileText(toSjis(text)));
}

RunReport RunController::openScriptFile(const QString& path) {
  if (locked_) return refused();
  return afterCompile(engine_->loadScriptFile(path.toStdString()));
}

// The pause is cleared and the script list refreshed even when the compile failed; only a clean
// end announces the script, and any other result shows an error.
RunReport RunController::afterCompile(const app::RunOutcome& out) {
  setPaused(false);
  const RunReport report = reportOf(out);
  Q_EMIT scriptListChanged();
  if (out.result == app::RunResult::Ended)
    Q_EMIT scriptChanged(currentName());
  else
    showError(report);
  return report;
}

void RunController::showError(const RunReport& report) {
  QString text = report.message;
  // The file is put above the message when the report names one.
  if (!report.file.isEmpty()) text = report.file + "\n" + text;
  dialogs().message(host_.dialogParent(), text, QString::fromUtf8(script::kAppTitle),
                    MessageButtons::Ok);
}

// lockChanged is emitted before runStarted, so views are already locked when the run is announced.
bool RunController::beginRun() {
  if (locked_) return false;
  locked_ = true;
  Q_EMIT lockChanged(true);
  Q_EMIT runStarted();
  return true;
}

// Every run ends here, also after an error: the window is unlocked first,
// then an error is shown once.
void RunController::endRun(const app::RunOutcome& out) {
  locked_ = false;
  // Paused before unlocked: views that follow both never see the store
  // between the two.
  setPaused(out.result == app::RunResult::Paused);
  Q_EMIT lockChanged(false);
  const RunReport report = reportOf(out);
  Q_EMIT programsChanged();
  Q_EMIT runFinished(report);
  // Stopped and Paused results end without a dialog.
  if (out.result == app::RunResult::RuntimeError || out.result == app::RunResult::CompileError)
    showError(report);
}

// The same round as mirabo-cli's: a site that seems to have failed is
// named in the status bar when the round ends.
void RunController::round() {
  if (!beginRun()) return;
  // The round runs with empty options and Japanese wording; each warning it returns becomes a
  // status note prefixed with "警告: ".
  const app::CheckedRound round = app::checkedRound(*engine_, {}, app::Wording::Japanese);
  QStringList warnings;
  for (const std::string& w : round.warnings)
    warnings << QStringLiteral("警告: ") + QString::fromStdString(w);
  if (!warnings.isEmpty()) Q_EMIT statusNotes(warnings);
  endRun(round.outcome);
}

void RunController::execute() {
  if (!beginRun()) return;
  // The engine is reset before the current script runs; the sort is reset before endRun, so views
  // see the default order once they are unlocked.
  engine_->reset();
  const app::RunOutcome out = engine_->runCurrent();
  resetSort();
  endRun(out);
}

void RunController::runMode(int mode) {
  if (!beginRun()) return;
  endRun(engine_->run(mode));
}

// Stop and skip are not gated by the lock: during a run they arrive through processEvents.
void RunController::stop() { engine_->stop(); }

void RunController::skip() { engine_->skip(); }

void RunController::selectScript(int index) {
  // mayChange_ is an optional veto; when it is set and returns false, the script stays as it is.
  if (locked_ || (mayChange_ && !mayChange_())) return;
  engine_->selectScript(index);
}

void RunController::switchScript() {
  const int count = static_cast<int>(engine_->driver().ScriptNames.size());
  if (locked_ || count == 0 || (mayChange_ && !mayChange_())) return;
  // Cycles to the next script: with 3 scripts, 2 goes to 0, and a current of -1 (name not found)
  // goes to 0.
  engine_->selectScript((currentScript() + 1) % count);
}

void RunController::reset() {
  if (locked_) return;
  engine_->reset();
  setPaused(false);
  Q_EMIT machineReset();
}

void RunController::setPaused(bool paused) {
  // pausedChanged is emitted only on an actual change.
  if (paused == paused_) return;
  paused_ = paused;
  Q_EMIT pausedChanged(paused);
}

void RunController::resetSort() {
  TDataList& s = store();
  // Ascending order on column 0, the store's default order; sortReset lets views reset their sort
  // indicators.
  s.SortDescending = false;
  s.Sort(0);
  Q_EMIT sortReset();
}

}  // namespace mirabo::gui
