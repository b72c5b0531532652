// The week grid's days, hours, headers, widths and cell fills, without widgets.

#include "app/core/week_layout.h"

#include <gtest/gtest.h>

#include "common/datetime.h"
#include "common/jtext.h"
#include "store/data_info.h"

namespace mirabo::app {
namespace {

// Gives local wall-clock seconds for one minute. dayOf turns them into the broadcast day number
// that columns are counted in.
std::uint32_t at(int y, int mo, int d, int h, int mi) {
  return static_cast<std::uint32_t>(wallSeconds(y, mo, d, h, mi, 0));
}
std::uint32_t dayOf(std::uint32_t seconds) { return static_cast<std::uint32_t>(broadcastDay(seconds)); }

// The cases fit hour = (row + 3) mod 24. Row 1 is 04:00, row 20 is 23:00, and rows 21 and 24 are
// 00:00 and 03:00 of the next calendar day, still in the same column.
TEST(WeekLayout, RowsRunFromFourToThreeOfTheNextDay) {
  const std::uint32_t friday = dayOf(at(2024, 5, 3, 12, 0));
  EXPECT_EQ(dayHeaderText(friday), sj("5月3日(金)"));
  EXPECT_EQ(dayHeaderText(friday + 2), sj("5月5日(日)"));
  const struct {
    int row, hour;
    std::uint32_t start;
  } cases[] = {
      {1, 4, at(2024, 5, 3, 4, 0)},   {20, 23, at(2024, 5, 3, 23, 0)},
      {21, 0, at(2024, 5, 4, 0, 0)},  {24, 3, at(2024, 5, 4, 3, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hourOfRow(c.row), c.hour) << c.row;
    EXPECT_EQ(cellStart(friday, c.row), c.start) << c.row;
  }
  // 02:15 on Saturday is Friday's column, row 23; 04:00 starts a new column.
  const GridCell late = cellOf(at(2024, 5, 4, 2, 15), friday);
  EXPECT_EQ(late.column, 1);
  EXPECT_EQ(late.row, 23);
  const GridCell morning = cellOf(at(2024, 5, 4, 4, 0), friday);
  EXPECT_EQ(morning.column, 2);
  EXPECT_EQ(morning.row, 1);
}

// weekDays takes the first day with data, the last and today. Even a single day shows two days,
// and columnCount is days plus one: 3 here and 8 for a seven-day span.
TEST(WeekLayout, DaysShownAtLeastTwoAndCapped) {
  const std::uint32_t today = dayOf(at(2024, 5, 3, 12, 0));
  const WeekDays one = weekDays(today, today, today);
  EXPECT_EQ(one.columnCount(), 3);
  EXPECT_EQ(one.firstDay, today);
  EXPECT_FALSE(one.capped());
  const WeekDays week = weekDays(today, today + 6, today);
  EXPECT_EQ(week.columnCount(), 8);
  // One record of 1970 among this week's: the shown days stay near today.
  const WeekDays absurd = weekDays(dayOf(at(1970, 1, 1, 12, 0)), today + 6, today);
  EXPECT_TRUE(absurd.capped());
  EXPECT_EQ(absurd.days, WeekGridSizes::kMaxDays);
  EXPECT_LE(absurd.firstDay, today);
  EXPECT_GE(absurd.firstDay + absurd.days - 1, today + 6);
}

// The cases fit client/days minus one with a floor of 80. For example, 840/7 = 120 gives 119,
// 240/3 = 80 gives 79, and 158/2 = 79 gives 78, which is raised to 80.
TEST(WeekLayout, DayColumnWidths) {
  const struct {
    int client, days, width;
  } cases[] = {{120 * 7, 7, 119}, {50 * 7, 7, 80}, {80 * 3, 3, 79}, {79 * 2, 2, 80}};
  for (const auto& c : cases) EXPECT_EQ(dayColumnWidth(c.client, c.days), c.width) << c.client;
}

TEST(WeekLayout, CellFillByMarksAndTime) {
  // The lambda passes false first and calls the cell empty only when no mark was added. Attention
  // or recorded gives Hit, reserved gives Reserved, reserved with attention gives Both, and adding
  // check as well gives Attention. Any mark other than none frames the cell.
  auto future = [](std::initializer_list<std::uint8_t> marks) {
    CellMarks m;
    for (std::uint8_t mark : marks) m.add(mark);
    return std::make_pair(cellFill(false, marks.size() == 0, m), m.framed());
  };
  using P = std::pair<CellFill, bool>;
  EXPECT_EQ(future({}), P(CellFill::Plain, false));
  EXPECT_EQ(future({kMarkNone}), P(CellFill::Plain, false));
  EXPECT_EQ(future({kMarkAttention, kMarkNone}), P(CellFill::Hit, true));
  EXPECT_EQ(future({kMarkRecorded}), P(CellFill::Hit, true));
  EXPECT_EQ(future({kMarkReserved}), P(CellFill::Reserved, true));
  EXPECT_EQ(future({kMarkReserved, kMarkAttention}), P(CellFill::Both, true));
  EXPECT_EQ(future({kMarkReserved, kMarkCheck, kMarkAttention}), P(CellFill::Attention, true));
  CellMarks marked;
  marked.add(kMarkReserved);
  // With true first, a marked cell is Silver and an empty one Grey.
  EXPECT_EQ(cellFill(true, false, marked), CellFill::Silver);
  EXPECT_EQ(cellFill(true, true, CellMarks{}), CellFill::Grey);
}

// Attention and recorded are bold, reserved is bold italic, and check is plain, as is a reserved
// rerun.
TEST(WeekLayout, EntryFonts) {
  const struct {
    std::uint8_t mark;
    bool rerun, bold, italic;
  } cases[] = {
      {kMarkNone, false, false, false},     {kMarkAttention, false, true, false},
      {kMarkRecorded, false, true, false},  {kMarkReserved, false, true, true},
      {kMarkCheck, false, false, false},    {kMarkReserved, true, false, false},
  };
  for (const auto& c : cases) {
    const EntryFont f = entryFont(c.mark, c.rerun);
    EXPECT_EQ(f.bold, c.bold) << int(c.mark) << c.rerun;
    EXPECT_EQ(f.italic, c.italic) << int(c.mark) << c.rerun;
  }
}

}  // namespace
}  // namespace mirabo::app
