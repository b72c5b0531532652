/*
 * Turns a check list of CP932 lines into ticks and back. savedTicks ticks the lines that match
 * saved ones, spreadGroupTick copies a header's tick down to the next header, and setFileLines and
 * channelFilterLines pick the ticked lines to write. Ticks are indexed like lines, and both
 * writers stop at the shorter of the two vectors.
 */
#include "app/core/channel_choice.h"

#include <algorithm>

#include "common/jtext.h"

namespace mirabo::app {
namespace {

// Only spaces and tabs count, and leading blanks stay, so "  011 NHK" never matches "011 NHK".
std::string withoutTrailingBlanks(const std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && (s[end - 1] == ' ' || s[end - 1] == '\t')) --end;
  return s.substr(0, end);
}

}  // namespace

bool isGroupHeader(const std::string& line) {
  return !line.empty() && (line[0] == '*' || line[0] == ';');
}

std::vector<bool> savedTicks(const std::vector<std::string>& lines,
                             const std::vector<std::string>& saved) {
  std::vector<std::string> wanted;
  // Saved lines that are blank after trimming are dropped, so they never tick a blank dialog line.
  for (const std::string& s : saved)
    if (std::string t = withoutTrailingBlanks(s); !t.empty()) wanted.push_back(std::move(t));
  std::vector<bool> ticks(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    ticks[i] = std::find(wanted.begin(), wanted.end(), withoutTrailingBlanks(lines[i])) != wanted.end();
  return ticks;
}

void spreadGroupTick(const std::vector<std::string>& lines, std::vector<bool>& ticks, int index) {
  // A negative or out-of-range index, or a line that is not a header, changes nothing.
  if (index < 0 || std::size_t(index) >= lines.size() || !isGroupHeader(lines[index])) return;
  for (std::size_t i = std::size_t(index) + 1; i < lines.size() && !isGroupHeader(lines[i]); ++i)
    ticks[i] = ticks[std::size_t(index)];
}

bool isNumberedChannelLine(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  // Zero digits pass as well: " NHK" counts because its first byte is a blank, while "NHK" does
  // not.
  return i < line.size() && (line[i] == ' ' || line[i] == ',');
}

std::vector<std::string> setFileLines(const std::vector<std::string>& lines,
                                      const std::vector<bool>& ticks) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size() && i < ticks.size(); ++i)
    if (ticks[i] && isNumberedChannelLine(lines[i])) out.push_back(lines[i]);
  return out;
}

std::vector<std::string> chosenChannelLines(const std::vector<std::string>& channels) {
  std::vector<std::string> lines{sj("予約・注目"), sj(";* チャンネル指定")};
  lines.insert(lines.end(), channels.begin(), channels.end());
  return lines;
}

std::vector<std::string> channelFilterLines(const std::vector<std::string>& lines,
                                            const std::vector<bool>& ticks) {
  std::vector<std::string> out;
  // rfind at position 0 is a prefix test; only ";*" headers are left out, so plain ";" and "*"
  // headers are still written.
  for (std::size_t i = 0; i < lines.size() && i < ticks.size(); ++i)
    if (ticks[i] && lines[i].rfind(";*", 0) != 0) out.push_back(lines[i]);
  return out;
}

}  // namespace mirabo::app
