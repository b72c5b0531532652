#pragma once
// The channel dialog without widgets: a check list of lines where a group
// header (a line beginning with "*" or ";") carries its tick to the lines
// below it, and what is written from the ticks: the ".set" file of a
// script's channels and "ChFilter.dat" of the grid's chosen channels.
// All texts CP932.

#include <string>
#include <vector>

namespace mirabo::app {

bool isGroupHeader(const std::string& line);

// Ticks for `lines` from the saved lines of a ".set" file or
// "ChFilter.dat": a line is ticked when a saved line names the same
// channel, trailing blanks ignored. An empty saved line ticks nothing.
std::vector<bool> savedTicks(const std::vector<std::string>& lines,
                             const std::vector<std::string>& saved);

// After line `index` was ticked or unticked: a header gives its state to
// every line up to the next header.
void spreadGroupTick(const std::vector<std::string>& lines, std::vector<bool>& ticks, int index);

// A line a script can fetch: zero or more decimal digits, then a blank or
// a comma ("011 NHK", "012,TBS").
bool isNumberedChannelLine(const std::string& line);

// What the ".set" file gets: the ticked numbered lines, in dialog order.
std::vector<std::string> setFileLines(const std::vector<std::string>& lines,
                                      const std::vector<bool>& ticks);

// The chosen-channels dialog: "予約・注目", the header ";* チャンネル指定",
// then the store's channels.
std::vector<std::string> chosenChannelLines(const std::vector<std::string>& channels);
// What "ChFilter.dat" gets: every ticked line except ";*" headers.
std::vector<std::string> channelFilterLines(const std::vector<std::string>& lines,
                                            const std::vector<bool>& ticks);

}  // namespace mirabo::app
