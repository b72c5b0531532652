// The week grid, its channel tabs, program-name list and pop-up, and the
// channel and keyword dialogs, on stores filled by the test at a fixed
// clock (Friday 2024-05-03 12:00). Dialog pictures go to screenshots/.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "app/gui/bridge/colors.h"
#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/keywords/channel_dialogs.h"
#include "app/gui/keywords/keyword_dialog.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "app/gui/programs/program_area.h"
#include "app/gui/programs/program_list_view.h"
#include "app/gui/programs/program_model.h"
#include "app/gui/week/channel_tabs.h"
#include "app/gui/week/week_area.h"
#include "app/gui/week/week_grid.h"
#include "app/gui/week/week_model.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "support/parts_fixture.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

namespace {

// One program for the fixture to add. The channel and title are given as UTF-8 and passed through
// sj before they reach the store.
struct Show {
  const char* channel;  // UTF-8
  std::uint32_t start;
  const char* title;    // UTF-8
  // Programs without a mark get kMarkNone. The keyword and store tests give them ★, ◆ or ■ when
  // that case is what they check.
  std::uint8_t mark = kMarkNone;
};

// Grabs the widget as painted into screenshots/ under the build directory, creating the folder
// first. A failed save fails the test, but QVERIFY inside this void helper only returns from the
// helper, so the calling test goes on.
void saveShot(QWidget& w, const char* name) {
  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  QVERIFY(w.grab().save(QStringLiteral(MIRABO_BINARY_DIR "/screenshots/") + name));
}

// The list above the week area, as the main window places them.
struct GridFixture : PartsFixture {
  // The program list, built first, so the layout puts it above the week area.
  ProgramArea* list = nullptr;
  WeekArea* week = nullptr;
  // The last text seen on each status panel, keyed by panel number. Panel 3 holds the program
  // count and panel 0 the day-range notice.
  QMap<int, QString> status;

  // The engine's data is loaded before the areas are built, and the tab-style box is filled before
  // WeekArea reads it. The week area gets stretch 1, so it takes the height the list does not use.
  GridFixture() {
    controller.engine().loadData();
    // The three tab styles: multi-row tabs, one-row tabs and hidden. Index 2 is what
    // channelTabsFilterTheGrid picks to hide the tabs.
    tabStyle.addItems({QStringLiteral("マルチタブ"), QStringLiteral("１行タブ"), QStringLiteral("非表示")});
    list = new ProgramArea(parts, &window);
    week = new WeekArea(parts, &window);
    connectKeywordDialog(parts);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    layout->addWidget(week, 1);
    // Keeps the latest text per panel, so a test can read a count after the change that set it.
    QObject::connect(&controller, &RunController::statusChanged,
                     [this](int panel, const QString& text) { status[panel] = text; });
    show({1000, 900});
  }
  WeekGrid& grid() { return week->grid(); }
  WeekModel& model() { return week->model(); }
  ChannelTabs& tabs() { return week->tabs(); }
  // Every added program is on ChannelNo 1 and lasts half an hour (End = Start + 1800). Only the
  // channel name tells programs apart for the tabs and filters.
  void add(std::initializer_list<Show> shows) {
    for (const Show& s : shows) {
      TDataInfo p;
      p.ChannelNo = 1;
      p.Channel = sj(s.channel);
      p.Start = s.start;
      p.End = s.start + 1800;
      p.Title = sj(s.title);
      p.Mark = s.mark;
      store().Add(p);
    }
  }
  // Adds a keyword with Target 1. With recording false, a matching program gets ★. With recording
  // true, it gets ◆, as popupMenuByMarks and cellColoursByMarksAndTime show.
  void keyword(const char* word, bool recording) {
    TKeyword k;
    k.Target = 1;
    k.Recording = recording;
    k.Keyword = sj(word);
    store().Keywords.AddEntry(k);
  }
  // The cell holding the given time. It is invalid when that time lies outside the days the model
  // shows.
  QModelIndex cell(std::uint32_t start) { return model().indexOf(start); }
  void choose(const QModelIndex& index) { grid().setCurrentIndex(index); }
  // A pixel of the grid as painted, offset from the cell's top-left.
  QColor pixel(const QModelIndex& index, QPoint offset) {
    grid().scrollTo(index);
    const QRect r = grid().visualRect(index);
    return grid().viewport()->grab().toImage().pixelColor(r.topLeft() + offset);
  }
  // Scrolls the same way pixel() does, so a rect taken here still fits the offsets passed to
  // pixel() later.
  QRect rect(const QModelIndex& index) {
    grid().scrollTo(index);
    return grid().visualRect(index);
  }
  QStringList nameListTexts() {
    QStringList t;
    for (int i = 0; i < week->nameList().count(); ++i) t << week->nameList().item(i)->text();
    return t;
  }
  // The store's own lines for the hour starting at start, converted back to UTF-8. The name list
  // and the hint are checked against these.
  QStringList hourTexts(std::uint32_t start) {
    QStringList t;
    for (const auto& e : store().HourEntries(start)) t << QString::fromStdString(sjisToUtf8(e.text));
    return t;
  }
  // Looks a sub-menu up by its caption among the pop-up's actions. Callers dereference the result
  // at once, so prepareMenu must have built the menu first.
  QMenu* subMenu(const QString& title) {
    for (QAction* a : week->popupMenu().actions())
      if (a->menu() && a->text() == title) return a->menu();
    return nullptr;
  }
};

QByteArray sjBytes(const char* utf8) { return QByteArray::fromStdString(sj(utf8)); }

}  // namespace

