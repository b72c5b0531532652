/*
 * Starts and ends the desktop session. runMirabo parses the arguments, forwards the command word
 * to a copy already running on the same home, or else builds a DesktopApp. The DesktopApp
 * constructor prepares the home, settings and folders, takes the data-folder lock before creating
 * the controller, and then builds the window and the tray and wires them to the controller's run
 * signals. Commands from this or a second copy go through executeCommand. The destructor saves
 * state before tearing down the parts in a fixed order.
 */
#include "app/gui/main/desktop_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <iostream>

#include "app/core/command_word.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/data_folder_hold.h"
#include "app/gui/main/main_window.h"
#include "app/gui/main/single_instance.h"
#include "app/gui/main/tray_icon.h"
#include "app/gui/main/window_settings.h"
#include "common/encoding.h"
#include "script/script_system.h"

namespace mirabo::gui {

// Example: ["--home", "D:/m", "run", "show"] gives home "D:/m" and command "run"; later words are
// ignored. A trailing "--home" with no value is skipped.
StartOptions parseStartArguments(const QStringList& args) {
  StartOptions o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--home" && i + 1 < args.size()) {
      o.home = args[++i].toStdString();
    } else if (a.startsWith("--home=")) {
      // 7 is the length of "--home=", so the rest of the argument is the path.
      o.home = a.mid(7).toStdString();
    } else if (o.command.isEmpty() && !a.startsWith("--")) {
      o.command = a;
    }
  }
  return o;
}

DesktopApp::DesktopApp(const StartOptions& options, GuiServices services,
                       const std::string& exeDir)
    : command_(options.command) {
  const app::HomeChoice home = app::resolveHome(options.home, exeDir);
  // A freshly created home is filled from the bundled examples before its settings are read.
  if (home.fresh) app::seedHome(home.home, MIRABO_EXAMPLES_DIR);
  settings_.Load(home.home + "mirabo.ini");
  folders_ = app::makeFolders(home.home, sjisPathToUtf8(settings_.logDir));
  completeDataFolder(settings_, folders_);
  // Taken before the controller exists, so nothing touches the data folder unlocked. If the user
  // gives up, the throw aborts construction and runMirabo exits with 1.
  lock_ = holdDataFolder(folders_.data, *services.dialogs);
  controller_ = std::make_unique<RunController>(folders_, settings_, services);
  window_ = std::make_unique<MainWindow>(*controller_);
  tray_ = std::make_unique<TrayIcon>(window_->actions(), QString::fromLatin1(script::kAppTitle));
  window_->setTrayAvailable([this] { return tray_->available(); });
  QObject::connect(tray_.get(), &TrayIcon::activated, window_.get(), &MainWindow::showAndRaise);
  QObject::connect(controller_.get(), &RunController::runStarted, tray_.get(),
                   &TrayIcon::startAnimation);
  QObject::connect(controller_.get(), &RunController::runFinished, tray_.get(),
                   &TrayIcon::stopAnimation);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Falls back to 1024×768 when there is no primary screen.
  applyWindowSettings(*window_, settings_,
                      screen ? screen->availableGeometry().size() : QSize(1024, 768));
}

// The window's settings are taken back and the log saved if marks changed
// since the last run; the settings file is written last.
DesktopApp::~DesktopApp() {
  // The window's geometry and settings are read while it still exists.
  storeWindowSettings(*window_, *controller_, settings_);
  if (controller_->store().Modified) controller_->engine().saveLog();
  // The tray was built from the window's actions, so it goes before the window.
  tray_.reset();
  window_.reset();
  controller_.reset();
  settings_.Save();
}

void DesktopApp::start() {
  controller_->startUp();
  // The window stays hidden only when the settings ask for the tray and a tray is actually
  // available; otherwise the user would have no window at all.
  if (!(settings_.startInTray && tray_->available())) window_->show();
  if (!command_.isEmpty()) executeCommand(command_);
}

void DesktopApp::executeCommand(const QString& command) {
  switch (app::parseCommandWord(command.toStdString())) {
    case app::CommandWord::Show:
      window_->showAndRaise();
      break;
    case app::CommandWord::Run:
      // Queued with a zero timer so the run starts from the event loop, not inside start() or the
      // receiving handler.
      QTimer::singleShot(0, controller_.get(), &RunController::execute);
      break;
    case app::CommandWord::Quit:
      // Closing the window emits closed, which quits the application through the connection in
      // runMirabo.
      QTimer::singleShot(0, window_.get(), &QWidget::close);
      break;
    // These words have no effect in the window.
    case app::CommandWord::Folder:
    case app::CommandWord::All:
    case app::CommandWord::None:
      break;
  }
}

namespace {

// Qt's own dialogs (file, colour, buttons) in the user's language.
void installQtTranslations(QApplication& app) {
  auto* qt = new QTranslator(&app);
  // Loads Qt's own translation for the system locale; when none is found, Qt's dialogs keep their
  // built-in text.
  if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(qt);
}

}  // namespace

int runMirabo(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(script::kAppTitle));
  // Hiding the window to the tray must not end the program; quitting goes only through the
  // window's closed signal.
  QApplication::setQuitOnLastWindowClosed(false);
  installQtTranslations(app);
  QStringList args = QApplication::arguments();
  // Drops the program path so only real arguments are parsed.
  args.removeFirst();
  const StartOptions options = parseStartArguments(args);
  const std::string exeDir =
      QFileInfo(QApplication::applicationFilePath()).absolutePath().toStdString();
  QtDialogService dialogs;
  QtShellService shell;
  try {
    const app::HomeChoice home = app::resolveHome(options.home, exeDir);
    // A second copy on the same home hands over its word (none: SHOW).
    SingleInstance instance(QString::fromStdString(home.home));
    // A true result means another copy took the command, so this one exits at once with 0.
    if (instance.forward(options.command)) return 0;
    // Failing to listen is not fatal; the session still starts.
    if (!instance.listen())
      std::cerr << "mirabo: cannot listen for a second copy; it will start its own window\n";
    DesktopApp session({home.home, options.command}, {&dialogs, &shell}, exeDir);
    QObject::connect(&instance, &SingleInstance::commandReceived, &app,
                     [&session](const QString& c) { session.executeCommand(c); });
    QObject::connect(&session.window(), &MainWindow::closed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    session.start();
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::cerr << "mirabo: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace mirabo::gui
