// Script runs through the window: rounds with Stop, errors, switching
// scripts, closing during a run.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "app/gui/main/status_panels.h"
#include "app/gui/main/tray_icon.h"
#include "common/datetime.h"
#include "common/jtext.h"
#include "support/fake_services.h"
#include "support/test_home.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

// Each case builds its own home folder and app and drives the runs through the window's actions.
class RunsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void stopInTheSecondScriptEndsTheRound();
  void runtimeErrorShowsOneMessageAndUnlocks();
  void brokenLibraryScriptIsNamedAndTheOthersRun();
  void unreadableLibraryFolderIsSaid();
  void switchWrapsAndChannelsDecideSetup();
  void closeDuringARunClosesAfterItReturns();
  void channelMapNamesTheStationAndItsBadLines();
  void roundWarningsGoToTheStatusBar();
};

namespace {

// A script that stores one program titled `title` at 20:00 on 14 Dec 2026,
// then, when `spin`, loops until stopped.
std::string packing(const char* name, const char* title, bool spin = false) {
  // PACK's field 4 gets the start as wall-clock seconds for 20:00 on 14 Dec 2026. VAR i is
  // declared either way, and the spin version adds a WHILE 1 loop that does not end by itself.
  const auto start = std::to_string(wallSeconds(2026, 12, 14, 20, 0, 0));
  return std::string("SCRIPT ") + name + ";\r\nVAR i;\r\nBEGIN\r\n  PACK(2: 'CH', 4: " + start +
         ", 7: '" + title + "');\r\n" + (spin ? "  WHILE 1 DO i := i + 1;\r\n" : "") + "END.\r\n";
}

// start() runs in the constructor, so script loading and any startup messages reach the fake
// dialogs before a case looks at them. The fakes are declared before app, so app is destroyed
// first and never outlives them.
struct Session {
  explicit Session(TestHome& home) : app({home.home(), {}}, {&dialogs, &shell}) { app.start(); }
  FakeDialogs dialogs;
  FakeShell shell;
  DesktopApp app;
  MainWindow& w() { return app.window(); }
  RunController& c() { return app.controller(); }
};

// Defines the idle state: the five actions, the pages and the script box enabled, with Stop and
// Skip off.
bool everyIdleActionEnabled(MainWindow& w) {
  for (const char* name : {"RoundAction", "ExecBtn", "AppEnd", "SwitchAction", "HideAction"})
    if (!w.actions()[name]->isEnabled()) return false;
  return !w.actions()["StopAction"]->isEnabled() && !w.actions()["SkipAction"]->isEnabled() &&
         w.pages().isEnabled() && w.scriptBox().isEnabled();
}

}  // namespace

// scriptChanged lists each script as it starts. In "second", which spins, a timer checks that the
// window is locked and the log not yet written, then triggers Stop. The round ends there: "third"
// never runs, the result is Stopped, the two stored programs are written to the log at the end,
// and the count panel shows "   2 番組".
void RunsTest::stopInTheSecondScriptEndsTheRound() {
  TestHome home;
  home.script("1.pss", packing("first", "One"));
  home.script("2.pss", packing("second", "Two", true));
  home.script("3.pss", packing("third", "Three"));
  Session s(home);
  QStringList ran;
  bool logDuringRun = false;
  bool lockedInSecond = false;
  connect(&s.c(), &RunController::scriptChanged, this, [&](const QString& name) {
    ran << name;
    if (name != "second") return;
    // Stop as the user would: through the action, while the script spins.
    QTimer::singleShot(50, this, [&] {
      lockedInSecond = !s.w().actions()["RoundAction"]->isEnabled() &&
                       s.w().actions()["StopAction"]->isEnabled();
      logDuringRun = QFile::exists(home.file("Log/TVLog.dat"));
      s.w().actions()["StopAction"]->trigger();
    });
  });
  QSignalSpy finished(&s.c(), &RunController::runFinished);
  s.w().actions()["RoundAction"]->trigger();
  QCOMPARE(finished.count(), 1);
  QCOMPARE(finished[0][0].value<RunReport>().result, app::RunResult::Stopped);
  QCOMPARE(ran, (QStringList{"first", "second"}));
  QVERIFY(lockedInSecond);
  QVERIFY(!logDuringRun);
  QCOMPARE(s.w().statusPanels().panel(0), QStringLiteral("中断しました"));
  QVERIFY(everyIdleActionEnabled(s.w()));
  QVERIFY(!s.app.tray().animating());
  QCOMPARE(s.c().store().Count(), 2);
  QVERIFY(QFile::exists(home.file("Log/TVLog.dat")));
  QVERIFY(!s.c().store().Modified);  // written at the end of the run, nothing left to write
  QCOMPARE(s.w().statusPanels().panel(3), QStringLiteral("   2 番組"));
}