class WeekGridTest : public QObject {
  Q_OBJECT
  FixedClock clock_{kNow};

 private Q_SLOTS:
  // One fixed clock is installed for the whole case, so "today", past and future are the same in
  // every test. It is removed again before clock_ is destroyed.
  void initTestCase() { setCurrentClock(&clock_); }
  void cleanupTestCase() { setCurrentClock(nullptr); }
  void emptyStoreShowsTodayAndTheNightHours();
  void cellColoursByMarksAndTime();
  void dayColumnsShareTheWidth();
  void channelTabsFilterTheGrid();
  void popupMenuByMarks();
  void cellSelectionFillsTheNameList();
  void listModesAndTheListMovingTheCursor();
  void deletingAChannel();
  void holdsStillWhileARunIsPaused();
  void absurdRangeIsCapped();
  void setupDialogWritesNumberedLines();
  void chosenChannelsDialog();
  void keywordDialogProposesAndSaves();
};

void WeekGridTest::emptyStoreShowsTodayAndTheNightHours() {
  GridFixture f;
  // Two day columns: Friday and Saturday.
  QCOMPARE(f.model().columnCount() + 1, 3);
  QCOMPARE(f.model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
           QStringLiteral("5月3日(金)"));
  QCOMPARE(f.model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
           QStringLiteral("5月4日(土)"));
  // Grid rows 1..24 are the model's rows 0..23; rows 21 to 24 read 0 to 3.
  QStringList hours;
  for (int r = 19; r < 24; ++r) hours << f.model().headerData(r, Qt::Vertical, Qt::DisplayRole).toString();
  QCOMPARE(hours, (QStringList{"23", "0", "1", "2", "3"}));
  // 02:15 on Saturday still belongs to Friday's grid day. Its model row is 2 + 24 - 4 = 22, which
  // is grid row 23.
  f.add({{"A", at(2024, 5, 4, 2, 15), "late"}});
  const QModelIndex late = f.cell(at(2024, 5, 4, 2, 15));
  QCOMPARE(late.column() + 1, 1);  // Friday's column
  QCOMPARE(late.row() + 1, 23);
  QCOMPARE(f.hourTexts(f.model().cellStart(late)), QStringList{"02:15 late"});
}

void WeekGridTest::cellColoursByMarksAndTime() {
  GridFixture f;
  f.keyword("Hit", false);
  f.keyword("Rec", true);
  const std::uint32_t evening = at(2024, 5, 3, 20, 0), morning = at(2024, 5, 3, 8, 0);
  // The clock reads Friday 12:00, so the 20:00 cell is future and the 08:00 cell is past. The
  // 20:00 cell holds a ■ program on A and a ★ program on B.
  f.add({{"A", evening, "Booked", kMarkReserved}, {"B", evening + 60, "Hit show"},
         {"A", morning, "Old", kMarkReserved}, {"A", at(2024, 5, 4, 6, 0), "Later"}});
  const QModelIndex future = f.cell(evening);
  const QRect r = f.rect(future);
  // Eight pixels above the cell's bottom, centred across the cell.
  const QPoint bottomMiddle(r.width() / 2, r.height() - 8);
  QCOMPARE(f.pixel(future, bottomMiddle), colorFromWin(0x3333FF));
  QCOMPARE(f.pixel(future, QPoint(0, r.height() / 2)), colorFromWin(0xFF00FF));  // left edge
  QCOMPARE(f.pixel(future, QPoint(1, r.height() / 2)), colorFromWin(0xFF00FF));
  QCOMPARE(f.pixel(future, QPoint(r.width() - 2, r.height() / 2)), colorFromWin(0x000080));
  f.add({{"B", evening + 120, "Rec drama"}});  // ◆ settles the cell
  // The bottom colour then follows settings.attenColor rather than a fixed value.
  QCOMPARE(f.pixel(future, bottomMiddle), colorFromWin(f.settings.attenColor));

  // The past is silver with programs (whatever their marks), grey without.
  QCOMPARE(f.pixel(f.cell(morning), bottomMiddle), colorFromWin(0xC0C0C0));
  // 09:00 on Friday holds no program.
  QCOMPARE(f.pixel(f.cell(morning + 3600), bottomMiddle), colorFromWin(0x808080));
  // A future cell without marks keeps the grid's colour, without a frame.
  const QModelIndex plain = f.cell(at(2024, 5, 4, 6, 0));
  // Saturday 06:00 holds an unmarked program. Sixty pixels down the left edge, the cell keeps the
  // grid's Base colour.
  QCOMPARE(f.pixel(plain, QPoint(0, 60)), f.grid().palette().color(QPalette::Base));
  saveShot(f.grid(), "week_grid_cells.png");
}

