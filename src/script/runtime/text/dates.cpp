/*
 * Converts script dates (seconds of local wall-clock time since 1970, with 0 standing for
 * 1899-12-30) into parts and text, and reads them back from listing text or mail headers. readDate
 * collects the digit runs of the text and assigns them to template letters. It fills missing parts
 * from today's date, clamps each range and turns the parts into seconds. dateFormat puts a
 * per-thread memo in front of readDate only when the template reads year, month and day, because
 * only then is the result free of the clock. formatDate goes the other way through decodeDate,
 * giving either the mail form or a letter-substituted format.
 */
#include "script/runtime/text/dates.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/datetime.h"
#include "common/jtext.h"
#include "common/sjis.h"
#include "script/runtime/text/digit_runs.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {
namespace {

// Indexed by month minus 1: readMailDate matches these without regard to case, and formatDate
// writes them.
constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by weekday with 0 for Sunday, as formatDate computes it.
constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::int64_t kDateValueZeroDays = -25569;  // 1899-12-30 from 1970-01-01

// Rounds toward negative infinity, where C++ division truncates toward zero: when there is a
// remainder and the signs differ it subtracts 1, so floorDiv(-1, 86400) is -1, the day before
// 1970-01-01, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The value 0 maps to the day of the date-time value 0, so its weekday comes out as 1899-12-30's
// rather than 1970-01-01's.
std::int64_t dayNumber(std::int64_t seconds) {
  return seconds == 0 ? kDateValueZeroDays : floorDiv(seconds, kSecondsPerDay);
}

// Words that move an hour below 12 ("*" templates), searched in this order.
struct HourWord {
  // Converted to Shift-JIS by sj() at each search.
  const char* utf8;
  // Hours added to the first hour read below 12.
  int offset;
};
// The first word found in this order wins, so a text holding both "AM" and "PM" takes offset 0.
constexpr HourWord kHourWords[] = {{"AM", 0},   {"PM", 12},  {"午前", 0}, {"午後", 12},
                                   {"朝", 6},   {"昼", 13},  {"夕", 18},  {"夜", 21}};

// Expects text already upper-cased, because "AM" and "PM" are matched only in upper case; returns
// 0 when no word is found.
int hourOffset(std::string_view upperText) {
  for (const HourWord& w : kHourWords)
    if (findSjis(upperText, sj(w.utf8)) != std::string_view::npos) return w.offset;
  return 0;
}

// 64-bit parts hold any digit run readDate can store before correctRanges narrows them.
struct WideParts {
  std::int64_t year, month, day, hour, minute, second;
};

// Replaces out-of-range parts with fixed values, not nearest bounds: a year below 1900 becomes
// 1900 and one above 2100 becomes 2000, a month or day of 0 or past 12 or 31 becomes 1, and an
// hour, minute or second past its range becomes 0. Day 31 of a shorter month is left for secondsOf
// to carry over.
void correctRanges(WideParts& p) {
  if (p.year < 1900) p.year = 1900;
  if (p.year > 2100) p.year = 2000;
  if (p.month == 0 || p.month > 12) p.month = 1;
  if (p.day == 0 || p.day > 31) p.day = 1;
  if (p.hour >= 24) p.hour = 0;
  if (p.minute >= 60) p.minute = 0;
  if (p.second >= 60) p.second = 0;
}

// Days past the end of a month run on into the next (2月30日 is 3月2日).
std::int64_t secondsOf(const WideParts& p) {
  // The casts keep every value, because both callers in readDate run correctRanges first.
  return wallSeconds(static_cast<int>(p.year), static_cast<int>(p.month), static_cast<int>(p.day),
                     static_cast<int>(p.hour), static_cast<int>(p.minute),
                     static_cast<int>(p.second));
}

// StrToInt-style: blanks around an optional sign and digits, within 32 bits.
std::int32_t strictInt(std::string_view field) {
  std::string_view t = field;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
  // A sign alone, an empty field or more than ten digits fail at once; ten digits can't overflow
  // 64 bits, so the 32-bit range is checked after the loop.
  if (i == t.size() || t.size() - i > 10) throwNotAnInteger(field);
  std::int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') throwNotAnInteger(field);
    v = v * 10 + (t[i] - '0');
  }
  if (t[0] == '-') v = -v;
  // For example, "2147483648" passes the length check and fails here.
  if (v < INT32_MIN || v > INT32_MAX) throwNotAnInteger(field);
  return static_cast<std::int32_t>(v);
}

