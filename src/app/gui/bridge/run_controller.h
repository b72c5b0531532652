#pragma once
// The window's way to the engine. RunController owns the Engine, the script
// host and the one lock flag: while a run is going every action except
// Stop and Skip is off, and round(), execute() and the other run starters
// refuse to start a second run. It re-emits the program store's structural
// notifications as Qt signals, so view models can stay exact.
//
// Everything happens on the UI thread; during a run the engine pumps the
// event loop, so slots such as stop() and skip() are reached from inside
// round() or execute().

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "app/core/engine.h"
#include "app/gui/bridge/gui_host.h"
#include "app/gui/bridge/services.h"
#include "store/store_observer.h"

namespace mirabo::gui {

class ProgramActions;

// How a run ended, for the window.
struct RunReport {
  app::RunResult result = app::RunResult::Ended;
  QString message;  // the error's text
  QString file;     // a compile error's file
  int line = -1;    // the source line the run returned at or the compile error is on, -1 none
  bool saveFailed = false;
  int errorOffset = -1, errorLength = -1;  // a compile error's place in the compiled text
};

class RunController final : public QObject {
  Q_OBJECT
 public:
  // `settings` outlives the controller; the services are not owned.
  RunController(const app::AppFolders& folders, app::TInitParam& settings, GuiServices services,
                QObject* parent = nullptr);
  ~RunController() override;

  app::Engine& engine() { return *engine_; }
  TDataList& store() { return engine_->store(); }
  script::TScript& driver() { return engine_->driver(); }
  app::TInitParam& settings() { return settings_; }
  const app::AppFolders& folders() const { return engine_->folders(); }
  GuiHost& host() { return host_; }
  DialogService& dialogs() { return *host_.services().dialogs; }
  ShellService& shell() { return *host_.services().shell; }
  // Reservations, marks, deletions and colours on the selected programs,
  // shared by the program list and the week grid.
  ProgramActions& programActions() { return *programActions_; }

  // A run is going: only Stop and Skip may act.
  bool locked() const { return locked_; }

  QStringList scriptNames() const;
  int currentScript() const;  // index in scriptNames(), -1 when there is none
  QString currentName() const;
  // The current script declares a channel list (the Setup action).
  bool hasChannels() const { return !engine_->channelListFile().empty(); }

  // Loads the data files, then compiles every script of the library folder
  // and makes the first current; scripts that do not compile are left out
  // and named, with their lines, in one message box.
  void startUp();

  // Forgets the loaded scripts and compiles `text` (the editor's); on
  // success its script is current and scriptListChanged() follows. A
  // compile error is returned (with its offset, length and line) and shown
  // in a message box. Refused (Stopped) while locked.
  RunReport compileText(const QString& text);
  // Loads and compiles one script file (UTF-8 path), as compileText().
  RunReport openScriptFile(const QString& path);

  // Asked before the drop-down or Switch makes another script current;
  // false keeps the current one (the editor asks about unsaved edits).
  void setScriptChangeGuard(std::function<bool()> mayChange) { mayChange_ = std::move(mayChange); }
  // A run stopped part-way (a step, a trace, a breakpoint) and goes on
  // with the next runMode(). The window is unlocked then, but the script
  // may be half-way through its changes to the store: views of the store
  // hold still until the run ends or the machine is reset.
  bool paused() const { return paused_; }
  // Text for a status bar panel, as the script's own status texts go.
  void showStatus(int panel, const QString& text) { Q_EMIT statusChanged(panel, text); }
  // Tells the problems of the data folder's Channels.map (read again when
  // it changed) through statusNotes(); nothing when it has none.
  void reportChannelMap();

 public Q_SLOTS:
  // Every script in turn, then the store sorted by mark; each script's run
  // is compared with its last round and warnings go to statusNotes().
  void round();
  void execute();    // Reset, run the current script, resetSort()
  // One run of the current script in an app::RunMode (the debugger's Go,
  // Step and Trace); runFinished() tells where it stopped.
  void runMode(int mode);
  void stop();
  void skip();
  void selectScript(int index);
  void switchScript();  // the next script, wrapping
  void reset();
  // Sort by the mark column ascending; announced by sortReset().
  void resetSort();

 Q_SIGNALS:
  void lockChanged(bool locked);
  void pausedChanged(bool paused);
  void runStarted();  // a round or a single run begins (tray animation)
  void runFinished(const mirabo::gui::RunReport& report);
  void scriptChanged(const QString& name);
  void scriptListChanged();
  void statusChanged(int panel, const QString& text);
  // Things the user should know that need no answer (a damaged line in a
  // data file, a site that seems to have failed), one a line; shown in the
  // status bar rather than in a message box.
  void statusNotes(const QStringList& lines);
  // The store's own two notifications (off during runs).
  void programsChanged();  // contents or date range
  void marksChanged();     // marks or selection
  // Structural changes, always announced (row numbers in store order).
  void storeAboutToReset();
  void storeReset();
  void recordsAboutToBeAdded(int first, int last);
  void recordsAdded(int first, int last);
  void recordsAboutToBeDeleted(int first, int last);
  void recordsDeleted(int first, int last);
  void storeAboutToReorder();
  // After a reorder the store's selected flags are cleared, so a view must
  // clear its selection too.
  void storeReordered();
  void recordsChanged(int first, int last);
  void sortReset();
  // The machine went back to the script's start (Reset, a script change).
  void machineReset();

 private:
  bool beginRun();
  void endRun(const app::RunOutcome& outcome);
  RunReport afterCompile(const app::RunOutcome& outcome);
  void setPaused(bool paused);
  void showError(const RunReport& report);

  app::TInitParam& settings_;
  GuiHost host_;
  std::unique_ptr<app::Engine> engine_;
  std::unique_ptr<StoreObserver> relay_;  // store notifications -> signals
  ProgramActions* programActions_ = nullptr;  // child object
  bool locked_ = false;
  bool paused_ = false;
  std::function<bool()> mayChange_;
};

}  // namespace mirabo::gui

Q_DECLARE_METATYPE(mirabo::gui::RunReport)
