// The whole window after a round of the demo library over its generated
// site (file:// pages), at a fixed clock in the site's week: the list shows
// the round's programs sorted by mark with the keyword marks of the demo's
// keyword file. Saves the list for the README.

#include <QtTest>

#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "app/gui/programs/program_area.h"
#include "app/gui/programs/program_model.h"
#include "support/demo_round.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

class ProgramListDemoTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void listAfterTheDemoRound();
};

void ProgramListDemoTest::listAfterTheDemoRound() {
  if (!DemoRound::available()) QSKIP("no python3");
  // The list takes most of the page, so the picture shows more rows.
  DemoRound demo({1100, 1000}, {800, 100});
  QVERIFY(demo.made());
  DesktopApp& app = demo.app();
  app.controller().resetSort();
  QVERIFY(demo.dialogs.calls.isEmpty());

  auto* area = app.window().findChild<ProgramArea*>(QStringLiteral("ProgramArea"));
  QVERIFY(area);
  const int rows = area->model().rowCount();
  QCOMPARE(rows, app.controller().store().Count());
  QVERIFY(rows > 500);
  // Sorted by mark: the keyword hits come first, the first row selected.
  QVERIFY(!area->model().data(area->model().index(0, 0), Qt::DisplayRole).toString().isEmpty());
  QVERIFY(app.controller().store().Record(0).Selected);

  // The picture starts a few rows before the marks change from ◆ to the rest.
  const TDataList& store = app.controller().store();
  int firstOther = 0;
  while (firstOther < rows && store.Record(firstOther).Mark == kMarkCheck) ++firstOther;
  app.controller().programActions().selectProgram(std::max(0, firstOther - 4));
  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  QVERIFY(area->grab().save(MIRABO_BINARY_DIR "/screenshots/program_list_demo.png"));
}

QTEST_MAIN(ProgramListDemoTest)
#include "program_list_demo_test.moc"