// Negating the string ' - ' fails at run time. It gives one message with the error, after which
// the window is unlocked, the tray animation stopped and its frame −1.
void RunsTest::runtimeErrorShowsOneMessageAndUnlocks() {
  TestHome home;
  home.script("e.pss", "SCRIPT e;\r\nVAR a, b;\r\nBEGIN a := ' - '; b := -a; END.\r\n");
  Session s(home);
  QSignalSpy started(&s.c(), &RunController::runStarted);
  s.w().actions()["ExecBtn"]->trigger();
  QCOMPARE(started.count(), 1);
  QCOMPARE(s.dialogs.callsOf("message").size(), 1);
  QCOMPARE(s.dialogs.calls[0].text, QStringLiteral("'-' は整数ではありません"));
  QVERIFY(everyIdleActionEnabled(s.w()));
  QVERIFY(!s.c().locked());
  QVERIFY(!s.app.tray().animating());
  QCOMPARE(s.app.tray().frame(), -1);
}

// The syntax error in 2.pss is reported once at start and names the file; the failing third line
// is given as 2行目, counting from 0. The other two scripts load, and a round stores one program
// from each.
void RunsTest::brokenLibraryScriptIsNamedAndTheOthersRun() {
  TestHome home;
  home.script("1.pss", packing("first", "One"));
  home.script("2.pss", "SCRIPT broken;\r\nBEGIN\r\n  x := (1;\r\nEND.\r\n");
  home.script("3.pss", packing("third", "Three"));
  Session s(home);
  QCOMPARE(s.dialogs.calls.size(), 1);
  const QString text = s.dialogs.calls[0].text;
  QVERIFY2(text.contains("2.pss") && text.contains("構文エラー") && text.contains("2行目"),
           qPrintable(text));
  QCOMPARE(s.c().scriptNames(), (QStringList{"first", "third"}));
  QCOMPARE(s.w().scriptBox().count(), 2);
  s.w().actions()["RoundAction"]->trigger();
  QCOMPARE(s.c().store().Count(), 2);
}

// libs is replaced by a plain file. The result is one message with the prefix and the path, and no
// scripts loaded.
void RunsTest::unreadableLibraryFolderIsSaid() {
  TestHome home;
  QDir(home.path()).rmdir("libs");
  QFile libs(home.file("libs"));
  QVERIFY(libs.open(QIODevice::WriteOnly));
  libs.close();
  Session s(home);
  QCOMPARE(s.dialogs.callsOf("message").size(), 1);
  QVERIFY2(s.dialogs.calls[0].text.startsWith("スクリプトのフォルダを読めません: "),
           qPrintable(s.dialogs.calls[0].text));
  QVERIFY(s.c().scriptNames().isEmpty());
}

// Switch cycles through a, b and c and wraps back to a. Setup is enabled only while the current
// script declares CHANNELS. b has none, so %CHANNEL% adds nothing and got is "x".
void RunsTest::switchWrapsAndChannelsDecideSetup() {
  TestHome home;
  home.script("1.pss", "SCRIPT a;\r\nCONST CHANNELS = 'a.txt';\r\nVAR got;\r\nBEGIN got := %CHANNEL%; END.\r\n");
  home.script("2.pss", "SCRIPT b;\r\nVAR got;\r\nBEGIN got := 'x' + %CHANNEL%; END.\r\n");
  home.script("3.pss", "SCRIPT c;\r\nBEGIN END.\r\n");
  Session s(home);
  QAction* sw = s.w().actions()["SwitchAction"];
  QAction* setup = s.w().actions()["SetupAction"];
  QVERIFY(setup->isEnabled());  // a declares its channels
  QStringList seen{s.c().currentName()};
  for (int i = 0; i < 3; ++i) {
    sw->trigger();
    seen << s.c().currentName();
  }
  QCOMPARE(seen, (QStringList{"a", "b", "c", "a"}));
  QCOMPARE(s.w().scriptBox().currentIndex(), 0);
  QVERIFY(s.w().windowTitle().endsWith(" - [ a ]"));
  sw->trigger();  // b: no channels
  QVERIFY(!setup->isEnabled());
  s.w().actions()["ExecBtn"]->trigger();
  QCOMPARE(s.c().driver().GetVar("got"), std::string("x"));
  // Emits activated as the drop-down does when the user picks an entry.
  s.w().scriptBox().activated(0);  // back to a through the drop-down
  QVERIFY(setup->isEnabled());
}

