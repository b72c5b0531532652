// The week grid after a round of the demo library over its generated site
// (file:// pages), at a fixed clock in the site's week: the evening hours
// with the keyword marks of the demo's keyword file, one cell chosen and
// its programs in the name list. Saves the picture for the README (also to
// MIRABO_SCREENSHOT_DIR when set).

#include <QListWidget>
#include <QtTest>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "app/gui/week/channel_tabs.h"
#include "app/gui/week/week_area.h"
#include "app/gui/week/week_grid.h"
#include "app/gui/week/week_model.h"
#include "support/demo_round.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

class WeekGridDemoTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void gridAfterTheDemoRound();
};

void WeekGridDemoTest::gridAfterTheDemoRound() {
  if (!DemoRound::available()) QSKIP("no python3");
  DemoRound demo({1200, 1000}, {150, 800});
  QVERIFY(demo.made());
  DesktopApp& app = demo.app();
  const std::uint32_t now = demo.now();
  QVERIFY(demo.dialogs.calls.isEmpty());

  auto* week = app.window().findChild<WeekArea*>(QStringLiteral("WeekArea"));
  QVERIFY(week);
  QCOMPARE(week->model().columnCount(), 7);
  QCOMPARE(week->tabs().count(), int(app.controller().store().Channels().size()) + 2);
  // The evening of the clock's day, chosen: its programs beside the grid.
  const QModelIndex evening = week->model().indexOf(now + 2 * 3600);
  week->grid().setCurrentIndex(evening);
  QVERIFY(week->nameList().count() > 0);
  week->grid().scrollTo(week->model().indexOf(now), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  const QPixmap shot = week->grab();
  QVERIFY(shot.save(MIRABO_BINARY_DIR "/screenshots/week_grid_demo.png"));
  if (const QString out = qEnvironmentVariable("MIRABO_SCREENSHOT_DIR"); !out.isEmpty())
    QVERIFY(shot.save(out + "/week_grid.png"));
}

QTEST_MAIN(WeekGridDemoTest)
#include "week_grid_demo_test.moc"
