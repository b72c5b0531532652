#pragma once
// One desktop session on one home: the settings, the folders, the run
// controller and the main window, made and loaded in start-up order, and
// the settings written back when it ends. The executable makes one; tests
// make as many as they like on temporary homes.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "app/core/data_lock.h"
#include "app/core/folders.h"
#include "app/core/init_param.h"
#include "app/gui/bridge/services.h"

namespace mirabo::gui {

class MainWindow;
class RunController;
class TrayIcon;

struct StartOptions {
  std::optional<std::string> home;  // --home (UTF-8)
  QString command;                  // the first other argument ("" none)
};

// "--home DIR" or "--home=DIR" and the command word; unknown options are
// left alone (Qt's own, such as -platform, are taken out before).
StartOptions parseStartArguments(const QStringList& args);

class DesktopApp {
 public:
  // Resolves the home as mirabo-cli does, reads the settings, makes the
  // folders, takes the data folder (asking the user to wait while another
  // writer has it) and builds the window (not yet shown). Throws
  // std::runtime_error when no home can be used or the user gives up.
  DesktopApp(const StartOptions& options, GuiServices services, const std::string& exeDir = {});
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Loads the data files and compiles the scripts, shows the window (unless
  // it starts in the tray and there is one), then acts on the command word.
  void start();
  // SHOW, RUN, QUIT (FOLDER, ALL and unknown words do nothing). A RUN that
  // arrives during a run is dropped; it never starts a second run.
  void executeCommand(const QString& command);

  MainWindow& window() { return *window_; }
  TrayIcon& tray() { return *tray_; }
  RunController& controller() { return *controller_; }
  app::TInitParam& settings() { return settings_; }
  const app::AppFolders& folders() const { return folders_; }

 private:
  app::TInitParam settings_;
  app::AppFolders folders_;
  std::unique_ptr<app::DataFolderLock> lock_;  // released after the last save
  std::unique_ptr<RunController> controller_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<TrayIcon> tray_;
  QString command_;
};

// The program: arguments, one session, the event loop.
int runMirabo(int argc, char** argv);

}  // namespace mirabo::gui
