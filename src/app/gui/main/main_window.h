#pragma once
// The main window: tool bar, page control ("データログ" with the program
// list above the week grid, "スクリプト" with the editor), status bar. It
// only wires the parts together; behaviour lives in the parts and in the
// RunController.

#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "script/script_system.h"

class QComboBox;
class QSplitter;
class QTabWidget;

namespace mirabo::gui {

class RunController;
class StatusPanels;
struct RunReport;

class MainWindow final : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(RunController& controller, QWidget* parent = nullptr);
  ~MainWindow() override;

  ActionTable& actions() { return actions_; }
  StatusPanels& statusPanels() { return *status_; }
  QTabWidget& pages() { return *pages_; }
  QSplitter& dataSplitter() { return *dataSplitter_; }  // list area above the week area
  QComboBox& scriptBox() { return *scriptBox_; }
  QComboBox& tabStyleBox() { return *tabStyleBox_; }
  WindowParts& parts() { return *parts_; }

  // Whether hiding is safe: only with a tray icon to come back from.
  // Without one, hiding and minimising both minimise.
  void setTrayAvailable(std::function<bool()> available) { trayAvailable_ = std::move(available); }
  void hideOrMinimize();
  void showAndRaise();

 Q_SIGNALS:
  void closed();  // the window accepted a close (the session may end)

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildToolBar();
  void buildPages();
  void connectController();
  void updateCaption(const QString& scriptName);
  void refillScriptBox();
  void applyLock(bool locked);
  void runFinished(const RunReport& report);
  void applyScriptWindowState(script::WindowState state);
  void showVersion();

  RunController& controller_;
  ActionTable actions_;
  StatusPanels* status_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QSplitter* dataSplitter_ = nullptr;
  QComboBox* scriptBox_ = nullptr;
  QComboBox* tabStyleBox_ = nullptr;
  std::unique_ptr<WindowParts> parts_;
  bool closeAfterRun_ = false;
  std::function<bool()> trayAvailable_ = [] { return false; };
};

// "Mirabo(v.1.2.3)" for version 1.2.3.4: the title and the version without
// its last part.
QString captionPrefix();

}  // namespace mirabo::gui
