// The program list on a store filled by the test, at a fixed clock: texts,
// sorting, selection, keys, reservations, exclusion, deletion, colours,
// and the model's consistency through all of it.

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/gui/bridge/colors.h"
#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "app/gui/programs/program_area.h"
#include "app/gui/programs/program_detail.h"
#include "app/gui/programs/program_list_view.h"
#include "app/gui/programs/program_model.h"
#include "common/datetime.h"
#include "common/jtext.h"
#include "support/parts_fixture.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

namespace {

// Describes one test program. Channel and title are UTF-8 and pass through sj when stored. An
// unset mark, URL or description stays kMarkNone or empty.
struct Show {
  int channelNo;
  const char* channel;  // UTF-8
  std::uint32_t start;
  int minutes;
  const char* title;  // UTF-8
  std::uint8_t mark = kMarkNone;
  const char* url = "";
  const char* description = "";
};

// Builds the store record from a Show. The end is the start plus minutes times 60 seconds, so
// 23:30 with 60 minutes ends at 00:30 the next day. The URL is stored as given, while channel,
// title and description pass through sj.
TDataInfo record(const Show& s) {
  TDataInfo p;
  p.ChannelNo = s.channelNo;
  p.Channel = sj(s.channel);
  p.Start = s.start;
  p.End = s.start + static_cast<std::uint32_t>(s.minutes) * 60;
  p.Title = sj(s.title);
  p.Mark = s.mark;
  p.Url = s.url;
  p.Description = sj(s.description);
  return p;
}

// One list area on its own, as the main window builds it.
struct ListFixture : PartsFixture {
  // Created with the fixture's window as its Qt parent, which owns it and deletes it.
  ProgramArea* area = nullptr;
  // Watches the list model for the whole test and reports any inconsistency in its signals or data
  // as a QtTest failure, so every case also checks the model.
  std::unique_ptr<QAbstractItemModelTester> tester;

  // The tester is attached before any record is added, so it sees every insert, removal and reset.
  // Resizing and showing give the view real geometry, which the clicks and pixel reads below
  // depend on.
  ListFixture() {
    area = new ProgramArea(parts, &window);
    tester = std::make_unique<QAbstractItemModelTester>(
        &area->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    area->resize(1000, 420);
    show({1000, 420});
  }
  ProgramListView& view() { return area->view(); }
  ProgramModel& model() { return area->model(); }
  QAction* action(const char* name) { return actions[name]; }
  // Adds through the store, not the model, so the list has to pick up the new records on its own.
  void add(std::initializer_list<Show> shows) {
    for (const Show& s : shows) store().Add(record(s));
  }
  QString text(int row, int column) {
    return model().data(model().index(row, column), Qt::DisplayRole).toString();
  }
  // Column 5 is the title, so clicks land at the centre of the row's title cell unless another
  // column is given.
  QPoint cell(int row, int column = 5) {
    return view().visualRect(model().index(row, column)).center();
  }
  void click(int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(view().viewport(), Qt::LeftButton, mods, cell(row));
  }
  // Clicks 8 pixels into the section and halfway down the header, so the click hits that column
  // rather than the edge shared with its neighbour.
  void clickHeader(int column) {
    QHeaderView* h = view().horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 8, h->height() / 2));
  }
  // Reads the Selected flag in store order. The list sorts the store itself, so these indices also
  // serve as row numbers in the checks.
  QList<int> selectedRecords() {
    QList<int> out;
    for (int i = 0; i < store().Count(); ++i)
      if (store().Record(i).Selected) out << i;
    return out;
  }
  // The caption includes any sort arrow.
  QString header(int column) {
    return model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  }
};

}  // namespace

// One FixedClock at kNow serves every case, so dates, past and future are all judged against the
// same moment.
class ProgramListTest : public QObject {
  Q_OBJECT
  FixedClock clock_{kNow};

 private Q_SLOTS:
  void initTestCase() { setCurrentClock(&clock_); }
  // Clears the clock pointer so nothing uses this object's clock after the cases end.
  void cleanupTestCase() { setCurrentClock(nullptr); }
  void columnTextsAndDetail();
  void headerClicksSortWithArrows();
  void viewSelectionDrivesTheStore();
  void keysDeleteAndOpen();
  void reservingWritesIepgFiles();
  void writeErrorIsAMessage();
  void cancelGivesTheKeywordMarkBack();
  void excludeAsksAndRemoves();
  void deleteOldAndAll();
  void modelFollowsRunsAndReloads();
  void rowColoursOnScreen();
};

