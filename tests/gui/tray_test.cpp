// The tray icon during runs, and the fallback where the desktop has no tray
// (the offscreen platform has none): the window never hides itself away.

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "app/gui/main/tray_icon.h"
#include "support/fake_services.h"
#include "support/test_home.h"

using namespace mirabo::gui;
using namespace mirabo::gui::testing;

class TrayTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void animatesDuringARunAndIgnoresASecondRun();
  void withoutATrayTheWindowStaysReachable();
};

void TrayTest::animatesDuringARunAndIgnoresASecondRun() {
  TestHome home;
  home.script("s.pss", "SCRIPT s;\r\nVAR i;\r\nBEGIN WHILE 1 DO i := i + 1; END.\r\n");
  FakeDialogs dialogs;
  FakeShell shell;
  DesktopApp app({home.home(), {}}, {&dialogs, &shell});
  app.start();
  QSignalSpy started(&app.controller(), &RunController::runStarted);
  QList<int> frames;
  // Inside the run (events are pumped by the script machine): wait for the
  // animation to move on, try to start a second run the ways a user could,
  // then stop.
  QTimer::singleShot(0, this, [&] {
    struct StopAtEnd {  // also when a check below fails, so the run ends
      RunController& c;
      ~StopAtEnd() { c.stop(); }
    } stopAtEnd{app.controller()};
    QTRY_VERIFY_WITH_TIMEOUT(app.tray().frame() >= 2, 20000);
    frames << app.tray().frame();
    app.executeCommand("RUN");
    app.window().actions()["ExecBtn"]->trigger();  // disabled: does nothing
    QTimer::singleShot(0, &app.controller(), &RunController::round);
    QTest::qWait(50);
  });
  app.controller().execute();
  QCOMPARE(started.count(), 1);
  QVERIFY(frames.value(0) >= 2);
  QVERIFY(!app.tray().animating());
  QCOMPARE(app.tray().frame(), -1);
  QCOMPARE(app.tray().icon().toolTip(), QStringLiteral("Mirabo"));
}

void TrayTest::withoutATrayTheWindowStaysReachable() {
  TestHome home;
  home.script("a.pss", "SCRIPT a;\r\nBEGIN END.\r\n");
  home.settings({"STARTINTRAY=1"});
  FakeDialogs dialogs;
  FakeShell shell;
  DesktopApp app({home.home(), {}}, {&dialogs, &shell});
  app.start();
  QVERIFY(!app.tray().available());
  MainWindow& w = app.window();
  QVERIFY(w.isVisible());  // "start in tray" without a tray: a normal window
  w.actions()["HideAction"]->trigger();
  QVERIFY(w.isVisible());
  QVERIFY(w.isMinimized());
  app.executeCommand("show");
  QVERIFY(w.isVisible());
  QVERIFY(!w.isMinimized());
}

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