void WeekGridTest::dayColumnsShareTheWidth() {
  GridFixture f;
  // One program on each day from Friday to Thursday gives seven columns.
  for (int d = 0; d < 7; ++d) f.add({{"A", at(2024, 5, 3 + d, 20, 0), "x"}});
  QCOMPARE(f.model().columnCount(), 7);
  WeekGrid& g = f.grid();
  // Resizes the grid so that its viewport, not the whole widget, gets the given width. The
  // difference between the two, the frame and the vertical header, is added back.
  auto viewportWidth = [&g](int width) {
    g.resize(width + (g.width() - g.viewport()->width()), g.height());
  };
  viewportWidth(120 * 7);
  // An 840-pixel viewport gives 119-pixel columns, one less than 840 / 7, and everything fits
  // without a horizontal scroll bar.
  for (int c = 0; c < 7; ++c) QCOMPARE(g.columnWidth(c), 119);
  QTRY_VERIFY(!g.horizontalScrollBar()->isVisible());
  viewportWidth(50 * 7);
  // A 350-pixel viewport would give 50 each, but the columns stay 80 wide and the horizontal
  // scroll bar appears. QTRY waits for the layout pass that shows it.
  for (int c = 0; c < 7; ++c) QCOMPARE(g.columnWidth(c), 80);
  QTRY_VERIFY(g.horizontalScrollBar()->isVisible());
}

void WeekGridTest::channelTabsFilterTheGrid() {
  GridFixture f;
  const std::uint32_t h = at(2024, 5, 3, 21, 0);
  // Three channels give five tabs: 全部 (all), 指定 (chosen) and one per channel in name order.
  f.add({{"A", h, "a1"}, {"A", h + 600, "a2"}, {"B", h + 300, "b1"}, {"A&B", h + 900, "ab1"}});
  ChannelTabs& tabs = f.tabs();
  QCOMPARE(tabs.count(), 5);
  QStringList captions;
  for (int i = 0; i < tabs.count(); ++i) captions << tabs.tabText(i);
  QCOMPARE(captions, (QStringList{"全部", "指定", "A", "A&&B", "B"}));  // "&" shown, not a mnemonic
  // The tab menu offers one action per tab, in the same order.
  QCOMPARE(tabs.menu().actions().size(), 5);

  tabs.setCurrentIndex(4);  // B
  QCOMPARE(f.store().ChannelFilter, std::vector<std::string>{"B"});
  // Panel 3 counts the programs the filter lets through, right-aligned: one program on B.
  QCOMPARE(f.status[3], QStringLiteral("   1 番組"));
  QVERIFY(tabs.menu().actions().at(4)->isChecked());
  f.choose(f.cell(h));
  // The 21:00 cell holds four programs, but only B's is listed while the B tab is chosen.
  QCOMPARE(f.nameListTexts(), QStringList{"21:05 b1"});

  tabs.menu().actions().at(3)->trigger();  // A&B through the menu
  QCOMPARE(tabs.currentIndex(), 3);
  QCOMPARE(f.store().ChannelFilter, std::vector<std::string>{"A&B"});
  QCOMPARE(f.status[3], QStringLiteral("   1 番組"));
  QCOMPARE(f.nameListTexts(), QStringList{"21:15 ab1"});

  tabs.setCurrentIndex(0);
  // Back on 全部 the filter is cleared and all four programs count again.
  QCOMPARE(f.status[3], QStringLiteral("   4 番組"));
  QCOMPARE(f.nameListTexts().size(), 4);

  f.tabStyle.setCurrentIndex(2);  // no tabs: the menu still chooses
  QVERIFY(!tabs.isVisible());
  tabs.menu().actions().at(2)->trigger();
  QCOMPARE(f.store().ChannelFilter, std::vector<std::string>{"A"});
}