// Leading digits of a field, 0 when there are none.
int leadingNumber(std::string_view s) {
  int v = 0;
  // At most nine digits are read, so v stays within int: "123456789012" gives 123456789. The first
  // non-digit stops the loop, so "12ab" gives 12.
  for (std::size_t i = 0; i < s.size() && i < 9 && s[i] >= '0' && s[i] <= '9'; ++i)
    v = v * 10 + (s[i] - '0');
  return v;
}

// Fields separated by single blanks.
std::vector<std::string_view> blankFields(std::string_view s, std::size_t count) {
  std::vector<std::string_view> fields;
  // Always returns exactly `count` fields, padding with empty ones once the text runs out, so
  // callers can index every field without checks. Two blanks in a row give an empty field between
  // them.
  while (fields.size() < count) {
    const std::size_t blank = s.find(' ');
    fields.push_back(s.substr(0, blank));
    s = blank == std::string_view::npos ? std::string_view() : s.substr(blank + 1);
  }
  return fields;
}

// Seconds since midnight from "hh:mm:ss"; missing parts count 0, so "21:00" gives 75600.
std::int64_t timeOfDay(std::string_view field) {
  std::int64_t parts[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const std::size_t colon = field.find(':');
    parts[k] = leadingNumber(field.substr(0, colon));
    if (colon == std::string_view::npos) break;
    field.remove_prefix(colon + 1);
  }
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Seconds east of UTC from "+hhmm" or "-hhmm": "+0900" gives 32400 and "-0130" gives -5400. GMT
// and short or malformed zones give 0.
std::int64_t zoneOffset(std::string_view zone) {
  if (zone.substr(0, 3) == "GMT" || zone.size() < 5 || (zone[0] != '+' && zone[0] != '-')) return 0;
  for (std::size_t i = 1; i < 5; ++i)
    if (zone[i] < '0' || zone[i] > '9') return 0;
  const std::int64_t hh = (zone[1] - '0') * 10 + (zone[2] - '0');
  const std::int64_t mm = (zone[3] - '0') * 10 + (zone[4] - '0');
  return (zone[0] == '-' ? -1 : 1) * (hh * 3600 + mm * 60);
}

void appendNumber(std::string& out, int value, bool twoDigits) {
  char buf[16];
  // The precision in "%2.2d" pads with zeros to at least two digits, so 5 becomes "05" and 123
  // stays "123".
  std::snprintf(buf, sizeof buf, twoDigits ? "%2.2d" : "%d", value);
  out += buf;
}

}  // namespace

DateParts decodeDate(std::int64_t seconds) {
  DateParts p;
  // 0 keeps the DateParts defaults, 1899-12-30 00:00:00.
  if (seconds == 0) return p;
  // Floor division keeps `rest` non-negative before 1970: -1 second gives days -1 and rest 86399,
  // that is 23:59:59.
  const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
  const std::int64_t rest = seconds - days * kSecondsPerDay;
  const CivilDate c = civilFromDays(days);
  p.year = c.year;
  p.month = c.month;
  p.day = c.day;
  p.hour = static_cast<int>(rest / 3600);
  p.minute = static_cast<int>(rest / 60 % 60);
  p.second = static_cast<int>(rest % 60);
  return p;
}

std::array<std::int32_t, 6> decodeDateFields(std::int64_t seconds) {
  const DateParts p = decodeDate(seconds);
  return {p.year, p.month, p.day, p.hour, p.minute, p.second};
}

