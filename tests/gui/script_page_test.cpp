// The "スクリプト" page: the editor's look, opening and saving Shift-JIS
// files, compile errors, breakpoints, stepping and the debugger's views,
// the value dialog, and unsaved edits when the script changes.

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <functional>

#include "app/core/init_param.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/editor/call_tips.h"
#include "app/gui/editor/debug_panel.h"
#include "app/gui/editor/script_editor.h"
#include "app/gui/editor/script_lexer.h"
#include "app/gui/editor/script_page.h"
#include "app/gui/editor/value_dialog.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "app/gui/main/status_panels.h"
#include "common/encoding.h"
#include "script/compiler/script.h"
#include "support/fake_services.h"
#include "support/test_home.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

// Each case starts its own home and app and works on the script page found in the window.
class ScriptPageTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void editorLookAndDebugModeParts();
  void openAndSaveKeepBytesAndRefuseWhatShiftJisLacks();
  void compileErrorSelectsTheFailingToken();
  void marginClicksSetBreakpointsOnlyWhereCodeIs();
  void stepsBreakpointsAndTheViewsAgree();
  void templateLabelCyclesThroughTemplates();
  void valueDialogShowsTheLinesVariable();
  void htmlPagesShowSlotZeroAndItsText();
  void changingScriptsAsksAboutUnsavedEdits();
  void coloursAndCallTips();
};

namespace {

// A settings entry under which the page adds the trace action and the debug panel, as
// editorLookAndDebugModeParts checks.
const char* const kDebugOn = "WASABI2=Kd3WqZ8rTmY2pLx6Hc";

// start() runs first, so the page exists when it is looked up. findChild gives nullptr if the
// window has no ScriptPage, and the helpers below use page without a check.
struct Session {
  explicit Session(TestHome& home) : app({home.home(), {}}, {&dialogs, &shell}) {
    app.start();
    page = app.window().findChild<ScriptPage*>();
  }
  FakeDialogs dialogs;
  FakeShell shell;
  DesktopApp app;
  ScriptPage* page = nullptr;
  MainWindow& w() { return app.window(); }
  RunController& c() { return app.controller(); }
  ScriptEditor& editor() { return page->editor(); }
  // Panel 0 carries compile errors and the breakpoint position.
  QString status() { return w().statusPanels().panel(0); }
  void trigger(const char* action) { w().actions()[action]->trigger(); }
};

// Matches actions by object name.
bool toolBarHas(QToolBar& bar, const char* name) {
  for (QAction* a : bar.actions())
    if (a->objectName() == QLatin1String(name)) return true;
  return false;
}

// The text of the modal dialog that `open` brings up, which is then closed.
QString textOfModalValueDialog(const std::function<void()>& open) {
  QString text;
  // Captures text by reference; open() blocks until the dialog closes, so the lambda runs while
  // text is alive.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<ValueDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    text = dialog->memo().toPlainText();
    // A double click on the memo closes the dialog.
    QTest::mouseDClick(dialog->memo().viewport(), Qt::LeftButton);
    if (dialog->isVisible()) dialog->reject();
  });
  open();
  return text;
}

// The window with the script page in front, as build/asan/screenshots/<name>.
void saveScreenshot(Session& s, const char* name) {
  // A fixed size with the page in front gives each picture the same layout, and processEvents lets
  // layout and painting finish before the grab. A failed QVERIFY here returns only from this
  // helper.
  s.w().resize(1100, 760);
  s.w().pages().setCurrentWidget(s.page);
  s.w().show();
  QApplication::processEvents();
  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  QVERIFY(s.w().grab().save(QStringLiteral(MIRABO_BINARY_DIR "/screenshots/%1.png").arg(name)));
}

}  // namespace

