// The window on the demo home after a round over the demo listing site: the
// picture in the README is this test's screenshot. Set
// MIRABO_SCREENSHOT_DIR to write it there too (docs/ for the README).

#include <QDir>
#include <QProcess>
#include <QtTest>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "app/gui/main/status_panels.h"
#include "support/fake_services.h"

using namespace mirabo::gui;
using namespace mirabo::gui::testing;

class DemoWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void roundOverTheDemoSite();
};

namespace {

// Copies every entry of from into to, descending into folders; it stops with false at the first
// file or folder that fails, and QFile::copy fails when the target already exists.
bool copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& fi : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    const QString target = to + "/" + fi.fileName();
    if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
      return false;
  }
  return true;
}

}  // namespace

void DemoWindowTest::roundOverTheDemoSite() {
  QTemporaryDir dir;
  const QString home = dir.path() + "/";
  QVERIFY(copyTree(MIRABO_SOURCE_DIR "/examples/home", dir.path()));
  const int made = QProcess::execute("python3", {MIRABO_SOURCE_DIR "/examples/make_site.py",
                                                 home + "site", "2026-12-14"});
  // A negative result means python3 could not be started or crashed, so the test is skipped; any
  // other nonzero exit code fails it.
  if (made < 0) QSKIP("no python3");
  QCOMPARE(made, 0);
  FakeDialogs dialogs;
  FakeShell shell;
  DesktopApp app({home.toStdString(), {}}, {&dialogs, &shell});
  app.start();
  MainWindow& w = app.window();
  w.resize(1100, 720);
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // The checks right after the trigger expect the round to have finished by then: the controller
  // unlocked, no dialog asked, and over a hundred programs stored.
  w.actions()["RoundAction"]->trigger();
  QVERIFY(!app.controller().locked());
  QVERIFY(dialogs.calls.isEmpty());
  const int count = app.controller().store().Count();
  QVERIFY(count > 100);
  // The count is right-aligned in four places and followed by a space before the word for
  // programs.
  QCOMPARE(w.statusPanels().panel(3), QString::asprintf("%4d ", count) + QStringLiteral("番組"));
  const QImage shot = w.grab().toImage();
  // The screenshot is always written under the build folder; the environment variable only adds a
  // second copy.
  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  QVERIFY(shot.save(MIRABO_BINARY_DIR "/screenshots/main-window.png"));
  if (const QString out = qEnvironmentVariable("MIRABO_SCREENSHOT_DIR"); !out.isEmpty())
    QVERIFY(shot.save(out + "/main-window.png"));
}

QTEST_MAIN(DemoWindowTest)
#include "demo_window_test.moc"