// Uses one reserved record at 23:30 for 60 minutes. The date column shows the start's date, the
// time range crosses midnight as 23:30～00:30, and the length is padded to six characters as "
// 1:00". The detail pane shows 放送時間 until a row is clicked, then shows the mark before the times.
void ProgramListTest::columnTextsAndDetail() {
  ListFixture f;
  f.add({{4, "東都放送", at(2024, 5, 3, 23, 30), 60, "深夜劇場", kMarkReserved, "", "一行目\n二行目"}});
  QCOMPARE(f.model().rowCount(), 1);
  const QStringList expected{"■", "4:東都放送", "2024/05/03", "23:30～00:30", "  1:00", "深夜劇場",
                             "一行目\n二行目"};
  // Checks each of the seven columns, from the mark to the description with its line break kept.
  for (int c = 0; c < 7; ++c) QCOMPARE(f.text(0, c), expected[c]);
  QStringList captions;
  for (int c = 0; c < 7; ++c) captions << f.header(c);
  QCOMPARE(captions, (QStringList{"■", "チャンネル", "日付", "開始-終了", "時間", "タイトル", "解説"}));
  QCOMPARE(f.view().columnWidth(1), 180);

  // Nothing is selected before the first click, so the detail still shows its placeholder.
  QCOMPARE(f.area->detail().timesText(), QStringLiteral("放送時間"));
  f.click(0);
  QCOMPARE(f.area->detail().timesText(), QStringLiteral("■23:30-00:30"));
  QCOMPARE(f.area->detail().channelText(), QStringLiteral("チャンネル:【4:東都放送】"));
  QCOMPARE(f.area->detail().titleText(), QStringLiteral("深夜劇場"));
  QCOMPARE(f.area->detail().descriptionText(), QStringLiteral("一行目\n二行目"));
}

// The first click on a header sorts ascending and puts ▼ before the caption; a second click
// reverses the order and shows ▲. Only one column shows an arrow: after two clicks on the mark
// column its caption stays "■" and the title column loses its arrow. Reversed by mark, the
// recorded ☆ record ends up in the last row.
void ProgramListTest::headerClicksSortWithArrows() {
  ListFixture f;
  // Two airings with the same title: equal on the title key.
  f.add({{1, "A", at(2024, 5, 4, 20, 0), 30, "Beta"},
         {1, "A", at(2024, 5, 4, 9, 0), 30, "Beta"},
         {2, "B", at(2024, 5, 4, 10, 0), 30, "Alpha", kMarkRecorded}});
  // Alpha sorts before both Beta records.
  f.clickHeader(5);
  QCOMPARE(f.header(5), QStringLiteral("▼ タイトル"));
  QCOMPARE(f.text(0, 5), QStringLiteral("Alpha"));
  QCOMPARE(f.selectedRecords(), QList<int>{0});  // the first row is selected after a sort
  f.clickHeader(5);
  QCOMPARE(f.header(5), QStringLiteral("▲ タイトル"));
  // Reversed by title, the tie-break keeps time order.
  QCOMPARE(f.text(0, 3).left(5), QStringLiteral("09:00"));
  QCOMPARE(f.text(1, 3).left(5), QStringLiteral("20:00"));
  QCOMPARE(f.text(2, 5), QStringLiteral("Alpha"));
  // Sorting by mark takes the arrow away from the title column.
  f.clickHeader(0);
  f.clickHeader(0);
  QCOMPARE(f.header(0), QStringLiteral("■"));
  QCOMPARE(f.header(5), QStringLiteral("タイトル"));
  QCOMPARE(f.text(2, 0), QStringLiteral("☆"));  // reversed: the highest mark last
}

