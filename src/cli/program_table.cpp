/*
 * Writes the store's programs as a table for the list command, either as tab-separated text or as
 * a JSON array of objects. Both forms share one column list, kColumns, and one row builder, rowOf.
 * rowOf turns a record into strings, converting text fields with sjisToUtf8 and formatting dates
 * and times locally. The TSV form escapes tabs, newlines and backslashes and drops carriage
 * returns. The JSON form quotes text columns and writes numeric ones bare. Both loops stop at the
 * first failed write to out.
 */
#include "cli/program_table.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/datetime.h"
#include "common/encoding.h"

namespace mirabo::cli {
namespace {

// Appends n (>= 0) as at least `width` digits, zero-padded like "%0*d".
void appendPadded(std::string& out, unsigned long n, int width) {
  // 24 chars hold every digit of a 64-bit unsigned long (at most 20). The do-while emits at least
  // one digit, so 0 gives "0". Example: n=7, width=2 gives "07"; a number longer than width is not
  // cut.
  char digits[24];
  char* const end = digits + sizeof digits;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  // pad is zero or negative when the number already fills width, and then no zeros are added.
  for (long pad = width - (end - p); pad > 0; --pad) out += '0';
  out.append(p, end);
}

void appendDate(std::string& out, const CivilDate& d, char separator) {
  appendPadded(out, static_cast<unsigned long>(d.year), 4);
  out += separator;
  appendPadded(out, static_cast<unsigned long>(d.month), 2);
  out += separator;
  appendPadded(out, static_cast<unsigned long>(d.day), 2);
}

std::string dateText(double day) {
  std::string text;
  // The cast drops any fraction of p.Date, and the day count is shifted by a fixed 25569 before
  // civilFromDays.
  appendDate(text, civilFromDays(static_cast<std::int64_t>(day) - 25569), '/');
  return text;
}

std::string timeText(std::uint32_t s) {
  // 0 gives an empty cell. Otherwise the seconds split into whole days and the rest. Example:
  // 90061 is day 1 with rest 3661, so the time part is "01:01", and seconds are dropped.
  if (s == 0) return "";
  const unsigned rest = s % kSecondsPerDay;
  std::string text;
  appendDate(text, civilFromDays(s / kSecondsPerDay), '-');
  text += ' ';
  appendPadded(text, rest / 3600, 2);
  text += ':';
  appendPadded(text, rest % 3600 / 60, 2);
  return text;
}

struct Column {
  const char* name;
  bool numeric;
};
// This order is the column order in both formats and must match rowOf's values one for one.
// numeric marks the columns written unquoted in JSON, which hold only to_string digits.
const Column kColumns[] = {{"index", true},   {"mark", true},      {"date", false},
                           {"channel_no", true}, {"channel", false}, {"start", false},
                           {"end", false},    {"start_seconds", true}, {"end_seconds", true},
                           {"title", false},  {"subtitle", false}, {"genre", false},
                           {"subgenre", false}, {"description", false}, {"url", false},
                           {"extra", false}};

std::vector<std::string> rowOf(int index, const TDataInfo& p) {
  return {std::to_string(index), std::to_string(p.Mark), dateText(p.Date),
          std::to_string(p.ChannelNo), sjisToUtf8(p.Channel), timeText(p.Start),
          timeText(p.End), std::to_string(p.Start), std::to_string(p.End),
          sjisToUtf8(p.Title), sjisToUtf8(p.Subtitle), sjisToUtf8(p.Genre),
          sjisToUtf8(p.SubGenre), sjisToUtf8(p.Description), sjisToUtf8(p.Url),
          sjisToUtf8(p.Extra)};
}

void appendTsvField(std::string& out, const std::string& s) {
  for (char c : s) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      // Carriage returns are dropped, not escaped; JSON output keeps them as \r.
      case '\r': break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

void writeProgramTable(const TDataList& store, bool json, std::ostream& out) {
  constexpr std::size_t n = sizeof kColumns / sizeof kColumns[0];
  if (!json) {
    for (std::size_t c = 0; c < n; ++c) out << (c ? "\t" : "") << kColumns[c].name;
    out << "\n";
    std::string line;  // one write per row
    // Each row is built into one string and written once. Testing out in the condition stops at
    // the first failure and leaves the failed state for the caller to report.
    for (int i = 0; i < store.Count() && out; ++i) {
      const std::vector<std::string> row = rowOf(i, store.Record(i));
      line.clear();
      for (std::size_t c = 0; c < n; ++c) {
        if (c) line += '\t';
        appendTsvField(line, row[c]);
      }
      line += '\n';
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    return;
  }
  out << "[";
  for (int i = 0; i < store.Count() && out; ++i) {
    const std::vector<std::string> row = rowOf(i, store.Record(i));
    // The first object follows "[\n " and later ones ",\n ", so there is no trailing comma; an
    // empty store gives "[\n]\n".
    out << (i ? ",\n " : "\n ") << "{";
    for (std::size_t c = 0; c < n; ++c) {
      out << (c ? ", " : "") << "\"" << kColumns[c].name << "\": "
          << (kColumns[c].numeric ? row[c] : jsonString(row[c]));
    }
    out << "}";
  }
  out << "\n]\n";
}

}  // namespace mirabo::cli