void WeekGridTest::popupMenuByMarks() {
  GridFixture f;
  f.keyword("Hit", false);
  f.keyword("Rec", true);
  const std::uint32_t h = at(2024, 5, 3, 22, 0);
  // One program of each kind in the 22:00 hour: unmarked, ★ by the Hit keyword, ■ reserved, and ◆
  // by the recording keyword Rec.
  f.add({{"A", h, "Plain"}, {"A", h + 600, "Hit show"}, {"B", h + 300, "Booked", kMarkReserved},
         {"B", h + 900, "Rec & drama"}});
  f.choose(f.cell(h));
  f.week->prepareMenu();
  QStringList items;
  for (QAction* a : f.week->popupMenu().actions()) items << (a->isSeparator() ? "-" : a->text());
  QCOMPARE(items, (QStringList{"注目番組の予約", "番組予約", "番組の再予約", "予約解除", "-",
                               "チャンネルタブ...", "番組名リストビュー", "-", "キーワード編集", "-",
                               "予約番組色", "抽出番組色", "注目番組色", "番組をヒント表示", "-",
                               "このチャンネルを削除", "過去番組を消去", "全部消去"}));
  auto captions = [&](const char* title) {
    QStringList c;
    for (QAction* a : f.subMenu(QString::fromUtf8(title))->actions()) c << a->text();
    return c;
  };
  // Each reservation sub-menu lists the hour's programs by mark. ★ goes under 注目番組の予約, while ◆ and
  // unmarked programs go under 番組予約, ◆ first. ■ goes under both 番組の再予約 and 予約解除. An & in a title
  // is doubled so that it shows.
  QCOMPARE(captions("注目番組の予約"), QStringList{"★22:10 Hit show"});
  QCOMPARE(captions("番組予約"), (QStringList{"◆22:15 Rec && drama", "22:00 Plain"}));
  QCOMPARE(captions("番組の再予約"), QStringList{"■22:05 Booked"});
  QCOMPARE(captions("予約解除"), QStringList{"■22:05 Booked"});
  QVERIFY(!f.actions["DelChannelAction"]->isEnabled());  // on 全部

  // ◆ under 番組予約 is reserved: an iEPG file, opened, and ■.
  const int rec = f.store().HourEntries(h).front().index;
  QCOMPARE(f.store().Record(rec).Title, std::string("Rec & drama"));
  f.subMenu(QStringLiteral("番組予約"))->actions().at(0)->trigger();
  QCOMPARE(f.store().Record(rec).Mark, std::uint8_t(kMarkReserved));
  QCOMPARE(f.shell.opened.size(), 1);
  QVERIFY(f.dataFile("mirabo0.tvpi").contains("program-title: Rec & drama"));

  // 番組の再予約 writes again; ■ under 予約解除 gets its keyword mark back.
  f.week->prepareMenu();
  QCOMPARE(captions("予約解除"), (QStringList{"■22:05 Booked", "■22:15 Rec && drama"}));
  // Action 1 is the program just reserved. Reserving it again opens a second file but leaves the
  // mark at ■.
  f.subMenu(QStringLiteral("番組の再予約"))->actions().at(1)->trigger();
  QCOMPARE(f.shell.opened.size(), 2);
  QCOMPARE(f.store().Record(rec).Mark, std::uint8_t(kMarkReserved));
  f.week->prepareMenu();
  // Cancelling does not open the shell. The mark falls back to ◆ because the recording keyword Rec
  // still matches.
  f.subMenu(QStringLiteral("予約解除"))->actions().at(1)->trigger();
  QCOMPARE(f.store().Record(rec).Mark, std::uint8_t(kMarkCheck));
  QCOMPARE(f.shell.opened.size(), 2);
  // h + 3 hours is 01:00 on Saturday, which is still Friday's column. No program falls there.
  f.choose(f.cell(h + 3 * 3600));  // an empty cell: every program sub-menu is off
  f.week->prepareMenu();
  QVERIFY(!f.subMenu(QStringLiteral("番組予約"))->isEnabled());
  QVERIFY(!f.subMenu(QStringLiteral("予約解除"))->isEnabled());
}