// Clicks and Ctrl-clicks in the view set Selected in the store, and the actions follow the
// selection. The record label reads 再予約 once a reserved record is selected, and cancel and open
// become enabled through record 3's reserved mark and URL. Selecting from the actions' side
// replaces the selection and moves the view's current index.
void ProgramListTest::viewSelectionDrivesTheStore() {
  ListFixture f;
  f.add({{1, "A", at(2024, 5, 4, 9, 0), 30, "zero"},
         {1, "A", at(2024, 5, 4, 10, 0), 30, "one"},
         {1, "A", at(2024, 5, 4, 11, 0), 30, "two"},
         {1, "A", at(2024, 5, 4, 12, 0), 30, "three", kMarkReserved, "http://x.example/3"}});
  // programFocused carries the store index of the row the cursor moved to.
  QSignalSpy focused(&f.controller.programActions(), &ProgramActions::programFocused);
  f.click(1);
  // Row 1 alone has no mark and no URL, so the label stays plain and cancel and open stay off.
  QCOMPARE(f.action("RecordAction")->text(), QStringLiteral("番組予約"));
  QVERIFY(!f.action("CancelAction")->isEnabled());
  QVERIFY(!f.action("WOpenAction")->isEnabled());
  f.click(3, Qt::ControlModifier);
  QCOMPARE(f.selectedRecords(), (QList<int>{1, 3}));
  QCOMPARE(f.action("RecordAction")->text(), QStringLiteral("再予約"));
  QVERIFY(f.action("CancelAction")->isEnabled());
  QVERIFY(f.action("WOpenAction")->isEnabled());
  QVERIFY(f.action("DeleteAction")->isEnabled());
  QCOMPARE(focused.last().at(0).toInt(), 3);  // the grid's cursor follows

  // The grid selects through the actions: the list follows.
  f.controller.programActions().selectProgram(2);
  QCOMPARE(f.selectedRecords(), QList<int>{2});
  QCOMPARE(f.view().currentIndex().row(), 2);
  // Minus one clears the selection, which turns off the actions that need one.
  f.view().selectProgram(-1);
  QVERIFY(f.selectedRecords().isEmpty());
  QVERIFY(!f.action("RecordAction")->isEnabled());
  QVERIFY(!f.action("DeleteAction")->isEnabled());

  // The pop-up menu in its order.
  QStringList items;
  // Separators are written as "-" so that the order of the groups is compared too.
  for (QAction* a : f.area->popupMenu().actions()) items << (a->isSeparator() ? "-" : a->text());
  QCOMPARE(items, (QStringList{"番組予約", "予約取消", "録画済み", "-", "ブラウザで開く", "-",
                               "キーワード編集", "番組除外", "-", "表示色", "-", "全キャッシュ消去",
                               "-", "番組を削除", "過去番組を消去", "全部消去"}));
}

// Return and a double click both open the row's URL through the shell. Only the http URL is handed
// over; the file: URL in row 1 and the empty one in row 2 open nothing. Shift+Delete removes
// nothing, while a plain Delete removes the selected records 1 and 3 and leaves no selection.
void ProgramListTest::keysDeleteAndOpen() {
  ListFixture f;
  f.add({{1, "A", at(2024, 5, 4, 9, 0), 30, "web", kMarkNone, "http://tv.example/p/1"},
         {1, "A", at(2024, 5, 4, 10, 0), 30, "file", kMarkNone, "file:///etc/passwd"},
         {1, "A", at(2024, 5, 4, 11, 0), 30, "none"},
         {1, "A", at(2024, 5, 4, 12, 0), 30, "last"}});
  f.click(0);
  QTest::keyClick(&f.view(), Qt::Key_Return);
  QCOMPARE(f.shell.opened, QStringList{"http://tv.example/p/1"});
  QTest::mouseDClick(f.view().viewport(), Qt::LeftButton, {}, f.cell(0));
  QCOMPARE(f.shell.opened.size(), 2);
  // Each of the two rows is tried with both Return and a double click, and the count stays at 2.
  for (int row : {1, 2}) {
    f.click(row);
    QTest::keyClick(&f.view(), Qt::Key_Return);
    QTest::mouseDClick(f.view().viewport(), Qt::LeftButton, {}, f.cell(row));
  }
  QCOMPARE(f.shell.opened.size(), 2);

  f.click(1);
  f.click(3, Qt::ControlModifier);
  // With Shift held, Delete leaves all four records in place.
  QTest::keyClick(&f.view(), Qt::Key_Delete, Qt::ShiftModifier);
  QCOMPARE(f.store().Count(), 4);
  QTest::keyClick(&f.view(), Qt::Key_Delete);
  QCOMPARE(f.store().Count(), 2);
  QCOMPARE(f.model().rowCount(), 2);
  QCOMPARE(f.text(0, 5), QStringLiteral("web"));
  QCOMPARE(f.text(1, 5), QStringLiteral("none"));
  QVERIFY(f.selectedRecords().isEmpty());
}

