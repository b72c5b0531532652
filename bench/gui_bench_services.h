#pragma once
// Dialog and shell services for the window benchmarks: every question is
// answered at once (OK, cancel), nothing is opened.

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

}  // namespace mirabo::gui::benchtools
