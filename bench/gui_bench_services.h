#pragma once
// What the window benchmarks share: dialog and shell services that answer
// every question at once (OK, cancel) and open nothing, the window's parts
// over a temporary home, and the one offscreen application with the
// binary's fixture.

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QWidget>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/services.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"

namespace mirabo::gui::benchtools {

class NoDialogs final : public DialogService {
 public:
  MessageResult message(QWidget*, const QString&, const QString&, MessageButtons) override {
    return MessageResult::Ok;
  }
  bool inputText(QWidget*, const QString&, const QString&, QString&) override { return false; }
  bool chooseColor(QWidget*, const QString&, QColor&) override { return false; }
  QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
};

class NoShell final : public ShellService {
 public:
  bool open(const QString&) override { return true; }
};

// The window's parts over an empty home in a temporary folder, answering
// every question at once: what a benchmark fills and puts its areas on.
struct WindowPartsBench {
  QTemporaryDir dir;
  NoDialogs dialogs;
  NoShell shell;
  app::TInitParam settings;
  app::AppFolders folders = app::makeFolders(dir.path().toStdString() + "/", "");
  RunController controller{folders, settings, {&dialogs, &shell}};
  ActionTable actions;
  QComboBox tabs;
  QWidget window;
  WindowParts parts{controller, actions, tabs, window};
};

// The binary's fixture `B`, made once after an offscreen application.
template <class B>
B& offscreenFixture() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
  static B* fixture = new B;
  return *fixture;
}

}  // namespace mirabo::gui::benchtools
