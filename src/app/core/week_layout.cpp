/*
 * Computes the week grid as plain values. weekDays chooses the run of broadcast days shown as
 * columns. Rows map to clock hours with a three-hour shift, so a column runs from 04:00 to 03:00
 * of the next calendar day, and cellStart and cellOf convert between cells and seconds on that
 * same scale. A future cell's marks build up in CellMarks as a small bit set that fill() turns
 * into a CellFill, while past cells ignore their marks.
 */
#include "app/core/week_layout.h"

#include <algorithm>

#include "common/datetime.h"
#include "common/jtext.h"
#include "store/data_info.h"

namespace mirabo::app {
namespace {

// Subtracting this from a day number gives days since 1970-01-01, as civilFromDays and the second
// arithmetic expect.
constexpr std::int64_t kEpochDay = static_cast<std::int64_t>(kUnixEpochDay);
constexpr int kHoursBeforeDay = 3;  // row r shows the hour r + 3

}  // namespace

WeekDays weekDays(std::uint32_t firstDay, std::uint32_t lastDay, std::uint32_t today) {
  WeekDays w;
  if (lastDay < firstDay) lastDay = firstDay;
  // The count includes both ends (first 100, last 100 gives 1) and is capped at 2^20 so that it
  // fits in an int.
  w.totalDays = static_cast<int>(std::min<std::uint32_t>(lastDay - firstDay + 1, 1u << 20));
  // kMinColumns - 1 is 2, so a one-day store still shows two day columns, and capped() stays false
  // because days is not less than totalDays.
  w.days = std::max(w.totalDays, WeekGridSizes::kMinColumns - 1);
  w.firstDay = firstDay;
  if (w.days > WeekGridSizes::kMaxDays) {
    // A week before today if the store has it, but never past its last day.
    const std::int64_t latestFirst = std::int64_t(lastDay) - WeekGridSizes::kMaxDays + 1;
    const std::int64_t wanted = std::int64_t(today) - 7;
    w.firstDay = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(wanted, firstDay, latestFirst));
    w.days = WeekGridSizes::kMaxDays;
  }
  return w;
}

// Row 1 gives 4, row 20 gives 23, row 21 gives 0 and row 24 gives 3.
int hourOfRow(int row) { return row <= 20 ? row + kHoursBeforeDay : row - 21; }

std::uint32_t cellStart(std::uint32_t day, int row) {
  const std::int64_t midnight = (std::int64_t(day) - kEpochDay) * kSecondsPerDay;
  // Rows 21 to 24 land past the day's 24 hours: row 21 is the next calendar day's 00:00.
  return static_cast<std::uint32_t>(midnight + std::int64_t(row + kHoursBeforeDay) * 3600);
}

GridCell cellOf(std::uint32_t seconds, std::uint32_t firstDay) {
  const std::int64_t day = broadcastDay(seconds);
  GridCell c;
  // Day columns count from 1; any time before firstDay falls in column 0.
  c.column = day < firstDay ? 0 : static_cast<int>(day - firstDay) + 1;
  const int hour = static_cast<int>(seconds % kSecondsPerDay / 3600);
  // The inverse of hourOfRow: hour 4 gives row 1, 23 gives 20, 0 gives 21 and 3 gives 24.
  c.row = hour >= 4 ? hour - kHoursBeforeDay : hour + 21;
  return c;
}

std::string dayHeaderText(std::uint32_t day) {
  static const char* const kWeekdays[] = {"(日)", "(月)", "(火)", "(水)", "(木)", "(金)", "(土)"};
  const std::int64_t days = std::int64_t(day) - kEpochDay;
  const CivilDate d = civilFromDays(days);
  // Day 0 maps to index 4, and the second modulo lifts negative remainders of pre-1970 days back
  // into 0..6.
  const int weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  return std::to_string(d.month) + sj("月") + std::to_string(d.day) + sj("日") +
         sj(kWeekdays[weekday]);
}

int dayColumnWidth(int clientWidth, int dayColumns) {
  // With no day columns, the default width is used.
  if (dayColumns <= 0) return WeekGridSizes::kColumnWidth;
  const int w = clientWidth / dayColumns;
  // Example: 500 pixels over 4 days gives 124; 300 over 4 gives 75, which is raised to 80 with no
  // pixel taken off.
  return w < WeekGridSizes::kMinDayColumn ? WeekGridSizes::kMinDayColumn : w - 1;
}

// Bit 1 for ★ and ☆, bit 2 for ■; ◆ settles the cell for good.
void CellMarks::add(std::uint8_t mark) {
  // 255 has more bits set than 1 and 2 together, so it cannot arise from them, and once set it
  // absorbs every later mark. Marks outside the four leave the flags unchanged.
  constexpr std::uint8_t kSettled = 255;
  if (flags_ == kSettled) return;
  if (mark == kMarkAttention || mark == kMarkRecorded) flags_ |= 1;
  else if (mark == kMarkReserved) flags_ |= 2;
  else if (mark == kMarkCheck) flags_ = kSettled;
}

CellFill CellMarks::fill() const {
  // ★ then ■ sets 1|2 = 3, which fills as Both; the settled 255 reaches the default.
  switch (flags_) {
    case 0: return CellFill::Plain;
    case 1: return CellFill::Hit;
    case 2: return CellFill::Reserved;
    case 3: return CellFill::Both;
    default: return CellFill::Attention;
  }
}

CellFill cellFill(bool past, bool empty, const CellMarks& marks) {
  if (past) return empty ? CellFill::Grey : CellFill::Silver;
  return marks.fill();
}

EntryFont entryFont(std::uint8_t mark, bool rerun) {
  // A rerun is plain whatever its mark.
  if (rerun) return {};
  switch (mark) {
    case kMarkAttention:
    case kMarkRecorded: return {true, false};
    case kMarkReserved: return {true, true};
    default: return {};
  }
}

}  // namespace mirabo::app