// Rows 0, 2 and 3 are selected. One trigger writes one .tvpi file per selected record into the
// data folder, numbered from 0 in row order, opens each through the shell and marks those records
// reserved, while row 1 keeps no mark. A second trigger writes new numbers 3 to 5 and leaves
// mirabo0.tvpi as it was.
void ProgramListTest::reservingWritesIepgFiles() {
  ListFixture f;
  f.add({{4, "東都放送", at(2024, 5, 3, 23, 30), 60, "深夜劇場", kMarkNone, "", "一行目\n二行目"},
         {1, "A", at(2024, 5, 4, 9, 0), 30, "skip"},
         {1, "A", at(2024, 5, 4, 10, 0), 30, "second"},
         {1, "A", at(2024, 5, 4, 11, 0), 30, "third"}});
  f.click(0);
  f.click(2, Qt::ControlModifier);
  f.click(3, Qt::ControlModifier);
  f.action("RecordAction")->trigger();
  QCOMPARE(f.shell.opened.size(), 3);
  for (int n = 0; n < 3; ++n)
    QCOMPARE(f.shell.opened[n], QString::fromStdString(f.folders.data + "mirabo" + std::to_string(n) + ".tvpi"));
  const QByteArray first = f.dataFile("mirabo0.tvpi");
  // The file is in sj encoding with CRLF line ends. Year, month and date come from the start, the
  // end keeps 00:30 of the next day, and the description's line break becomes CRLF after the blank
  // line.
  QCOMPARE(first, QByteArray::fromStdString(sj(
      "Content-type: application/x-tv-program-info; charset=Shift_JIS\r\nversion: 1\r\n"
      "station: 東都放送\r\nyear: 2024\r\nmonth: 5\r\ndate: 3\r\nstart: 23:30\r\nend: 00:30\r\n"
      "program-title: 深夜劇場\r\nprogram-subtitle: \r\ngenre: \r\nsubgenre: \r\n\r\n"
      "一行目\r\n二行目\r\n")));
  for (int i : {0, 2, 3}) QCOMPARE(int(f.store().GetMark(i)), int(kMarkReserved));
  QCOMPARE(int(f.store().GetMark(1)), int(kMarkNone));
  QCOMPARE(f.text(2, 0), QStringLiteral("■"));

  // Again, before the recorder has read the files: new numbers.
  f.action("RecordAction")->trigger();
  QCOMPARE(f.shell.opened.size(), 6);
  QVERIFY(f.shell.opened[3].endsWith("mirabo3.tvpi"));
  QCOMPARE(f.dataFile("mirabo0.tvpi"), first);
  QVERIFY(f.dialogs.calls.isEmpty());
}

// The data folder is replaced by a plain file, so writing fails. The result is one message
// starting with データが書込めません!, no file opened, and record 0 keeping no mark.
void ProgramListTest::writeErrorIsAMessage() {
  ListFixture f;
  f.add({{1, "A", at(2024, 5, 4, 9, 0), 30, "one"}, {1, "A", at(2024, 5, 4, 10, 0), 30, "two"}});
  // The data folder turned into a file: nothing can be written there.
  const std::string data = f.folders.data.substr(0, f.folders.data.size() - 1);
  std::filesystem::remove_all(data);
  QFile blocker(QString::fromStdString(data));
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  f.click(0);
  f.click(1, Qt::ControlModifier);
  f.action("RecordAction")->trigger();
  QCOMPARE(f.dialogs.callsOf("message").size(), 1);
  QVERIFY(f.dialogs.callsOf("message")[0].text.startsWith(QStringLiteral("データが書込めません!")));
  QVERIFY(f.shell.opened.isEmpty());
  QCOMPARE(int(f.store().GetMark(0)), int(kMarkNone));
}

// A keyword added before the records makes "夜のニュース" get ★ as it is added. Reserving turns it to ■,
// and cancelling gives ★ back instead of clearing the mark; the record with no keyword hit goes
// back to an empty mark. PastAction then marks row 0 as recorded, ☆.
void ProgramListTest::cancelGivesTheKeywordMarkBack() {
  ListFixture f;
  TKeyword k;
  k.Keyword = sj("ニュース");
  f.store().Keywords.AddEntry(k);
  f.add({{1, "A", at(2024, 5, 4, 9, 0), 30, "夜のニュース"}, {1, "A", at(2024, 5, 4, 10, 0), 30, "映画"}});
  QCOMPARE(int(f.store().GetMark(0)), int(kMarkAttention));
  f.click(0);
  f.click(1, Qt::ControlModifier);
  f.action("RecordAction")->trigger();
  QCOMPARE(f.text(0, 0), QStringLiteral("■"));
  QVERIFY(f.action("CancelAction")->isEnabled());
  f.action("CancelAction")->trigger();
  QCOMPARE(f.text(0, 0), QStringLiteral("★"));
  QCOMPARE(f.text(1, 0), QString());
  QCOMPARE(f.action("RecordAction")->text(), QStringLiteral("番組予約"));
  f.action("PastAction")->trigger();
  QCOMPARE(f.text(0, 0), QStringLiteral("☆"));
}

