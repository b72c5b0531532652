#pragma once
// The broadcast marks in a program's title: "[新]" a new series, "[初]" a
// first broadcast, "[再]" a repeat, "[字]" subtitles. Page conversion turns
// the sites' squared characters into these texts; full-width brackets and
// 【】 count as well.

#include <string>

namespace mirabo::app {

struct BroadcastMarks {
  bool newSeries = false;  // [新]
  bool premiere = false;   // [初]
  bool repeat = false;     // [再]
  bool subtitled = false;  // [字]
};

BroadcastMarks broadcastMarks(const std::string& sjisText);

}  // namespace mirabo::app
