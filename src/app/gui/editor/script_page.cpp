/*
 * Builds the script page and ties the editor, symbol list, dump pages and the optional debug panel
 * to the RunController. Commands go out through actions: open, save and compile are handled here,
 * while go, step and trace call the controller's runMode. The controller's scriptChanged,
 * machineReset and runFinished signals come back to refresh the editor and views. The buffer's
 * state is fileName_ together with the editor's modified flag: scriptChanged reloads source and
 * name only while the buffer is unmodified, and mayReplaceBuffer, also installed as the
 * controller's change guard, asks before edits are lost.
 */
#include "app/gui/editor/script_page.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "app/core/value_text.h"
#include "app/gui/bridge/colors.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/text.h"
#include "app/gui/editor/call_tips.h"
#include "app/gui/editor/debug_panel.h"
#include "app/gui/editor/script_editor.h"
#include "app/gui/editor/script_lexer.h"
#include "app/gui/editor/value_dialog.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "common/atomic_file.h"
#include "common/encoding.h"
#include "common/text_lines.h"
#include "script/script_tools.h"

namespace mirabo::gui {
namespace {

// name, caption, hint, shortcut, icon; the run modes are the actions' tags.
const ActionSpec kEditorActions[] = {
    {"OpenAction", "スクリプトを開く", "", "", ""},
    {"SaveAction", "スクリプト保存", "", "", ""},
    {"CompileAction", "コンパイル", "", "", ""},
    {"GoAction", "実行", "スクリプト実行", "", "run"},
    {"StepAction", "ステップ実行", "一行ステップ実行", "", ""},
    {"TraceAction", "トレース", "１命令実行", "", ""},
};
constexpr int kGoMode = 2, kStepMode = 0, kTraceMode = 1;

const QString kFilter = QStringLiteral("スクリプト(*.pss)");
constexpr int kDefaultPanelWidth = 300;
// A variable list shown while its value dialog is open (Windows silver).
constexpr std::uint32_t kSilver = 12632256;

QString oneLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return text.simplified();
}

}  // namespace