// With no queued answer, the input dialog counts as cancelled: nothing is removed and no exclusion
// data is written. Answering 通販 removes both records whose title contains it, on either day, keeps
// 映画, and writes the word with CRLF in sj encoding to Exclude.dat.
void ProgramListTest::excludeAsksAndRemoves() {
  ListFixture f;
  f.add({{1, "A", at(2024, 5, 4, 9, 0), 30, "通販番組"},
         {1, "A", at(2024, 5, 5, 9, 0), 30, "通販番組"},
         {1, "A", at(2024, 5, 4, 10, 0), 30, "映画"}});
  f.click(0);
  f.action("ExcludeAction")->trigger();  // cancelled: no answer queued
  QCOMPARE(f.store().Count(), 3);
  QCOMPARE(f.dataFile("Exclude.dat"), QByteArray("<missing>"));
  const auto asked = f.dialogs.callsOf("input");
  QCOMPARE(asked.size(), 1);
  QCOMPARE(asked[0].caption, QStringLiteral("除外対象を入力"));
  QCOMPARE(asked[0].text, QStringLiteral("番組名"));

  f.dialogs.inputAnswers << QStringLiteral("通販");
  // Row 0 is selected again before the second trigger.
  f.click(0);
  f.action("ExcludeAction")->trigger();
  QCOMPARE(f.store().Count(), 1);
  QCOMPARE(f.text(0, 5), QStringLiteral("映画"));
  QCOMPARE(f.dataFile("Exclude.dat"), QByteArray::fromStdString(sj("通販\r\n")));
}

// End times are relative to kNow: "ended" ends at kNow − 3600, "ends now" exactly at kNow, and
// "running" at kNow + 1800. DelOldAction removes only the first, so a program ending at the
// current second stays. DelAllAction empties both the model and the store.
void ProgramListTest::deleteOldAndAll() {
  ListFixture f;
  f.add({{1, "A", kNow - 7200, 60, "ended"},
         {1, "A", kNow - 3600, 60, "ends now"},
         {1, "A", kNow - 1800, 60, "running"},
         {1, "A", kNow + 3600, 60, "later"}});
  f.action("DelOldAction")->trigger();
  QCOMPARE(f.model().rowCount(), 3);
  QCOMPARE(f.text(0, 5), QStringLiteral("ends now"));
  f.action("DelAllAction")->trigger();
  QCOMPARE(f.model().rowCount(), 0);
  QCOMPARE(f.store().Count(), 0);
}

// The script adds two programs on channel 3 and has a LOGREMOVE for 'gone'. After the manual
// Delete of "also", two rows are left. The round then changes the store several times, but the
// model resets exactly once and ends with three records. A later save and reload of the log keeps
// three rows and no selection.
void ProgramListTest::modelFollowsRunsAndReloads() {
  ListFixture f;
  f.home.script("adder.pss",
                "SCRIPT adder;\r\nBEGIN\r\n"
                "  PACK(1: 3, 2: 'C', 7: 'added one', 4: " + std::to_string(kNow + 600) +
                    ", 5: " + std::to_string(kNow + 1200) + ");\r\n"
                "  PACK(1: 3, 2: 'C', 7: 'added two', 4: " + std::to_string(kNow + 1200) +
                    ", 5: " + std::to_string(kNow + 1800) + ");\r\n"
                "  LOGREMOVE(3, 'gone');\r\n"
                "END.\r\n");
  // Loads the scripts; no dialog means adder.pss compiled.
  f.controller.startUp();
  QVERIFY(f.dialogs.calls.isEmpty());
  f.add({{1, "A", kNow + 60, 30, "gone"}, {1, "A", kNow + 90, 30, "kept"}, {2, "B", kNow, 30, "also"}});
  f.clickHeader(5);
  // Sorted by channel, channel 2's record comes last, so row 2 is "also".
  f.clickHeader(1);
  f.click(2);  // "also" on channel B
  QTest::keyClick(&f.view(), Qt::Key_Delete);
  QCOMPARE(f.model().rowCount(), 2);

  // The spy is set up just before the round, so only the round's resets are counted.
  QSignalSpy resets(&f.model(), &QAbstractItemModel::modelReset);
  f.controller.round();  // adds two and deletes one while the model waits
  QCOMPARE(resets.size(), 1);
  QCOMPARE(f.model().rowCount(), f.store().Count());
  QCOMPARE(f.store().Count(), 3);
  QCOMPARE(f.header(1), QStringLiteral("チャンネル"));  // sorted by marks now: no arrow

  f.controller.execute();  // a run that ends in a sort by marks selects the first row
  QCOMPARE(f.selectedRecords(), QList<int>{0});
  // Writes the log and then reloads it, so the model is checked against a reload as well.
  QVERIFY(f.controller.engine().saveLog());
  f.store().LoadLog(f.store().LogFileName);
  QCOMPARE(f.model().rowCount(), 3);
  QVERIFY(f.selectedRecords().isEmpty());
}