void WeekGridTest::cellSelectionFillsTheNameList() {
  GridFixture f;
  f.keyword("Hit", false);
  const std::uint32_t h = at(2024, 5, 3, 19, 0);
  f.add({{"B", h + 1200, "zulu"}, {"A", h + 600, "Hit alpha"}, {"A", h, "early"}});
  // Fourteen more programs on C, one a minute, titled "more a" to "more n", give seventeen
  // programs in the hour. Each temporary title lives until the end of its add call.
  for (int i = 0; i < 14; ++i) f.add({{"C", h + 60 * i, QByteArray("more ").append(char('a' + i)).constData()}});
  const QModelIndex c = f.cell(h);
  f.choose(c);
  QCOMPARE(f.nameListTexts(), f.hourTexts(h));
  // The ★ program comes first, ahead of the earlier unmarked one.
  QCOMPARE(f.nameListTexts().first(), QStringLiteral("★19:10 Hit alpha"));
  const int first = f.store().HourEntries(h).front().index;
  QVERIFY(f.store().Record(first).Selected);
  QCOMPARE(f.store().SelectedCount(), 1);
  // Choosing a cell selects only its first program, and moves the program list's cursor to that
  // row. Rows and record indices are the same here.
  QCOMPARE(f.list->view().currentIndex().row(), first);
  // The cell shows the lines that fit; the hint lists all of them.
  QCOMPARE(f.model().data(c, Qt::ToolTipRole), QVariant());
  f.actions["HintAction"]->trigger();
  QVERIFY(f.settings.showHint);
  QCOMPARE(f.model().data(c, Qt::ToolTipRole).toString().split('\n'), f.hourTexts(h));
  QCOMPARE(f.hourTexts(h).size(), 17);
  // Choosing a line selects its program.
  f.week->nameList().setCurrentRow(2);
  QVERIFY(f.store().Record(f.store().HourEntries(h)[2].index).Selected);
  QCOMPARE(f.store().SelectedCount(), 1);
}

void WeekGridTest::listModesAndTheListMovingTheCursor() {
  GridFixture f;
  const std::uint32_t h = at(2024, 5, 3, 18, 0);
  f.add({{"A", h, "one"}, {"A", h + 86400 + 3600, "two"}});
  // Mode 0 hides the name list until a cell is chosen. Choosing one opens it 220 pixels wide.
  QCOMPARE(f.settings.programListView, 0);
  QCOMPARE(f.week->listWidth(), 0);  // auto-hide: hidden until a cell is chosen
  f.choose(f.cell(h));
  QCOMPARE(f.week->listWidth(), 220);
  // A program chosen in the program list (with the focus) moves the grid's
  // cursor to its cell without choosing it again, and hides the list.
  f.list->view().setFocus();
  QTRY_VERIFY(f.list->view().hasFocus());
  // The store's order is not known in advance, so the row of "two" is found by its title.
  const int two = f.store().Record(0).Title == "two" ? 0 : 1;
  QTest::mouseClick(f.list->view().viewport(), Qt::LeftButton, {},
                    f.list->view().visualRect(f.list->model().index(two, 5)).center());
  // The cursor moves to Saturday 19:00, yet the name list keeps the earlier cell's line, since
  // that cell was not chosen again.
  QCOMPARE(f.grid().currentIndex(), f.cell(h + 86400 + 3600));
  QCOMPARE(f.nameListTexts(), QStringList{"18:00 one"});
  QCOMPARE(f.week->listWidth(), 0);
  f.week->setListMode(WeekArea::kAlwaysShown);
  QCOMPARE(f.week->listWidth(), 220);
  f.week->setListMode(WeekArea::kHidden);
  QCOMPARE(f.week->listWidth(), 0);
  f.choose(f.cell(h));
  QCOMPARE(f.week->listWidth(), 0);
  // After kHidden, choosing a cell leaves the list shut, and the setting reads 2.
  QCOMPARE(f.settings.programListView, 2);
}

void WeekGridTest::deletingAChannel() {
  GridFixture f;
  const std::uint32_t h = at(2024, 5, 3, 21, 0);
  f.add({{"A", h, "a1"}, {"B", h, "b1"}, {"B", h + 60, "b2"}});
  QAction* del = f.actions["DelChannelAction"];
  // Deleting is off on 全部 and on 指定, and only on a channel's own tab.
  QVERIFY(!del->isEnabled());
  f.tabs().setCurrentIndex(1);  // 指定: not a channel
  QVERIFY(!del->isEnabled());
  f.tabs().setCurrentIndex(3);  // B
  QVERIFY(del->isEnabled());
  del->trigger();
  // Deleting B removes both of its programs. The tabs shrink to 全部, 指定 and A, and the view goes
  // back to 全部 with no filter.
  QCOMPARE(f.store().Count(), 1);
  QCOMPARE(f.tabs().count(), 3);
  QCOMPARE(f.tabs().position(), 0);
  QVERIFY(f.store().ChannelFilter.empty());
}