ScriptPage::ScriptPage(WindowParts& parts, QWidget* parent)
    : QWidget(parent), parts_(parts), c_(parts.controller) {
  setObjectName(QStringLiteral("ScriptPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The tool bar and views must exist before connectParts and applySizes, which use their
  // pointers; scriptChanged then fills the editor from the driver.
  buildToolBar();
  buildViews();
  layout->addWidget(toolBar_);
  layout->addWidget(dumpSplitter_, 1);
  connectParts();
  applySizes();
  scriptChanged();
}

void ScriptPage::buildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("DebugToolBar"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  const bool debug = c_.settings().debugMode;
  // An action already in the shared table is reused rather than added again; the trace action is
  // left off the tool bar outside debug mode.
  for (const ActionSpec& row : kEditorActions) {
    if (!debug && QLatin1String(row.name) == QLatin1String("TraceAction")) continue;
    QAction* a = parts_.actions.action(QString::fromLatin1(row.name));
    if (!a) a = parts_.actions.add(row);
    toolBar_->addAction(a);
  }
  toolBar_->addAction(parts_.actions["ResetAction"]);
  parts_.actions["OpenAction"]->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  parts_.actions["SaveAction"]->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  // The filter lets eventFilter catch double clicks on the tool bar.
  toolBar_->installEventFilter(this);
}

// Dump pages across the top; below them the debug panel (debug mode only)
// beside the editor pages ("スクリプト編集", "シンボル").
void ScriptPage::buildViews() {
  dumpSplitter_ = new QSplitter(Qt::Vertical, this);
  dumpSplitter_->setObjectName(QStringLiteral("DumpSplitter"));
  dumps_ = new DumpPages(dumpSplitter_);
  panelSplitter_ = new QSplitter(Qt::Horizontal, dumpSplitter_);
  panelSplitter_->setObjectName(QStringLiteral("PanelSplitter"));
  // panel_ stays null without debug mode; every later use of it checks for null.
  if (c_.settings().debugMode) panel_ = new DebugPanel(panelSplitter_);
  editorPages_ = new QTabWidget(panelSplitter_);
  editorPages_->setObjectName(QStringLiteral("SourcePage"));
  editorPages_->setTabPosition(QTabWidget::West);
  editor_ = new ScriptEditor(editorPages_);
  symbols_ = new QListWidget(editorPages_);
  symbols_->setObjectName(QStringLiteral("SymListBox"));
  symbols_->setFont(debugFont());
  symbols_->setUniformItemSizes(true);
  editorPages_->addTab(editor_, QStringLiteral("スクリプト編集"));
  editorPages_->addTab(symbols_, QStringLiteral("シンボル"));
  // Index 1 of the vertical splitter is panelSplitter_, so the lower part takes extra height.
  dumpSplitter_->setStretchFactor(1, 1);
  // The editor pages sit at index 1 when the panel exists and at 0 otherwise, so they always get
  // the extra width.
  panelSplitter_->setStretchFactor(panel_ ? 1 : 0, 1);
}

void ScriptPage::connectParts() {
  ActionTable& a = parts_.actions;
  connect(a["OpenAction"], &QAction::triggered, this, &ScriptPage::openScript);
  connect(a["SaveAction"], &QAction::triggered, this, &ScriptPage::saveScript);
  connect(a["CompileAction"], &QAction::triggered, this, &ScriptPage::compileScript);
  connect(a["GoAction"], &QAction::triggered, &c_, [this] { c_.runMode(kGoMode); });
  connect(a["StepAction"], &QAction::triggered, &c_, [this] { c_.runMode(kStepMode); });
  if (panel_) {
    // Trace is connected only with the panel, which exists under the same debug-mode condition
    // that put the trace action on the tool bar.
    connect(a["TraceAction"], &QAction::triggered, &c_, [this] { c_.runMode(kTraceMode); });
    connect(&panel_->templateLabel(), &ClickLabel::clicked, this,
            [this] { panel_->nextTemplate(c_.driver()); });
  }
  connect(&c_, &RunController::scriptChanged, this, &ScriptPage::scriptChanged);
  connect(&c_, &RunController::machineReset, this, [this] {
    editor_->showRunLine(-1);
    updateDebugViews();
  });
  connect(&c_, &RunController::runFinished, this, &ScriptPage::runFinished);
  connect(editor_, &ScriptEditor::marginLineClicked, this, &ScriptPage::toggleBreakpoint);
  connect(editor_, &QsciScintillaBase::SCN_CHARADDED, this, &ScriptPage::charTyped);
  connect(&dumps_->variableList(), &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { showValue(dumps_->variableList().row(item)); });
  connect(dumpSplitter_, &QSplitter::splitterMoved, this, &ScriptPage::storeSizes);
  connect(panelSplitter_, &QSplitter::splitterMoved, this, &ScriptPage::storeSizes);
  if (panel_) connect(&panel_->splitter(), &QSplitter::splitterMoved, this, &ScriptPage::storeSizes);
  // The controller calls this guard before it replaces the script, so a change made elsewhere also
  // asks about unsaved edits.
  c_.setScriptChangeGuard([this] { return mayReplaceBuffer(); });
}

// CODEVIEW: dump pages height, debug panel width, register/template pages
// height, stack list height.
void ScriptPage::applySizes() {
  const std::int32_t* v = c_.settings().codeView;
  // Each splitter's first pane gets its stored size and the other gets 1000; when the total
  // differs from the real space, QSplitter shares it out in proportion.
  dumpSplitter_->setSizes({v[0], 1000});
  if (!panel_) return;
  panelSplitter_->setSizes({v[1], 1000});
  panel_->splitter().setSizes({1000, v[3], v[2]});
}

void ScriptPage::storeSizes() {
  std::int32_t* v = c_.settings().codeView;
  v[0] = dumpSplitter_->sizes().value(0);
  if (!panel_) return;
  // A width of 0 (panel collapsed) is not stored, so toggleDebugPanel can reopen the panel at its
  // last open width.
  if (const int width = panelSplitter_->sizes().value(0); width > 0) v[1] = width;
  const QList<int> inner = panel_->splitter().sizes();
  v[3] = inner.value(1);
  v[2] = inner.value(2);
}

// A double click on the debugger tool bar shows or hides the debug panel.
bool ScriptPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == toolBar_ && event->type() == QEvent::MouseButtonDblClick && panel_) {
    toggleDebugPanel();
    // Returning true keeps the double click from reaching the tool bar.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ScriptPage::toggleDebugPanel() {
  if (!panel_) return;
  QList<int> sizes = panelSplitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Collapsing hands the panel's width to the editor pages: sizes 300 and 700 become 0 and 1000.
  if (panel_->isVisible() && sizes.value(0) > 0) {
    panelSplitter_->setSizes({0, total});
    return;
  }
  const int stored = c_.settings().codeView[1];
  // Reopening uses the stored width, or 300 when none was stored: from 0 and 1000 with nothing
  // stored, the result is 300 and 700.
  const int width = stored > 0 ? stored : kDefaultPanelWidth;
  panelSplitter_->setSizes({width, std::max(0, total - width)});
}

void ScriptPage::message(const QString& text, const QString& caption) {
  c_.dialogs().message(&parts_.window, text, caption, MessageButtons::Ok);
}

// --- the buffer and its files ---

bool ScriptPage::mayReplaceBuffer() {
  if (!editor_->isModified()) return true;
  const QString name = fileName_.isEmpty() ? c_.currentName() : fileName_;
  const MessageResult answer = c_.dialogs().askToSave(
      &parts_.window,
      QStringLiteral("スクリプト %1 は変更されています。保存しますか？").arg(name),
      QStringLiteral("スクリプト"));
  // Yes leads to the save dialog, so cancelling it or a failed write still refuses the
  // replacement.
  if (answer == MessageResult::Yes) return saveScript();
  if (answer == MessageResult::No) {
    // Clearing the flag lets the scriptChanged that follows load the driver's source over the
    // discarded edits.
    editor_->setModified(false);
    return true;
  }
  // Any other answer, a cancel, keeps the buffer.
  return false;
}

void ScriptPage::openScript() {
  if (c_.locked() || !mayReplaceBuffer()) return;
  const QString path = c_.dialogs().openFileName(
      &parts_.window, QStringLiteral("スクリプトを開く"),
      QString::fromStdString(sjisPathToUtf8(c_.driver().Folder)), kFilter);
  if (path.isEmpty()) return;
  const RunReport report = c_.openScriptFile(path);
  // Set after the open so the page names the chosen path, even when the open ends in a compile
  // error.
  fileName_ = path;
  if (report.result == app::RunResult::CompileError) compileFailed(report);
}

bool ScriptPage::saveScript() {
  const QString start = !fileName_.isEmpty()
                            ? fileName_
                            : QString::fromStdString(sjisPathToUtf8(c_.driver().Folder));
  QString path = c_.dialogs().saveFileName(&parts_.window, QStringLiteral("スクリプト保存"),
                                           start, kFilter);
  if (path.isEmpty()) return false;
  // ".pss" is added when the name has no dot, or only a dot in a folder name: "/a.b/script"
  // becomes "/a.b/script.pss".
  if (!path.contains('.', Qt::CaseSensitive) ||
      path.lastIndexOf('.') < path.lastIndexOf('/'))
    path += QStringLiteral(".pss");
  return writeTo(path);
}

// The editor's lines as the files users share hold them: CP932, each line
// ended by CR LF. Text CP932 cannot hold is named and nothing is written.
bool ScriptPage::writeTo(const QString& path) {
  QString missing;
  // The whole text is converted first, so a character CP932 cannot hold stops the save before any
  // file is touched.
  const std::optional<std::string> sjis = toSjisExact(editor_->text(), &missing);
  if (!sjis) {
    message(QStringLiteral("次の文字は Shift-JIS で保存できません: %1\n%2 は書き込まれていません。")
                .arg(missing, path),
            QStringLiteral("スクリプト保存"));
    return false;
  }
  std::string bytes;
  // Every line, the last one included, gets CR LF.
  for (const std::string& line : splitLines(*sjis)) bytes.append(line).append("\r\n");
  try {
    writeFileAtomic(path.toStdString(), bytes);
  } catch (const FileError& e) {
    message(QStringLiteral("スクリプトが書込めません!\n") + QString::fromStdString(e.what()),
            QStringLiteral("スクリプト保存"));
    return false;
  }
  fileName_ = path;
  // Only a completed write clears the modified flag and updates fileName_.
  editor_->setModified(false);
  c_.showStatus(0, QStringLiteral("保存しました"));
  return true;
}

void ScriptPage::compileScript() {
  if (c_.locked()) return;
  QString missing;
  // This check only gives a clearer message before compiling; the converted text is not kept.
  if (!toSjisExact(editor_->text(), &missing)) {
    message(QStringLiteral("次の文字は Shift-JIS にありません: %1").arg(missing),
            QStringLiteral("コンパイル"));
    return;
  }
  const bool modified = editor_->isModified();
  const QString keepName = fileName_;
  // scriptChanged rewrites fileName_ from the driver's name while the buffer is unmodified, so the
  // name and the modified flag are saved around the compile and put back.
  const RunReport report = c_.compileText(editor_->text());
  fileName_ = keepName;
  if (report.result == app::RunResult::CompileError) {
    compileFailed(report);
  } else {
    // The compiled text is the editor's own; it still differs from the file.
    editor_->setModified(modified);
    c_.showStatus(0, QStringLiteral("コンパイルしました"));
  }
}

// The driver's source in the editor, unless the editor holds it already
// (then the undo history stays).
void ScriptPage::showDriverSource(bool keepModified) {
  const QString source = fromSjis(c_.driver().Text());
  if (editor_->text() == source) return;
  // The modified flag is kept only when asked and the buffer already had edits; otherwise the new
  // source counts as unmodified.
  editor_->setSource(source, keepModified && editor_->isModified());
}

void ScriptPage::compileFailed(const RunReport& report) {
  // The editor must hold the text the driver compiled, because the error offset and length are
  // CP932 byte positions in that text.
  showDriverSource(true);
  const script::TScript& d = c_.driver();
  editor_->selectSjisRange(d.Text(), d.ErrorOffset, d.ErrorLength);
  editorPages_->setCurrentWidget(editor_);
  c_.showStatus(0, oneLine(report.message));
}

// A script became current (a selection, a compile, a round): its source,
// symbols and code, unless the buffer holds edits that were not saved.
void ScriptPage::scriptChanged() {
  script::TScript& d = c_.driver();
  if (!editor_->isModified()) {
    showDriverSource(false);
    fileName_ = QString::fromStdString(sjisPathToUtf8(d.FileName));
  }
  // Breakpoint markers and the run line are cleared even when the edited buffer is kept, since
  // they belong to the new script.
  editor_->markerDeleteAll(ScriptEditor::kBreakpointMarker);
  editor_->showRunLine(-1);
  std::string listing;
  d.SymbolListing(listing);
  symbols_->clear();
  // The same listing string is reused for the code listing below, which overwrites it.
  symbols_->addItems(linesOf(listing));
  if (panel_) {
    d.CodeListing(listing);
    panel_->setListing(listing);
  }
  updateDebugViews();
}

void ScriptPage::runFinished(const RunReport& report) {
  // A report line of -1 clears the run marker and moves the caret to the start.
  editor_->showRunLine(report.line);
  updateDebugViews();
}

void ScriptPage::updateDebugViews() {
  if (panel_) panel_->update(c_.driver());
  dumps_->update(c_.driver());
}

// --- breakpoints, values, call tips ---

void ScriptPage::toggleBreakpoint(int line) {
  if (c_.locked() || line < 0) return;
  editor_->setCursorPosition(line, 0);
  // The status bar shows the caret's position in the rich edit's counting, where each earlier line
  // adds 2 for its break, and the line number.
  c_.showStatus(0, QString::asprintf("%d @ %d ", editor_->windowsPosition(line, 0), line) +
                       QStringLiteral("行"));
  script::TScript& d = c_.driver();
  d.ToggleBreakpoint(line);
  // The marker follows the driver's answer after the toggle, so the editor mirrors the driver
  // rather than flipping on its own.
  editor_->setBreakpointShown(line, d.IsBreakpoint(line));
}

// Line `row` shows the variable in the slot the variable view put there
// (an array before it takes several slots, so rows do not count slots).
void ScriptPage::showValue(int row) {
  const script::TScript& d = c_.driver();
  const std::vector<std::int32_t> slots = script::variableSlots(&d.symbols());
  // A row outside the slot list, such as one past the end, shows nothing.
  if (row < 0 || row >= static_cast<int>(slots.size())) return;
  QString text = fromSjis(app::valueDialogText(d.machine().slotValue(slots[row])));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QListWidget& list = dumps_->variableList();
  const QPalette before = list.palette();
  QPalette silver = before;
  silver.setColor(QPalette::Base, colorFromWin(kSilver));
  // The variable list turns silver while the modal dialog is open, and its old palette is restored
  // when exec returns.
  list.setPalette(silver);
  ValueDialog dialog(text, this);
  const QPoint at = dumpSplitter_->mapToGlobal(QPoint(0, dumps_->height()));
  // The dialog opens just below the dump pages, as wide as them and at least 120 pixels high.
  dialog.setGeometry(at.x(), at.y(), dumps_->width(), std::max(120, dumps_->height()));
  dialog.exec();
  list.setPalette(before);
}

// "(" after a built-in's name shows its call forms; ")" hides them.
void ScriptPage::charTyped(int ch) {
  if (ch == ')') {
    editor_->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
    return;
  }
  if (ch != '(') return;
  // The line's text before the "(", by byte positions (the buffer is UTF-8).
  const long pos = editor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  const long line = editor_->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
  const long lineStart = editor_->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const QString before = QString::fromUtf8(
      editor_->text(static_cast<int>(line)).toUtf8().left(static_cast<int>(pos - lineStart - 1))).trimmed();
  // Walks back over letters, digits, "@" and "_" to find the name: for "x = @Msg" the loop stops
  // at 4 and the name is "@Msg".
  int start = static_cast<int>(before.size());
  while (start > 0 && (before[start - 1].isLetterOrNumber() || before[start - 1] == '@' ||
                       before[start - 1] == '_'))
    --start;
  const QString tip = CallTips::builtIn().tipFor(before.mid(start));
  // An unknown name or an empty one, as in a bare "(", gets no tip.
  if (tip.isEmpty()) return;
  editor_->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, static_cast<unsigned long>(pos),
                         tip.toUtf8().constData());
}

// Gives callers the page as a plain QWidget, built on the shared window parts.
QWidget* createScriptPage(WindowParts& parts, QWidget* parent) {
  return new ScriptPage(parts, parent);
}

}  // namespace mirabo::gui