// Colours are set as 0x00BBGGRR, so 0xFF0000 becomes QColor(0, 0, 255). On screen, recordColor
// paints row 3 (reserved, already past) red, reservColor paints rows 1 (★ from the keyword) and 2
// (recorded) green, and attenColor paints row 4 (◆) blue. A plain future row uses the palette's
// base colour, a past one (192, 192, 192), and the selected one (128, 128, 128).
void ProgramListTest::rowColoursOnScreen() {
  ListFixture f;
  f.settings.recordColor = 0x0000FF;  // red (0x00BBGGRR)
  f.settings.reservColor = 0x00FF00;
  f.settings.attenColor = 0xFF0000;
  // ★ and ◆ come from keywords.
  TKeyword hit, check;
  hit.Keyword = "hit";
  check.Keyword = "check";
  // Target 1 with Recording set is what makes "check" give ◆ rather than ★.
  check.Target = 1;
  check.Recording = true;
  f.store().Keywords.AddEntry(hit);
  f.store().Keywords.AddEntry(check);
  f.add({{1, "A", kNow + 3600, 30, "plain"},
         {1, "A", kNow + 3600, 30, "hit"},
         {2, "B", kNow + 3600, 30, "recorded", kMarkRecorded},
         {3, "C", kNow - 3600, 30, "reserved in the past", kMarkReserved},
         {4, "D", kNow + 3600, 30, "check"},
         {5, "E", kNow - 3600, 30, "past"},
         {6, "F", kNow + 3600, 30, "selected"}});
  f.view().selectProgram(6);
  // Clearing focus makes the view paint its selection as unfocused, which is the grey checked for
  // row 6.
  f.view().clearFocus();
  // Samples column 6 three pixels from its right edge and two pixels below its top, where no text
  // is drawn, from a fresh grab on each call.
  const auto pixel = [&f](int row) {
    const QImage image = f.view().viewport()->grab().toImage();
    const QRect r = f.view().visualRect(f.model().index(row, 6));
    return QColor(image.pixel(r.right() - 3, r.top() + 2));
  };
  QCOMPARE(pixel(0), f.view().palette().color(QPalette::Base));
  QCOMPARE(pixel(1), QColor(0, 255, 0));
  QCOMPARE(pixel(2), QColor(0, 255, 0));
  QCOMPARE(pixel(3), QColor(255, 0, 0));
  QCOMPARE(pixel(4), QColor(0, 0, 255));
  QCOMPARE(pixel(5), QColor(192, 192, 192));
  QCOMPARE(pixel(6), QColor(128, 128, 128));

  // A new colour from the sub-menu repaints the list.
  f.dialogs.colorAnswers << QColor(10, 20, 30);
  QSignalSpy changed(&f.controller.programActions(), &ProgramActions::colorsChanged);
  f.action("RecordColorAction")->trigger();
  QCOMPARE(changed.size(), 1);
  QCOMPARE(f.settings.recordColor, winFromColor(QColor(10, 20, 30)));
  QCOMPARE(f.dialogs.callsOf("color")[0].caption, QStringLiteral("予約番組色"));
  QCOMPARE(pixel(3), QColor(10, 20, 30));

  QDir().mkpath(MIRABO_BINARY_DIR "/screenshots");
  QVERIFY(f.area->grab().save(MIRABO_BINARY_DIR "/screenshots/program_list_marks.png"));
}

QTEST_MAIN(ProgramListTest)
#include "program_list_test.moc"
