#pragma once
// What the window benchmarks share: dialog and shell services that answer
// every question at once (OK, cancel) and open nothing, and the one
// offscreen application with the binary's fixture.

#include <QApplication>

#include "app/gui/bridge/services.h"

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