namespace {

// Whether a template reads the year, month and day all from the text:
// then today's date is never asked for and the result depends on the
// text, the template and the year argument alone.
bool readsWholeDate(std::string_view tmpl) {
  // Matches the letter in upper or lower case.
  const auto has = [&](char upper) {
    return tmpl.find(upper) != std::string_view::npos ||
           tmpl.find(static_cast<char>(upper + ('a' - 'A'))) != std::string_view::npos;
  };
  // readDate calls this after stripping "*" and "-", while dateFormat passes the raw template;
  // neither prefix is Y, M or D, so both calls agree.
  return tmpl != "@CTIME" && has('Y') && has('M') && has('D');
}

// Each template character, letter or not, takes the number at its position; the result is 0 when
// the text has fewer numbers than the template has characters.
std::int64_t readDate(std::string_view text, std::string_view tmpl, std::optional<std::int32_t> year) {
  // Upper-casing and full-width digit conversion come first, so "dec" and full-width day numbers
  // are read too.
  if (tmpl == "@CTIME") return readMailDate(asciiUpper(fullWidthDigitsToAscii(text)));
  thread_local std::vector<std::int64_t> numbers;  // kept: a listing reads thousands of dates
  digitRunsInto(text, numbers);
  int offset = 0;
  // The hour offset word is searched for anywhere in the text.
  if (!tmpl.empty() && tmpl[0] == '*') {
    offset = hourOffset(asciiUpper(fullWidthDigitsToAscii(text)));
    tmpl.remove_prefix(1);
  }
  tmpl = dropLeadingRuns(tmpl, numbers);
  // For example, template "YMDhn" on "12/25 21:00" finds four numbers for five characters and
  // gives 0.
  if (numbers.size() < tmpl.size()) return 0;

  // Today's date fills the parts the template leaves out; the clock is read
  // only when it does.
  WideParts p{0, 0, 0, 0, 0, 0};
  if (!readsWholeDate(tmpl)) {
    const DateParts today = decodeDate(nowLocalSeconds());
    p = WideParts{today.year, today.month, today.day, 0, 0, 0};
  }
  // The year argument only replaces today's year; a 'Y' in the template still overrides it.
  if (year) p.year = *year;
  bool hasYear = false, offsetUsed = false;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const std::int64_t v = numbers[i];
    switch (tmpl[i]) {
      case 'Y': case 'y': p.year = v; hasYear = true; break;
      case 'M': case 'm': p.month = v; break;
      case 'D': case 'd': p.day = v; break;
      case 'H': case 'h':
        p.hour = v;
        // Only the first hour below 12 takes the offset; an hour of 12 or more is kept as a
        // 24-hour value. With "午後", 9 becomes 21, but 21 stays 21.
        if (!offsetUsed && v < 12) {
          p.hour += offset;
          offsetUsed = true;
        }
        break;
      case 'N': case 'n': p.minute = v; break;
      case 'S': case 's': p.second = v; break;
      // Other characters use up their number without storing it.
      default: break;
    }
  }
  // Years below 999 count from 2000: 6 becomes 2006.
  if (p.year < 999) p.year += 2000;
  correctRanges(p);
  // When neither the text nor the argument gave a year, a date still ahead of now is taken as last
  // year's: "12/31" read in January means the December just past. The second clamp keeps 1900 from
  // becoming 1899.
  if (!hasYear && !year && secondsOf(p) > static_cast<std::int64_t>(nowLocalSeconds())) {
    --p.year;
    correctRanges(p);
  }
  return secondsOf(p);
}

// Listing pages read the same date texts again and again (a day's hours on
// every channel), so results that depend on nothing else are kept: a small
// table indexed by a hash, each place holding the latest text that fell in.
// An entry is one cache line holding the text and the template themselves;
// longer ones are read each time.
class DateMemo {
 public:
  // `read` runs only on a miss or when the key doesn't fit. textSize separates text from template
  // in the packed key, so "ab" with "c" and "a" with "bc" stay distinct.
  template <typename Read>
  std::int64_t get(std::string_view text, std::string_view tmpl, std::optional<std::int32_t> year,
                   Read read) {
    if (text.size() + tmpl.size() > kKeyBytes) return read();
    // The probe starts zero-filled, so bytes past the key compare and hash alike.
    Entry probe;
    std::memcpy(probe.key, text.data(), text.size());
    std::memcpy(probe.key + text.size(), tmpl.data(), tmpl.size());
    probe.textSize = static_cast<std::uint8_t>(text.size());
    probe.hasYear = year.has_value();
    probe.year = year.value_or(0);
    // The mask picks one slot per key; a different key hashing there replaces the entry, since
    // slots don't chain.
    Entry& e = entries_[hashOf(probe) & (kEntries - 1)];
    if (e.filled && e.sameKey(probe)) return e.seconds;
    probe.seconds = read();  // a read that fails keeps nothing
    probe.filled = true;
    e = probe;
    return probe.seconds;
  }

 private:
  static constexpr std::size_t kEntries = 1024;  // a power of two
  // The 48 key bytes plus size, flags, year and result fit in one 64-byte Entry.
  static constexpr std::size_t kKeyBytes = 48;

  struct alignas(64) Entry {
    char key[kKeyBytes] = {};  // the text, then the template, then zeros
    std::uint8_t textSize = 0;
    bool hasYear = false;
    bool filled = false;
    std::int32_t year = 0;
    std::int64_t seconds = 0;

    // `filled` is left out; get tests it before calling this.
    bool sameKey(const Entry& o) const {
      return textSize == o.textSize && hasYear == o.hasYear && year == o.year &&
             std::memcmp(key, o.key, kKeyBytes) == 0;
    }
  };