// Runs once without and once with the debug entry. The editor looks the same both ways: navy
// paper, cyan text, a 16-pixel fixed-pitch font, no wrapping, tabs, CRLF line ends and a
// horizontal scroll bar always shown, with the file's text kept as loaded. Only the trace action
// and the debug panel differ.
void ScriptPageTest::editorLookAndDebugModeParts() {
  for (const bool debug : {false, true}) {
    TestHome home;
    if (debug) home.settings({kDebugOn});
    home.script("a.pss", "SCRIPT a;\r\nBEGIN END.\r\n");
    Session s(home);
    ScriptEditor& e = s.editor();
    QCOMPARE(e.lexer()->paper(0), QColor(0, 0, 0x80));
    QCOMPARE(e.lexer()->color(0), QColor(0, 0xFF, 0xFF));
    QCOMPARE(QFontInfo(e.lexer()->defaultFont(0)).pixelSize(), 16);
    QVERIFY(QFontInfo(e.lexer()->defaultFont(0)).fixedPitch());
    QCOMPARE(e.wrapMode(), QsciScintilla::WrapNone);
    QVERIFY(e.indentationsUseTabs());
    QCOMPARE(e.eolMode(), QsciScintilla::EolWindows);
    QCOMPARE(e.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(e.text(), QStringLiteral("SCRIPT a;\r\nBEGIN END.\r\n"));
    QCOMPARE(toolBarHas(s.page->toolBar(), "TraceAction"), debug);
    QCOMPARE(s.page->debugPanel() != nullptr, debug);
    for (const char* name : {"OpenAction", "SaveAction", "CompileAction", "GoAction", "StepAction",
                             "ResetAction"})
      QVERIFY2(toolBarHas(s.page->toolBar(), name), name);
    QCOMPARE(s.w().actions()["StepAction"]->toolTip(), QStringLiteral("一行ステップ実行"));
    // Step and Run work without the debug panel as well.
    s.trigger("StepAction");
    QVERIFY(s.c().paused());
    s.trigger("GoAction");
    QVERIFY(!s.c().paused());
  }
}

// Opening other.pss makes it the only loaded script and decodes its Shift-JIS text, which is left
// unmodified. Saving to copy.pss writes bytes equal to utf8ToSjis of the source, including ① and
// the ideographic space. After 😀 and é, which CP932 lacks, are inserted, saving names both in a
// message, leaves the file as before and keeps the editor modified.
void ScriptPageTest::openAndSaveKeepBytesAndRefuseWhatShiftJisLacks() {
  TestHome home;
  home.script("a.pss", "SCRIPT a;\r\nBEGIN END.\r\n");
  const std::string original =
      "SCRIPT other;\r\n// 番組表のテスト　①\r\nVAR s;\r\nBEGIN\r\n\ts := 'ソ表';\r\nEND.\r\n";
  home.script("other.pss", original);
  Session s(home);
  const QString path = home.file("libs/other.pss");
  s.dialogs.fileAnswers << path;
  s.trigger("OpenAction");
  // The open dialog starts in the libs folder.
  QCOMPARE(s.dialogs.callsOf("open").value(0).caption, QStringLiteral("スクリプトを開く"));
  QCOMPARE(s.dialogs.callsOf("open").value(0).text, home.file("libs/"));
  QCOMPARE(s.c().scriptNames(), QStringList{"other"});
  QVERIFY(s.editor().text().contains(QStringLiteral("番組表のテスト")));
  QVERIFY(!s.editor().isModified());

  s.dialogs.fileAnswers << home.file("libs/copy.pss");
  s.trigger("SaveAction");
  QCOMPARE(s.dialogs.callsOf("save").value(0).caption, QStringLiteral("スクリプト保存"));
  QCOMPARE(s.dialogs.callsOf("save").value(0).text, path);  // preset with the file's name
  QCOMPARE(home.read("libs/copy.pss"), QByteArray::fromStdString(utf8ToSjis(original)));

  // An emoji and a character outside CP932: named, and nothing written.
  s.editor().insertAt(QStringLiteral("// 😀 é\r\n"), 1, 0);
  QVERIFY(s.editor().isModified());
  s.dialogs.fileAnswers << home.file("libs/copy.pss");
  s.trigger("SaveAction");
  const DialogCall warning = s.dialogs.callsOf("message").last();
  QVERIFY2(warning.text.contains(QStringLiteral("😀")) && warning.text.contains(QStringLiteral("é")),
           qPrintable(warning.text));
  QCOMPARE(home.read("libs/copy.pss"), QByteArray::fromStdString(utf8ToSjis(original)));
  QVERIFY(s.editor().isModified());
}

void ScriptPageTest::compileErrorSelectsTheFailingToken() {
  TestHome home;
  home.script("a.pss", "SCRIPT a;\r\nBEGIN END.\r\n");
  Session s(home);
  s.editor().setText(QStringLiteral("SCRIPT e;\r\n// 日本語のコメント行\r\nVAR x;\r\nBEGIN\r\n"
                                    "  x := (1;\r\nEND.\r\n"));
  s.trigger("CompileAction");
  QCOMPARE(s.editor().selectedText(), QStringLiteral(";"));
  int line = 0, index = 0, lineTo = 0, indexTo = 0;
  s.editor().getSelection(&line, &index, &lineTo, &indexTo);
  QCOMPARE(line, 4);
  const DialogCall box = s.dialogs.callsOf("message").last();
  QVERIFY2(box.text.contains(QStringLiteral("構文エラー")), qPrintable(box.text));
  QVERIFY(s.status().contains(QStringLiteral("構文エラー")));
  saveScreenshot(s, "script_page_compile_error");
  // The text is still the user's.
  QVERIFY(s.editor().text().contains(QStringLiteral("日本語のコメント行")));

  s.editor().setText(QStringLiteral("SCRIPT good;\r\nVAR x;\r\nBEGIN x := 1; END.\r\n"));
  s.trigger("CompileAction");
  QCOMPARE(s.c().scriptNames(), QStringList{"good"});
  QVERIFY(s.page->symbolList().count() > 0);
}

void ScriptPageTest::marginClicksSetBreakpointsOnlyWhereCodeIs() {
  TestHome home;
  home.script("a.pss",
              "SCRIPT a;\r\nVAR n;\r\nBEGIN\r\n  // comment\r\n  n := 1;\r\n  n := 2;\r\nEND.\r\n");
  Session s(home);
  ScriptEditor& e = s.editor();
  Q_EMIT e.marginLineClicked(4);
  // Lines 0 to 3 hold 9, 6, 5 and 12 characters, each with its line break.
  QCOMPARE(s.status(), QStringLiteral("40 @ 4 行"));
  QVERIFY(s.c().driver().IsBreakpoint(4));
  QVERIFY(e.breakpointShown(4));
  Q_EMIT e.marginLineClicked(3);
  QCOMPARE(s.status(), QStringLiteral("26 @ 3 行"));
  QVERIFY(!s.c().driver().IsBreakpoint(3));
  QVERIFY(!e.breakpointShown(3));
  Q_EMIT e.marginLineClicked(4);
  QVERIFY(!s.c().driver().IsBreakpoint(4));
  QVERIFY(!e.breakpointShown(4));
}

void ScriptPageTest::stepsBreakpointsAndTheViewsAgree() {
  TestHome home;
  home.settings({kDebugOn});
  home.script("a.pss",
              "SCRIPT a;\r\nVAR n;\r\nBEGIN\r\n  n := 1;\r\n  n := n + 1;\r\n  n := n + 1;\r\n"
              "  n := n + 1;\r\n  PACK(2: 'CH', 4: 1800000000, 7: 'Paused');\r\n  n := n + 1;\r\nEND.\r\n");
  Session s(home);
  // The store's count before any run; the PACK later adds one to it.
  const int programs = s.c().store().Count();
  DebugPanel* panel = s.page->debugPanel();
  QVERIFY(panel);
  int previous = -1;
  for (int step = 0; step < 3; ++step) {
    s.trigger("StepAction");
    QVERIFY(s.c().paused());
    const int line = s.editor().runLine();
    QVERIFY2(line > previous, qPrintable(QString::number(line)));
    QCOMPARE(line, s.c().driver().RunLine);
    QVERIFY(s.editor().markersAtLine(line) & (1u << ScriptEditor::kRunLineMarker));
    const int pc = s.c().driver().machine().PC;
    QCOMPARE(panel->codeList().currentIndex().row(), pc);
    // The first register entry begins with the PC padded to four places, for example "[  12]: ".
    QVERIFY(panel->registerList().item(0)->text().startsWith(QString::asprintf("[%4d]: ", pc)));
    previous = line;
  }
  // Paused: the window is unlocked, but Stop and Skip are off.
  QVERIFY(s.w().actions()["RoundAction"]->isEnabled());
  QVERIFY(!s.w().actions()["StopAction"]->isEnabled());
  QVERIFY(!s.w().actions()["SkipAction"]->isEnabled());
  QVERIFY(s.w().pages().isEnabled());

  // Reset removes the run line, which becomes -1.
  s.trigger("ResetAction");
  QCOMPARE(s.editor().runLine(), -1);
  Q_EMIT s.editor().marginLineClicked(6);
  QSignalSpy finished(&s.c(), &RunController::runFinished);
  s.trigger("GoAction");
  QCOMPARE(finished.count(), 1);
  QCOMPARE(finished.first().first().value<RunReport>().result, app::RunResult::Paused);
  QCOMPARE(s.editor().runLine(), 6);
  QCOMPARE(s.c().driver().GetVar("n"), std::string("3"));
  QVERIFY(s.w().actions()["CompileAction"]->isEnabled());
  // Past the line that stores a program, still paused: the list holds still.
  Q_EMIT s.editor().marginLineClicked(8);
  s.trigger("GoAction");
  QCOMPARE(s.editor().runLine(), 8);
  QCOMPARE(s.c().store().Count(), programs + 1);
  auto* list = s.w().findChild<QAbstractItemView*>(QStringLiteral("ListView"));
  QVERIFY(list);
  QCOMPARE(list->model()->rowCount(), programs);
  saveScreenshot(s, "script_page_paused");
  s.trigger("GoAction");
  QVERIFY(!s.c().paused());
  QCOMPARE(s.c().driver().GetVar("n"), std::string("5"));
  QCOMPARE(list->model()->rowCount(), programs + 1);
}

// The label shows the current template's name and the list its pieces, for example "*:<b>" and
// "x:</b>" for first. Each click on the label moves to the next template and wraps after the last.
void ScriptPageTest::templateLabelCyclesThroughTemplates() {
  TestHome home;
  home.settings({kDebugOn});
  home.script("a.pss",
              "SCRIPT a;\r\nfirst[]:-<b>${x}</b>\r\n-::\r\nsecond[]:-<i>${y}</i>\\*<u>${z}</u>\r\n"
              "-::\r\nVAR n;\r\nBEGIN n := 1; END.\r\n");
  Session s(home);
  DebugPanel* panel = s.page->debugPanel();
  QVERIFY(panel);
  const auto shows = [&](const QString& name, const QStringList& lines) {
    QCOMPARE(panel->templateLabel().text(), name);
    QStringList items;
    for (int i = 0; i < panel->templateList().count(); ++i) items << panel->templateList().item(i)->text();
    QCOMPARE(items, lines);
  };
  shows("first", {"*:<b>", "x:</b>"});
  QTest::mouseClick(&panel->templateLabel(), Qt::LeftButton);
  shows("second", {"*:<i>", "y:</i>", "*:<u>", "z:</u>"});
  QTest::mouseClick(&panel->templateLabel(), Qt::LeftButton);
  shows("first", {"*:<b>", "x:</b>"});
}

// After the run, the rows for x and z are searched by name, case-insensitively, rather than
// assumed, with list[3] declared between them. The value dialog for x shows four lines starting
// and ending with "ab", and z's dialog starts with "zed".
void ScriptPageTest::valueDialogShowsTheLinesVariable() {
  TestHome home;
  home.script("a.pss",
              "SCRIPT a;\r\nVAR x, list[3], z;\r\nBEGIN\r\n  x := 'ab';\r\n  list[1] := 'in';\r\n"
              "  z := 'zed';\r\nEND.\r\n");
  Session s(home);
  s.trigger("GoAction");
  QListWidget& vars = s.page->dumpPages().variableList();
  int xRow = -1, zRow = -1;
  for (int i = 0; i < vars.count(); ++i) {
    const QString t = vars.item(i)->text().trimmed();
    if (t.startsWith(QStringLiteral("x="), Qt::CaseInsensitive)) xRow = i;
    if (t.startsWith(QStringLiteral("z="), Qt::CaseInsensitive)) zRow = i;
  }
  QVERIFY(xRow >= 0 && zRow >= 0);
  QCOMPARE(textOfModalValueDialog([&] { s.page->showValue(xRow); }),
           QStringLiteral("ab\nYWI=\nYWJ=\nab"));
  const QString z = textOfModalValueDialog([&] { s.page->showValue(zRow); });
  QVERIFY2(z.startsWith(QStringLiteral("zed\n")), qPrintable(z));
}

// GET of the file URL leaves the page in slot 0. The HTML view shows it exactly as written, and
// the stripped view keeps only "Hello TV", dropping the tags and the script element's content.
void ScriptPageTest::htmlPagesShowSlotZeroAndItsText() {
  TestHome home;
  // The page arrives in "_" (slot 0) as a fetched page does.
  QFile page(home.file("page.html"));
  QVERIFY(page.open(QIODevice::WriteOnly));
  page.write("<html><body><p>Hello <b>TV</b></p><script>x</script></body></html>");
  page.close();
  home.script("a.pss", "SCRIPT a;\r\nBEGIN\r\n  GET('file://' + @APPFOLDER + 'page.html');\r\nEND.\r\n");
  Session s(home);
  s.trigger("GoAction");
  DumpPages& d = s.page->dumpPages();
  QCOMPARE(d.htmlText().toPlainText(),
           QStringLiteral("<html><body><p>Hello <b>TV</b></p><script>x</script></body></html>"));
  QCOMPARE(d.strippedText().toPlainText(), QStringLiteral("Hello TV"));
}

// With unsaved edits, both a switch and a drop-down pick ask first. Cancel keeps the script, the
// text and the modified state, and puts the drop-down back on entry 0. A round leaves the editor
// alone. No (破棄) loads the chosen script's source unmodified, and a later switch with no edits
// asks nothing.
void ScriptPageTest::changingScriptsAsksAboutUnsavedEdits() {
  TestHome home;
  home.script("1.pss", "SCRIPT first;\r\nBEGIN END.\r\n");
  home.script("2.pss", "SCRIPT second;\r\nBEGIN END.\r\n");
  Session s(home);
  QCOMPARE(s.c().currentName(), QStringLiteral("first"));
  s.editor().insertAt(QStringLiteral("// mine\r\n"), 1, 0);
  const QString edited = s.editor().text();

  // キャンセル: nothing changes.
  s.dialogs.messageAnswers << MessageResult::Cancel;
  s.trigger("SwitchAction");
  QCOMPARE(s.dialogs.callsOf("message").size(), 1);
  QCOMPARE(s.c().currentName(), QStringLiteral("first"));
  QCOMPARE(s.editor().text(), edited);
  QVERIFY(s.editor().isModified());
  s.dialogs.messageAnswers << MessageResult::Cancel;
  // Sets the index and then emits activated, as a user pick does both.
  s.w().scriptBox().setCurrentIndex(1);
  Q_EMIT s.w().scriptBox().activated(1);
  QCOMPARE(s.w().scriptBox().currentIndex(), 0);
  QCOMPARE(s.editor().text(), edited);

  // A round never replaces the edits.
  s.trigger("RoundAction");
  QCOMPARE(s.editor().text(), edited);
  QVERIFY(s.editor().isModified());

  // 破棄: the other script's source replaces them.
  s.dialogs.messageAnswers << MessageResult::No;
  // Answering No reloads "first", since entry 0 is the one chosen.
  s.w().scriptBox().setCurrentIndex(0);
  Q_EMIT s.w().scriptBox().activated(0);
  QCOMPARE(s.c().currentName(), QStringLiteral("first"));
  QCOMPARE(s.editor().text(), QStringLiteral("SCRIPT first;\r\nBEGIN END.\r\n"));
  QVERIFY(!s.editor().isModified());
  // Unmodified: no question.
  const int asked = static_cast<int>(s.dialogs.callsOf("message").size());
  s.trigger("SwitchAction");
  QCOMPARE(s.c().currentName(), QStringLiteral("second"));
  QCOMPARE(static_cast<int>(s.dialogs.callsOf("message").size()), asked);
}

// Sets a text with a line comment, a two-line block comment, a doubled quote and both string
// kinds, then styles it all at once with SCI_COLOURISE.
void ScriptPageTest::coloursAndCallTips() {
  TestHome home;
  home.script("a.pss", "SCRIPT a;\r\nBEGIN END.\r\n");
  Session s(home);
  ScriptEditor& e = s.editor();
  const QString text = QStringLiteral(
      "SCRIPT a; // 番組\r\nVAR t;\r\n(* two\r\nlines *) BEGIN\r\n"
      "  t := SUBSTR('it''s', 1, 2) + \"x\";\r\nEND.\r\n");
  e.setText(text);
  e.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  // The style at the first byte of each piece (the buffer is UTF-8).
  const auto styleOf = [&](const QString& piece, int from = 0) {
    // Scintilla positions count UTF-8 bytes, so the QString prefix is encoded before measuring.
    // "番組" starts at byte 13, and every later piece lies 4 bytes past its character index, since
    // its two characters take 3 bytes each.
    const int at = static_cast<int>(text.left(text.indexOf(piece, from)).toUtf8().size());
    return static_cast<int>(e.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, at));
  };
  QCOMPARE(styleOf("SCRIPT"), int(ScriptLexer::Keyword));
  QCOMPARE(styleOf("a;"), int(ScriptLexer::Default));
  QCOMPARE(styleOf("番組"), int(ScriptLexer::LineComment));
  QCOMPARE(styleOf("lines"), int(ScriptLexer::BlockComment));
  QCOMPARE(styleOf("BEGIN"), int(ScriptLexer::Keyword));
  QCOMPARE(styleOf("SUBSTR"), int(ScriptLexer::Builtin));
  QCOMPARE(styleOf("s', 1"), int(ScriptLexer::SingleString));  // after the doubled quote
  QCOMPARE(styleOf("1, 2"), int(ScriptLexer::Number));
  QCOMPARE(styleOf("x\""), int(ScriptLexer::DoubleString));

  // The reference's call forms, and "(" after a built-in shows them.
  QCOMPARE(CallTips::builtIn().tipFor(QStringLiteral("substr")), QStringLiteral("SUBSTR(s, pos, n)"));
  QCOMPARE(CallTips::builtIn().tipFor(QStringLiteral("LOWER")), QStringLiteral("LOWER(s)"));
  QVERIFY(CallTips::builtIn().tipFor(QStringLiteral("nosuch")).isEmpty());
  e.setText(QStringLiteral("  x := substr"));
  // Column 13 is the end of "  x := substr", so "(" is typed straight after the built-in's name,
  // and the ")" that follows closes the tip.
  e.setCursorPosition(0, 13);
  e.setFocus();
  QTest::keyClicks(&e, QStringLiteral("("));
  QVERIFY(e.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
  QTest::keyClicks(&e, QStringLiteral(")"));
  QVERIFY(!e.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE));
}

QTEST_MAIN(ScriptPageTest)
#include "script_page_test.moc"
