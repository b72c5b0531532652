#pragma once
// How one program appears as a row of the program list: the column texts,
// the detail panel's lines, the row's colours and font, the header captions
// and what a header click does to the sort. No widgets here; the list view
// only turns these answers into pixels.

#include <cstdint>
#include <string>

#include "store/data_info.h"

namespace mirabo::app {

inline constexpr int kListColumns = 7;

// The column's text for a program (CP932): ■, "%d:%s" channel, "YYYY/MM/DD",
// "HH:MM～HH:MM", "  H:MM" duration, title, description. "" beyond column 6.
std::string columnText(const TDataInfo& program, int column);

// The base caption of a column (CP932), "" beyond column 6.
const std::string& columnCaption(int column);
// The caption with the sort arrow: "▼ " ascending, "▲ " descending, on the
// column the list was sorted by from its header (never on the mark column).
// `arrowColumn` -1: no column carries an arrow.
std::string headerCaption(int column, int arrowColumn, bool descending);

// What a click on a column header does: the same column again flips the
// direction, another column sorts ascending by it.
struct SortState {
  int key;
  bool descending;
};
SortState headerClick(SortState current, int column);

// The detail panel: mark and times ("■23:30-00:30") and the channel
// ("チャンネル:【4:東都放送】"), CP932.
std::string detailTimes(const TDataInfo& program);
std::string detailChannel(const TDataInfo& program);

// A link the list may hand to the browser: "http://" or "https://" only.
bool isWebLink(const std::string& url);

// What a row's background is painted with.
enum class RowFill : std::uint8_t {
  Plain,      // the view's base colour
  Highlight,  // selected while the list has the focus (highlight text too)
  Grey,       // selected, list without focus (0x808080)
  Silver,     // started in the past (0xC0C0C0)
  Hit,        // ★ ☆: the hit colour setting
  Reserved,   // ■: the reserved colour setting
  Attention,  // ◆: the attention colour setting
};

struct RowLook {
  RowFill fill = RowFill::Plain;
  bool bold = false;
  bool italic = false;
};

struct RowFacts {
  std::uint8_t mark = kMarkNone;
  bool selected = false;   // the row is selected in the list
  bool listFocused = false;
  bool past = false;       // the program started before now
  bool rerun = false;      // an earlier airing of the same program is stored
};

// Selected rows are grey (highlight with the focus); otherwise the mark's
// colour, else silver for the past. Fonts follow the mark, except that a
// rerun with no mark or ★ is drawn plain.
RowLook rowLook(const RowFacts& facts);

// Windows colour values (0x00BBGGRR) of the fixed fills.
inline constexpr std::uint32_t kSelectedGrey = 0x808080;
inline constexpr std::uint32_t kPastSilver = 0xC0C0C0;

}  // namespace mirabo::app