  // Seeds with the size, year flag and year, then folds in the key eight bytes at a time with
  // multiply and shift steps.
  static std::uint64_t hashOf(const Entry& e) {
    std::uint64_t h = (e.textSize + (std::uint64_t{e.hasYear} << 8) + (std::uint64_t(std::uint32_t(e.year)) << 16)) *
                      0x9E3779B97F4A7C15ull;
    for (std::size_t i = 0; i < kKeyBytes; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, e.key + i, sizeof word);
      h = (h ^ word) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
    return h;
  }

  // 1024 entries of 64 bytes: 64 KiB for each thread that memoizes.
  std::vector<Entry> entries_ = std::vector<Entry>(kEntries);
};

}  // namespace

std::int64_t dateFormat(std::string_view text, std::string_view tmpl,
                        std::optional<std::int32_t> year) {
  // Templates that leave out part of the date depend on the clock, so a memo would return stale
  // results for them.
  if (!readsWholeDate(tmpl)) return readDate(text, tmpl, year);
  // One memo per thread, so no locking is needed.
  thread_local DateMemo memo;
  return memo.get(text, tmpl, year, [&] { return readDate(text, tmpl, year); });
}

// Skips a weekday before a comma, then reads five blank-separated fields: day, month name, year,
// time and zone.
std::int64_t readMailDate(std::string_view text) {
  const std::size_t comma = text.find(',');
  // Only a comma before the first line break counts; with no line break, find_first_of gives npos
  // and any comma counts.
  if (comma != std::string_view::npos && comma < text.find_first_of("\r\n")) text.remove_prefix(comma + 1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const std::vector<std::string_view> f = blankFields(text, 5);
  const std::int32_t day = strictInt(f[0]);
  int month = 1;
  // An unknown month name leaves January.
  for (int m = 0; m < 12; ++m)
    if (equalsNoCase(f[1], kMonthNames[m])) month = m + 1;
  // Years shorter than four digits get "19" in front, so "99" reads as 1999.
  const std::string yearText = f[2].size() < 4 ? "19" + std::string(f[2]) : std::string(f[2]);
  const std::int32_t year = strictInt(yearText);
  // Subtracting the zone offset gives UTC, and adding 9 hours gives Japan wall time, so "Tue, 05
  // Dec 2006 21:00:00 +0900" comes out as 21:00 on that day.
  return daysFromCivil(year, month, day) * kSecondsPerDay + timeOfDay(f[3]) - zoneOffset(f[4]) +
         9 * 3600;
}

std::string formatDate(std::int64_t seconds, std::string_view format) {
  const DateParts p = decodeDate(seconds);
  if (format == "@CTIME") {
    // Day 0 was a Thursday, hence +4; the second modulo keeps negative day numbers in 0..6.
    const std::int64_t weekday = ((dayNumber(seconds) + 4) % 7 + 7) % 7;  // 1970-01-01: Thu
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %d %2.2d:%2.2d:%2.2d +0900", kDayNames[weekday],
                  p.day, kMonthNames[p.month - 1], p.year, p.hour, p.minute, p.second);
    return buf;
  }
  std::string out;
  for (std::size_t i = 0; i < format.size(); i = nextChar(format, i)) {
    // Two-byte characters are copied whole, so a trail byte equal to a letter or "\" is never read
    // as a format letter.
    if (charLen(format, i) == 2) {
      out.append(format.substr(i, 2));
      continue;
    }
    switch (format[i]) {
      case 'D': appendNumber(out, p.day, true); break;
      case 'H': appendNumber(out, p.hour, true); break;
      case 'M': appendNumber(out, p.month, true); break;
      case 'N': appendNumber(out, p.minute, true); break;
      case 'S': appendNumber(out, p.second, true); break;
      case 'Y': appendNumber(out, p.year, false); break;
      case 'd': appendNumber(out, p.day, false); break;
      case 'h': appendNumber(out, p.hour, false); break;
      case 'm': appendNumber(out, p.month, false); break;
      case 'n': appendNumber(out, p.minute, false); break;
      case 's': appendNumber(out, p.second, false); break;
      // No padding here, so 2006 gives "6", not "06".
      case 'y': appendNumber(out, p.year % 100, false); break;
      // A trailing "\" is dropped; the escaped character is copied whole even when it takes two
      // bytes.
      case '\\':
        if (i + 1 < format.size()) {
          i = nextChar(format, i);
          out.append(format.substr(i, charLen(format, i)));
        }
        break;
      default: out += format[i]; break;
    }
  }
  return out;
}

}  // namespace mirabo::script