// A step leaves the run paused half-way: the days and the tabs stay as
// they were (the chosen tab too) and catch up once the run is over.
void WeekGridTest::holdsStillWhileARunIsPaused() {
  GridFixture f;
  const std::uint32_t later = at(2024, 5, 6, 20, 0);
  // A script whose single PACK adds one program on channel Z, starting Monday 20:00. The plain
  // assignments around it give the run steps to pause on.
  f.home.script("adder.pss", "SCRIPT adder;\r\nVAR n;\r\nBEGIN\r\n  n := 1;\r\n"
                             "  PACK(1: 3, 2: 'Z', 7: 'later', 4: " + std::to_string(later) +
                                 ", 5: " + std::to_string(later + 1800) + ");\r\n"
                             "  n := 2;\r\n  n := 3;\r\nEND.\r\n");
  // Loads the script library, adder.pss among it, before any run.
  f.controller.startUp();
  f.add({{"A", at(2024, 5, 3, 20, 0), "today"}});
  const int columns = f.model().columnCount();
  const std::vector<std::string> channels = f.tabs().channels();
  f.tabs().setCurrentIndex(2);  // A
  // Each runMode(0) performs one step and pauses. The loop stops as soon as the program has been
  // added, and gives up after ten steps.
  for (int step = 0; step < 10 && f.store().Count() == 1; ++step) {
    f.controller.runMode(0);
    QVERIFY(f.controller.paused());
  }
  QCOMPARE(f.store().Count(), 2);
  QCOMPARE(f.model().columnCount(), columns);
  QVERIFY(!f.cell(later).isValid());
  QCOMPARE(f.tabs().channels(), channels);
  QCOMPARE(f.tabs().position(), 2);

  // runMode(2) runs to the end. Only then do the days and the tabs take in Monday and channel Z.
  f.controller.runMode(2);
  QVERIFY(!f.controller.paused());
  QVERIFY(f.cell(later).isValid());
  QCOMPARE(f.tabs().channels(), (std::vector<std::string>{"A", "Z"}));
}

void WeekGridTest::absurdRangeIsCapped() {
  GridFixture f;
  // A 1970 program would stretch the grid over decades. Instead the days are capped at kMaxDays,
  // panel 0 reports the days shown, and the 5 May cell stays in range.
  f.add({{"A", at(1970, 1, 2, 12, 0), "ancient"}, {"A", at(2024, 5, 5, 20, 0), "now"}});
  QCOMPARE(f.model().columnCount(), app::WeekGridSizes::kMaxDays);
  QVERIFY(f.status[0].contains(QStringLiteral("日を表示")));
  QVERIFY(f.cell(at(2024, 5, 5, 20, 0)).isValid());
}

