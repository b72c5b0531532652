#pragma once
// The "スクリプト" page: the script editor and the debugger. The editor
// shows the current script, opens, saves and compiles; the debugger tool
// bar runs, steps and traces through the RunController and the views show
// where the machine stopped. Edits that were not saved are never replaced
// without asking.

#include <QWidget>
#include <string>

class QListWidget;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace mirabo::gui {

class DebugPanel;
class DumpPages;
class RunController;
class ScriptEditor;
struct RunReport;
struct WindowParts;

class ScriptPage final : public QWidget {
  Q_OBJECT
 public:
  ScriptPage(WindowParts& parts, QWidget* parent = nullptr);

  ScriptEditor& editor() { return *editor_; }
  QListWidget& symbolList() { return *symbols_; }
  QToolBar& toolBar() { return *toolBar_; }
  DumpPages& dumpPages() { return *dumps_; }
  DebugPanel* debugPanel() { return panel_; }  // null without debug mode
  QSplitter& dumpSplitter() { return *dumpSplitter_; }  // dump pages | the rest
  QSplitter& panelSplitter() { return *panelSplitter_; }  // debug panel | editor pages
  QString fileName() const { return fileName_; }  // the buffer's file (UTF-8), "" none

  // The page's commands (also reached through its actions).
  void openScript();
  bool saveScript();
  void compileScript();
  void toggleBreakpoint(int line);
  void toggleDebugPanel();
  // The value dialog for line `row` of the variable list.
  void showValue(int row);
  // True when the buffer may be replaced: it is unmodified, or the user
  // chose 保存 (and it was saved) or 破棄.
  bool mayReplaceBuffer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildToolBar();
  void buildViews();
  void connectParts();
  void applySizes();
  void storeSizes();
  bool writeTo(const QString& path);
  void showDriverSource(bool keepModified);
  void scriptChanged();
  void compileFailed(const RunReport& report);
  void runFinished(const RunReport& report);
  void updateDebugViews();
  void charTyped(int ch);
  void message(const QString& text, const QString& caption);

  WindowParts& parts_;
  RunController& c_;
  QToolBar* toolBar_ = nullptr;
  QSplitter* dumpSplitter_ = nullptr;
  QSplitter* panelSplitter_ = nullptr;
  DumpPages* dumps_ = nullptr;
  DebugPanel* panel_ = nullptr;
  QTabWidget* editorPages_ = nullptr;
  ScriptEditor* editor_ = nullptr;
  QListWidget* symbols_ = nullptr;
  QString fileName_;
};

}  // namespace mirabo::gui
