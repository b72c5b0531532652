#include "app/gui/main/desktop_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <iostream>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/main_window.h"
#include "common/encoding.h"
#include "script/runtime/vm/host.h"

namespace mirabo::gui {

StartOptions parseStartArguments(const QStringList& args) {
  StartOptions o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "--home" && i + 1 < args.size()) {
      o.home = args[++i].toStdString();
    } else if (a.startsWith("--home=")) {
      o.home = a.mid(7).toStdString();
    } else if (o.command.isEmpty() && !a.startsWith("--")) {
      o.command = a;
    }
  }
  return o;
}

DesktopApp::DesktopApp(const StartOptions& options, GuiServices services,
                       const std::string& exeDir) {
  const app::HomeChoice home = app::resolveHome(options.home, exeDir);
  if (home.fresh) app::seedHome(home.home, MIRABO_EXAMPLES_DIR);
  settings_.Load(home.home + "mirabo.ini");
  folders_ = app::makeFolders(home.home, sjisPathToUtf8(settings_.logDir));
  controller_ = std::make_unique<RunController>(folders_, settings_, services);
  window_ = std::make_unique<MainWindow>(*controller_);
}

DesktopApp::~DesktopApp() {
  window_.reset();
  controller_.reset();
  settings_.Save();
}

void DesktopApp::start() {
  controller_->startUp();
  window_->show();
}

namespace {

// Qt's own dialogs (file, colour, buttons) in the user's language.
void installQtTranslations(QApplication& app) {
  auto* qt = new QTranslator(&app);
  if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(qt);
}

}  // namespace

int runMirabo(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(script::kAppTitle));
  installQtTranslations(app);
  QStringList args = QApplication::arguments();
  args.removeFirst();
  QtDialogService dialogs;
  QtShellService shell;
  try {
    DesktopApp session(parseStartArguments(args), {&dialogs, &shell},
                       QFileInfo(QApplication::applicationFilePath()).absolutePath().toStdString());
    session.start();
    return QApplication::exec();
  } catch (const std::exception& e) {
    std::cerr << "mirabo: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace mirabo::gui
