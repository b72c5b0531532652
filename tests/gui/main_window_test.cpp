// The main window on a temporary home, at idle.

#include <QComboBox>
#include <QTabWidget>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "app/gui/main/status_panels.h"
#include "support/fake_services.h"
#include "support/test_home.h"

using namespace mirabo::gui;
using namespace mirabo::gui::testing;

class MainWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void idleWindowOnAFreshHome();
};

// The tool bar's captions left to right; a combo box is shown as [name].
static QStringList toolBarCaptions(MainWindow& w) {
  QStringList out;
  auto* bar = w.findChild<QToolBar*>(QStringLiteral("MainBar"));
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) continue;
    // A widget standing for an action is captioned by its object name in brackets if it is a combo
    // box, otherwise by its text property, as for the label before the script list.
    if (QWidget* widget = bar->widgetForAction(a); widget && qobject_cast<QWidgetAction*>(a)) {
      out << (widget->inherits("QComboBox") ? "[" + widget->objectName() + "]"
                                            : widget->property("text").toString());
      continue;
    }
    out << a->text();
  }
  return out;
}

void MainWindowTest::idleWindowOnAFreshHome() {
  TestHome home;
  // The script declares the name alpha and no channels, which the title, the script box and the
  // disabled setup action below all follow from.
  home.script("a.pss", "SCRIPT alpha;\r\nBEGIN END.\r\n");
  FakeDialogs dialogs;
  FakeShell shell;
  DesktopApp app({home.home(), {}}, {&dialogs, &shell});
  app.start();
  MainWindow& w = app.window();

  QCOMPARE(w.windowTitle(), captionPrefix() + " - [ alpha ]");
  QVERIFY(captionPrefix().startsWith("Mirabo(v."));
  QCOMPARE(captionPrefix().count('.'), 3);  // "(v.1.2.3)": the version without its last part
  QCOMPARE(toolBarCaptions(w),
           (QStringList{"終了", "隠す", "[TabType]", "番組取得", "中止", "スキップ", "スクリプト：",
                        "[PssList]", "実行", "設定", "ヘルプ"}));
  // With no round running, stopping and skipping are disabled.
  for (const char* name : {"StopAction", "SkipAction"}) QVERIFY(!w.actions()[name]->isEnabled());
  for (const char* name : {"RoundAction", "ExecBtn", "AppEnd", "SwitchAction"})
    QVERIFY(w.actions()[name]->isEnabled());
  QVERIFY(!w.actions()["SetupAction"]->isEnabled());  // alpha declares no channels
  // The program count is zero, padded to four places.
  QCOMPARE(w.statusPanels().panel(3), QStringLiteral("   0 番組"));
  QCOMPARE(w.scriptBox().currentText(), QStringLiteral("alpha"));
  QCOMPARE(w.pages().tabText(0), QStringLiteral("データログ"));
  QCOMPARE(w.pages().tabText(1), QStringLiteral("スクリプト"));
  // Starting the window on a fresh home must not show any dialog.
  QVERIFY(dialogs.calls.isEmpty());
  // The grab is saved under the build folder as the idle screenshot; the test fails if it cannot
  // be written.
  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  QVERIFY(w.grab().save(MIRABO_BINARY_DIR "/screenshots/main_window_idle.png"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
