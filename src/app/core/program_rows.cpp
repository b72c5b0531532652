/*
 * Turns a stored program into the texts and look of its list row. Time helpers split seconds into
 * a date and a clock time. columnText, detailTimes and detailChannel join these with the mark and
 * the channel. headerCaption and headerClick handle sorting from the header, and rowLook picks the
 * fill and font from RowFacts.
 */
#include "app/core/program_rows.h"

#include <array>
#include <cstdio>

#include "common/datetime.h"
#include "common/jtext.h"

namespace mirabo::app {
namespace {

struct Clock24 {
  int hour, minute;
};

// Time 0 is date-time 0, that is 1899-12-30 00:00.
CivilDate dateOf(std::uint32_t seconds) {
  // Zero is answered directly rather than through civilFromDays.
  if (seconds == 0) return {1899, 12, 30};
  return civilFromDays(seconds / kSecondsPerDay);
}

Clock24 clockOf(std::uint32_t seconds) {
  const std::uint32_t rest = seconds % kSecondsPerDay;
  return {static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60)};
}

std::string hhmm(std::uint32_t seconds) {
  const Clock24 c = clockOf(seconds);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", c.hour, c.minute);
  return buf;
}

std::string dateText(std::uint32_t start) {
  const CivilDate d = dateOf(start);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
  return buf;
}

// A program that ends before it starts (damaged data) lasts 0:00.
std::string durationText(const TDataInfo& p) {
  const std::uint32_t d = p.End >= p.Start ? p.End - p.Start : 0;
  char buf[32];
  // Hours wrap at 24, so a program lasting 25 h 30 min shows "  1:30". A program from 23:00 to
  // 00:30 the next day is 5400 s, which also shows "  1:30".
  std::snprintf(buf, sizeof buf, "  %u:%02u", d / 3600 % 24, d % 3600 / 60);
  return buf;
}

const std::string& tilde() {
  static const std::string t = sj("～");
  return t;
}

}  // namespace

std::string columnText(const TDataInfo& p, int column) {
  switch (column) {
    case 0: return markSymbol(p.Mark);
    case 1: return std::to_string(p.ChannelNo) + ":" + p.Channel;
    case 2: return dateText(p.Start);
    case 3: return hhmm(p.Start) + tilde() + hhmm(p.End);
    case 4: return durationText(p);
    case 5: return p.Title;
    case 6: return p.Description;
    default: return {};
  }
}

const std::string& columnCaption(int column) {
  static const std::array<std::string, kListColumns + 1> captions = {
      sj("■"), sj("チャンネル"), sj("日付"), sj("開始-終了"), sj("時間"), sj("タイトル"), sj("解説"), ""};
  // The extra empty entry at index kListColumns answers every column outside 0..6, including
  // negative ones.
  return captions[column >= 0 && column < kListColumns ? column : kListColumns];
}

std::string headerCaption(int column, int arrowColumn, bool descending) {
  if (column == 0 || column != arrowColumn) return columnCaption(column);
  return sj(descending ? "▲ " : "▼ ") + columnCaption(column);
}

SortState headerClick(SortState current, int column) {
  // For example, with key 2 ascending, clicking column 2 gives 2 descending and clicking column 5
  // gives 5 ascending.
  if (column == current.key) return {column, !current.descending};
  return {column, false};
}

std::string detailTimes(const TDataInfo& p) {
  return markSymbol(p.Mark) + hhmm(p.Start) + "-" + hhmm(p.End);
}

std::string detailChannel(const TDataInfo& p) {
  return sj("チャンネル:【") + std::to_string(p.ChannelNo) + ":" + p.Channel + sj("】");
}

bool isWebLink(const std::string& url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

RowLook rowLook(const RowFacts& f) {
  RowLook look;
  if (f.selected) {
    // Selection overrides the mark's fill, but the fonts below still follow the mark.
    look.fill = f.listFocused ? RowFill::Highlight : RowFill::Grey;
  } else {
    switch (f.mark) {
      case kMarkAttention:
      case kMarkRecorded: look.fill = RowFill::Hit; break;
      case kMarkReserved: look.fill = RowFill::Reserved; break;
      case kMarkCheck: look.fill = RowFill::Attention; break;
      default: look.fill = f.past ? RowFill::Silver : RowFill::Plain; break;
    }
  }
  // kMarkReserved ends up both bold and italic; kMarkRecorded is italic only.
  look.bold = f.mark == kMarkAttention || f.mark == kMarkReserved || f.mark == kMarkCheck;
  look.italic = f.mark == kMarkRecorded || f.mark == kMarkReserved;
  // For a rerun, the fonts are cleared only when there is no mark or kMarkAttention; other marks
  // keep their fonts.
  if (f.rerun && (f.mark == kMarkNone || f.mark == kMarkAttention)) look.bold = look.italic = false;
  return look;
}

}  // namespace mirabo::app