// execute starts from a timer inside QTRY's event loop. The first close during the run leaves the
// window visible and locked, and the second adds nothing. The window closes once, after the
// spinning run returns, with its program stored and the log written.
void RunsTest::closeDuringARunClosesAfterItReturns() {
  TestHome home;
  home.script("s.pss", packing("spin", "Spin", true));
  Session s(home);
  QSignalSpy closed(&s.w(), &MainWindow::closed);
  bool visibleAfterClose = false;
  QTimer::singleShot(0, &s.c(), &RunController::execute);
  QTimer::singleShot(100, this, [&] {
    s.w().close();
    visibleAfterClose = s.w().isVisible() && s.c().locked();
    s.w().close();  // twice: still one close, no second stop
  });
  // Waits up to 20 seconds for the run to end and the window to close.
  QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 20000);
  QVERIFY(visibleAfterClose);
  QVERIFY(!s.c().locked());
  QVERIFY(!s.w().isVisible());
  QCOMPARE(s.c().store().Count(), 1);
  QVERIFY(QFile::exists(home.file("Log/TVLog.dat")));
}

// Channels.map: the reservation names the mapped station, and the bad line
// is in the status bar from the start, not in a message box.
void RunsTest::channelMapNamesTheStationAndItsBadLines() {
  TestHome home;
  home.script("1.pss", packing("first", "One"));
  QDir().mkpath(home.file("Log"));
  QFile map(home.file("Log/Channels.map"));
  QVERIFY(map.open(QIODevice::WriteOnly));
  map.write(QByteArray::fromStdString(sj("CH,ch.tv.jp,,みらぼ局\r\nおかしな行\r\n")));
  map.close();
  Session s(home);
  QVERIFY(s.dialogs.calls.isEmpty());
  const QString problem = home.file("Log/Channels.map") + " line 2: no XMLTV id for おかしな行";
  QCOMPARE(s.w().statusPanels().panel(StatusPanels::kNotesPanel), problem);
  s.w().actions()["RoundAction"]->trigger();
  QCOMPARE(s.c().store().Count(), 1);
  s.c().store().SetSelected(0, true);
  s.c().programActions().record();  // as the list's and the grid's 番組予約 do
  QCOMPARE(s.shell.opened.size(), 1);
  QVERIFY(home.read("Log/mirabo0.tvpi").contains(QByteArray::fromStdString(sj("station: みらぼ局\r\n"))));
  QCOMPARE(s.w().statusPanels().panel(StatusPanels::kNotesPanel), problem);
  QVERIFY(s.dialogs.calls.isEmpty());
}

// The window's round is judged as mirabo-cli's: against the last round's
// record, warnings in the status bar (not a message box), the record kept.
void RunsTest::roundWarningsGoToTheStatusBar() {
  TestHome home;
  home.script("1.pss", packing("first", "One"));
  home.script("2.pss", "SCRIPT empty;\r\nBEGIN\r\nEND.\r\n");
  QDir().mkpath(home.file("Log"));
  QFile record(home.file("Log/RoundHealth.dat"));
  QVERIFY(record.open(QIODevice::WriteOnly));
  record.write("first,5,BS,CH\r\nempty,3,CH\r\n");
  record.close();
  Session s(home);
  // The size is set before the screenshot below so the status panels have room.
  s.w().resize(900, 600);
  s.w().actions()["RoundAction"]->trigger();
  QCOMPARE(s.c().store().Count(), 1);
  const QStringList warnings{
      "警告: first: 保存した番組は 1 件で、前回の 5 件の半分未満です",
      "警告: first: 前回からなくなったチャンネル: BS",
      "警告: empty: 番組を1件も保存しませんでした（前回 3 件）"};
  QLabel* notes = s.w().statusPanels().findChild<QLabel*>(QStringLiteral("StatusPanel2"));
  QVERIFY(notes);
  QCOMPARE(notes->text(), warnings[0] + "  (+2)");
  QCOMPARE(notes->toolTip(), warnings.join('\n'));
  QVERIFY(s.dialogs.calls.isEmpty());
  QVERIFY(everyIdleActionEnabled(s.w()));
  // The empty run keeps the last good one as the measure.
  QCOMPARE(home.read("Log/RoundHealth.dat"), QByteArray("empty,3,CH\r\nfirst,1,CH\r\n"));
  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  QVERIFY(s.w().grab().save(MIRABO_BINARY_DIR "/screenshots/round_warnings.png"));

  // A script's text replaces the notes and their tool tip.
  s.c().showStatus(2, QStringLiteral("取得中"));
  QCOMPARE(notes->toolTip(), QString());
}

QTEST_MAIN(RunsTest)
#include "runs_test.moc"
