#pragma once
// The week grid without widgets: which broadcast day a column shows, which
// hour a row shows, when a cell starts, the header texts, the day column
// width and how a cell is filled. The grid widget turns these into pixels.
//
// Row 0 holds the day headers; rows 1 to 20 are 04:00 to 23:00 of the
// column's day, rows 21 to 24 the hours 0 to 3 of the next calendar day, so
// a column is one broadcast day. Column 0 holds the hours.

#include <cstdint>
#include <string>

namespace mirabo::app {

// One table for the grid's sizes (pixels) and counts.
struct WeekGridSizes {
  static constexpr int kRows = 25;
  static constexpr int kHeaderRow = 20;      // height of row 0
  static constexpr int kHeaderColumn = 20;   // width of column 0
  static constexpr int kRowHeight = 150;     // default height of the hour rows
  static constexpr int kColumnWidth = 96;    // default width of the day columns
  static constexpr int kMinDayColumn = 80;   // narrower days scroll instead
  static constexpr int kMinColumns = 3;      // the hour column and two days
  static constexpr int kMaxDays = 62;        // more days than this are not shown
  static constexpr int kHeaderFontSize = 10;
};

// Windows colour values (0x00BBGGRR) of the grid's fixed colours.
inline constexpr std::uint32_t kBothMarksColor = 0x3333FF;   // ■ with ★ or ☆
inline constexpr std::uint32_t kFrameLightColor = 0xFF00FF;  // magenta, top and left
inline constexpr std::uint32_t kFrameDarkColor = 0x000080;   // maroon, bottom and right
inline constexpr int kMarkFrameWidth = 2;

// The days the grid shows: from `firstDay` (a date-time day number) on,
// `days` of them. `totalDays` is what the store spans; when it is more than
// kMaxDays, `days` is kMaxDays and the shown days are placed around today.
struct WeekDays {
  std::uint32_t firstDay = 0;
  int days = 0;
  int totalDays = 0;
  bool capped() const { return days < totalDays; }
  int columnCount() const { return days + 1; }
};
// The store's first and last broadcast day and today's; an empty store's
// range is today alone. At least two days are shown.
WeekDays weekDays(std::uint32_t firstDay, std::uint32_t lastDay, std::uint32_t today);

// The clock hour of row 1..24 (4..23, then 0..3).
int hourOfRow(int row);
// Seconds of the cell's start: the day's 00:00 plus (row + 3) hours.
std::uint32_t cellStart(std::uint32_t day, int row);
// The grid cell of a time: column from 1, row 1..24 (column 0 when the
// time lies before `firstDay`).
struct GridCell {
  int column = 0, row = 0;
};
GridCell cellOf(std::uint32_t seconds, std::uint32_t firstDay);

// "5月3日(金)" (CP932) for a date-time day number.
std::string dayHeaderText(std::uint32_t day);

// The width of every day column for a grid whose client area (without the
// hour column) is `clientWidth` wide: the share per day less one pixel for
// the grid line, but never below kMinDayColumn.
int dayColumnWidth(int clientWidth, int dayColumns);

// How a data cell is filled.
enum class CellFill : std::uint8_t {
  Plain,      // the grid's colour (a future cell without marks)
  Silver,     // started before now, with programs (0xC0C0C0)
  Grey,       // started before now, empty (0x808080)
  Hit,        // ★ or ☆: the hit colour setting
  Reserved,   // ■: the reserved colour setting
  Both,       // ■ with ★ or ☆ (kBothMarksColor)
  Attention,  // ◆ anywhere in the cell: the attention colour setting
};

// Collects the marks of a future cell's programs, one at a time.
class CellMarks {
 public:
  void add(std::uint8_t mark);
  CellFill fill() const;
  bool framed() const { return flags_ != 0; }

 private:
  std::uint8_t flags_ = 0;
};

// Past cells are silver or grey whatever their marks; future ones by marks.
CellFill cellFill(bool past, bool empty, const CellMarks& marks);

struct EntryFont {
  bool bold = false;
  bool italic = false;
};
// A program line of a cell: plain for a rerun, bold for ★ and ☆, bold
// italic for ■, plain for the rest.
EntryFont entryFont(std::uint8_t mark, bool rerun);

}  // namespace mirabo::app
