/*
 * Builds iEPG reservation texts and their file names. iepgText writes the header lines and the
 * description, then passes everything through normaliseLines so that every line break becomes CR
 * LF. freeIepgFileName walks numbered names from iepgFileName until it finds an unused one, and
 * advances the caller's counter past it.
 */
#include "app/core/iepg.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/datetime.h"

namespace mirabo::app {
namespace {

struct WallTime {
  int year, month, day, hour, minute;
};

// Splits a seconds count into whole days, which civilFromDays turns into a date, and the rest of
// that day. For example, a rest of 45296 gives 12 hours and 2096/60 = 34 minutes, that is 12:34.
// Seconds are dropped.
WallTime wallTime(std::uint32_t seconds) {
  const std::int64_t days = seconds / kSecondsPerDay;
  const std::int64_t rest = seconds % kSecondsPerDay;
  const CivilDate d = civilFromDays(days);
  return {d.year, d.month, d.day, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60)};
}

std::string twoDigits(int n) {
  char buf[16];
  // "%2.2d" pads to at least two digits, so 5 prints as "05".
  std::snprintf(buf, sizeof buf, "%2.2d", n);
  return buf;
}

// Every line break (CR, LF or CR LF) becomes CR LF and the text ends with one.
std::string normaliseLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 16);
  // Empty text gives an empty result.
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) e = text.size();
    out.append(text, i, e - i);
    out += "\r\n";
    // A CR directly followed by LF counts as one break, so "a\r\nb" yields two lines, not three.
    if (e + 1 < text.size() && text[e] == '\r' && text[e + 1] == '\n') ++e;
    i = e + 1;
  }
  return out;
}

}  // namespace

std::string iepgText(const TDataInfo& p, const ChannelMap* channels) {
  const ChannelIdentity* mapped = channels ? channels->find(p.Channel) : nullptr;
  const std::string& station = mapped && !mapped->station.empty() ? mapped->station : p.Channel;
  // Only the start's date is written below; the end contributes just its hour and minute.
  const WallTime s = wallTime(p.Start);
  const WallTime e = wallTime(p.End);
  std::string t = "Content-type: application/x-tv-program-info; charset=Shift_JIS\r\n";
  t += "version: 1\r\n";
  t += "station: " + station + "\r\n";
  t += "year: " + std::to_string(s.year) + "\r\n";
  t += "month: " + std::to_string(s.month) + "\r\n";
  t += "date: " + std::to_string(s.day) + "\r\n";
  t += "start: " + twoDigits(s.hour) + ":" + twoDigits(s.minute) + "\r\n";
  t += "end: " + twoDigits(e.hour) + ":" + twoDigits(e.minute) + "\r\n";
  t += "program-title: " + p.Title + "\r\n";
  t += "program-subtitle: " + p.Subtitle + "\r\n";
  t += "genre: " + p.Genre + "\r\n";
  t += "subgenre: " + p.SubGenre + "\r\n";
  t += "\r\n";
  t += p.Description;
  return normaliseLines(t);
}

std::string iepgFileName(const std::string& dataFolder, int n) {
  return dataFolder + "mirabo" + std::to_string(n) + ".tvpi";
}

std::string freeIepgFileName(const std::string& dataFolder, int& n) {
  for (;; ++n) {
    std::string name = iepgFileName(dataFolder, n);
    std::error_code ec;
    // A dangling link counts as taken too.
    if (!std::filesystem::exists(std::filesystem::symlink_status(name, ec))) {
      // Moving n past the returned number makes the next call start beyond it. For example, with n
      // = 3, mirabo3 taken and mirabo4 free, the call returns mirabo4 and leaves n at 5.
      ++n;
      return name;
    }
  }
}

}  // namespace mirabo::app
