#pragma once
// The script host over Qt: what a running script asks of the user
// interface. Dialogs and the shell go through the injectable services;
// status texts, window requests and printed lines leave as signals for the
// main window. Runs happen on the UI thread, so processEvents() is what
// keeps Stop, Skip, repaints and timers alive during a run.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "app/gui/bridge/services.h"
#include "script/script_system.h"

namespace mirabo::gui {

class GuiHost final : public QObject, public script::Host {
  Q_OBJECT
 public:
  explicit GuiHost(GuiServices services, QObject* parent = nullptr);

  // The window dialogs are centred on (none: no parent).
  void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
  QWidget* dialogParent() const { return dialogParent_; }
  const GuiServices& services() const { return services_; }

  void processEvents() override;
  MessageResult messageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons) override;
  bool inputDialog(const std::string& caption, const std::string& prompt,
                   std::string& value) override;
  void showWindow(bool show) override;
  void setWindowState(script::WindowState state) override;
  std::string clipboardText() override;
  void setClipboardText(const std::string& text) override;
  void setStatus(int panel, const std::string& text) override;
  bool shellOpen(const std::string& target) override;
  void printLine(const std::string& text) override;

 Q_SIGNALS:
  void statusChanged(int panel, const QString& text);
  void windowStateRequested(mirabo::script::WindowState state);
  void printed(const QString& text);

 private:
  GuiServices services_;
  QPointer<QWidget> dialogParent_;
};

}  // namespace mirabo::gui