void WeekGridTest::setupDialogWritesNumberedLines() {
  GridFixture f;
  f.home.script("tv.pss", "SCRIPT tv;\r\nCONST CHANNELS = 'ch.txt';\r\nBEGIN END.\r\n");
  // Four lines: 011 NHK, the header "* 地上波", BS1, and 012,TBS.
  f.home.script("ch.txt", "011 NHK\r\n* 地上波\r\nBS1\r\n012,TBS\r\n");
  f.controller.startUp();
  QVERIFY(f.controller.hasChannels());
  const QString setFile = QString::fromStdString(f.folders.data) + "ch.set";
  // Each answer stands in for the user and runs when the dialog opens. Rejecting on an unexpected
  // tick pattern lets the file check below fail instead of saving wrong ticks.
  f.dialogs.dialogAnswers << [](QDialog& d) {
    auto& dialog = static_cast<ChannelSetDialog&>(d);
    dialog.setTicked(1, true);  // the header ticks BS1 and 012,TBS
    if (dialog.ticks() != std::vector<bool>{false, true, true, true}) return int(QDialog::Rejected);
    dialog.setTicked(0, true);
    saveShot(dialog, "channel_setup_dialog.png");
    return int(QDialog::Accepted);
  };
  openChannelSetup(f.parts);
  QCOMPARE(f.dialogs.callsOf("dialog").size(), 1);
  QCOMPARE(f.dialogs.callsOf("dialog").front().caption, QStringLiteral("チャンネル設定"));
  // Only ticked lines that begin with a number are written, so the header and BS1 are left out
  // although ticked.
  QCOMPARE(f.dataFile("ch.set"), sjBytes("011 NHK\r\n012,TBS\r\n"));

  // Saved lines tick the same lines again; Cancel writes nothing.
  QFile out(setFile);
  QVERIFY(out.open(QIODevice::WriteOnly));
  out.write(sjBytes("012,TBS  \r\n011\r\n"));
  out.close();
  std::vector<bool> seen;
  f.dialogs.dialogAnswers << [&seen](QDialog& d) {
    seen = static_cast<ChannelSetDialog&>(d).ticks();
    return int(QDialog::Rejected);
  };
  openChannelSetup(f.parts);
  // The hand-written file ticks 012,TBS despite its trailing blanks, but the bare "011" does not
  // tick "011 NHK". Rejecting leaves the file byte for byte.
  QCOMPARE(seen, (std::vector<bool>{false, false, false, true}));
  QCOMPARE(f.dataFile("ch.set"), sjBytes("012,TBS  \r\n011\r\n"));

  // Without the channel list the dialog is empty and OK empties the file.
  QFile::remove(f.home.file("libs/ch.txt"));
  f.dialogs.dialogAnswers << [](QDialog& d) {
    return static_cast<ChannelSetDialog&>(d).lines().empty() ? int(QDialog::Accepted)
                                                             : int(QDialog::Rejected);
  };
  openChannelSetup(f.parts);
  QCOMPARE(f.dataFile("ch.set"), QByteArray());
}

void WeekGridTest::chosenChannelsDialog() {
  GridFixture f;
  const std::uint32_t h = at(2024, 5, 3, 21, 0);
  f.keyword("Hit", false);
  f.add({{"A", h, "a1"}, {"B", h, "Hit b"}, {"B", h + 60, "b plain"}, {"A&B", h, "ab"},
         {"C", h + 120, "c booked", kMarkReserved}});
  f.tabs().setCurrentIndex(3);  // A&B
  // Cancel leaves the tab as it was.
  QTest::mouseDClick(f.grid().viewport(), Qt::LeftButton, {}, f.rect(f.cell(h)).center());
  QCOMPARE(f.dialogs.callsOf("dialog").size(), 1);
  QCOMPARE(f.tabs().position(), 3);
  QCOMPARE(f.dataFile("ChFilter.dat"), QByteArray("<missing>"));

  // The dialog's lines are the 予約・注目 option, the header, and then A, A&B, B and C.
  f.dialogs.dialogAnswers << [](QDialog& d) {
    auto& dialog = static_cast<ChannelSetDialog&>(d);
    dialog.setTicked(1, true);  // ";* チャンネル指定" ticks every channel
    saveShot(dialog, "chosen_channels_dialog.png");
    return dialog.ticks() == std::vector<bool>{false, true, true, true, true, true}
               ? int(QDialog::Accepted)
               : int(QDialog::Rejected);
  };
  f.week->editChosenChannels();
  // Accepting writes the ticked channel names and switches to the 指定 tab, which now lets all five
  // programs through.
  QCOMPARE(f.dataFile("ChFilter.dat"), sjBytes("A\r\nA&B\r\nB\r\nC\r\n"));
  QCOMPARE(f.tabs().position(), 1);
  QCOMPARE(f.store().FilteredCount(), 5);

  // 予約・注目 with one channel: that channel plus the ★ ☆ ■ programs.
  f.dialogs.dialogAnswers << [](QDialog& d) {
    auto& dialog = static_cast<ChannelSetDialog&>(d);
    for (int line = 3; line < 6; ++line) dialog.setTicked(line, false);  // A stays
    dialog.setTicked(0, true);
    return int(QDialog::Accepted);
  };
  f.week->editChosenChannels();
  QCOMPARE(f.dataFile("ChFilter.dat"), sjBytes("予約・注目\r\nA\r\n"));
  // C's ■ program and B's ★ program join A's program through the 予約・注目 line. B's unmarked program
  // and A&B's program stay out.
  QCOMPARE(f.hourTexts(h), (QStringList{"■21:02 c booked", "★21:00 Hit b", "21:00 a1"}));
  QCOMPARE(f.status[3], QStringLiteral("   3 番組"));
}

void WeekGridTest::keywordDialogProposesAndSaves() {
  GridFixture f;
  const std::uint32_t h = at(2024, 5, 3, 21, 0);
  f.add({{"A", h, "ドラマ ＃12"}, {"A", h + 86400, "ドラマ ＃13"}, {"B", h, "other"}});
  // Exclusion words set straight in the store. Exclude.dat only appears when the dialog saves.
  f.store().ExcludeWords = {"spam", "junk"};  // no Exclude.dat at start
  QAction* edit = f.actions["KeywordAction"];
  QVERIFY(edit->isEnabled());
  // The proposal is taken from the chosen program, record 0.
  f.controller.programActions().selectProgram(0);

  // Proposed from the title; added, then cancelled: nothing changes.
  QString proposedKeyword, proposedNumbers;
  f.dialogs.dialogAnswers << [&](QDialog& d) {
    auto& form = static_cast<KeyPropForm&>(d);
    proposedKeyword = form.keywordEdit().text();
    proposedNumbers = form.numberMemo().toPlainText();
    form.addButton().click();
    // After Add the title list should hold one keyword. Cancelling then must leave the store and
    // KeyProps.dat as they were. Accepting otherwise makes the checks below fail.
    return form.titleList().topLevelItemCount() == 1 ? int(QDialog::Rejected) : int(QDialog::Accepted);
  };
  edit->trigger();
  // Keyword and episode number are split out of the title, the number from the full-width ＃12.
  QCOMPARE(proposedKeyword, QStringLiteral("ドラマ"));
  QCOMPARE(proposedNumbers, QStringLiteral("12"));
  QCOMPARE(f.store().Keywords.Count(), 0);
  QCOMPARE(f.dataFile("KeyProps.dat"), QByteArray("<missing>"));
  QCOMPARE(f.store().Record(0).Mark, std::uint8_t(kMarkNone));

  // A recording keyword for episode 12 only, one exclusion removed, a prefix.
  f.dialogs.dialogAnswers << [&](QDialog& d) {
    auto& form = static_cast<KeyPropForm&>(d);
    form.recordCheck().setChecked(true);
    form.addButton().click();
    form.keywordEdit().setText(QStringLiteral("other"));
    form.numberMemo().clear();
    form.recordCheck().setChecked(false);
    // The second keyword uses target button 0, is not recording, and carries two lines of
    // exclusions.
    form.targetGroup().button(0)->click();
    form.excludeMemo().setPlainText(QStringLiteral("x y\nz"));
    form.addButton().click();
    // Choosing the first keyword loads it back into the edit box and enables Update.
    form.titleList().setCurrentItem(form.titleList().topLevelItem(0));
    if (!form.updateButton().isEnabled() || form.keywordEdit().text() != QStringLiteral("ドラマ"))
      return int(QDialog::Rejected);
    // Removes the first exclusion word, spam.
    form.excludedList().setCurrentRow(0);
    form.deleteExcluded();
    form.cutPrefixMemo().setPlainText(QStringLiteral("[新]\n[再]"));
    form.pages().setCurrentIndex(0);
    saveShot(form, "keyword_dialog.png");
    return int(QDialog::Accepted);
  };
  edit->trigger();
  // One line per keyword: the target button first, the number field fourth, the recording flag
  // fifth, and other's exclusions escaped in the third field.
  QCOMPARE(f.dataFile("KeyProps.dat"), sjBytes("1,ドラマ,,12,1,\r\n0,other,\\qx\\sy\\q\\cz,,0,\r\n"));
  QCOMPARE(f.dataFile("Exclude.dat"), QByteArray("junk\r\n"));
  // The prefixes are written as [再] then [新], not in the order typed.
  QCOMPARE(f.dataFile("TitleCut.dat"), sjBytes("[再]\r\n[新]\r\n"));
  // Marks derived again, and the list sorted by them.
  QCOMPARE(f.store().Record(0).Title, sj("ドラマ ＃12"));
  // Episode 12 matches the recording keyword and gets ◆. "other" gets ★ from the keyword without
  // recording.
  QCOMPARE(f.store().Record(0).Mark, std::uint8_t(kMarkCheck));
  QCOMPARE(f.store().Record(1).Title, std::string("other"));
  QCOMPARE(f.store().Record(1).Mark, std::uint8_t(kMarkAttention));
  QCOMPARE(f.store().Record(2).Title, sj("ドラマ ＃13"));  // another episode: ★ only
  QCOMPARE(f.store().Record(2).Mark, std::uint8_t(kMarkAttention));
}

QTEST_MAIN(WeekGridTest)
#include "week_grid_test.moc"
