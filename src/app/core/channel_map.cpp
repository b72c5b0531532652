#include "app/core/channel_map.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/atomic_file.h"
#include "common/encoding.h"
#include "common/sjis.h"
#include "store/line_file.h"
#include "store/log_encoding.h"

namespace mirabo::app {
namespace {

// The form a channel name is matched in: full-width letters, digits and
// blanks as their ASCII namesakes, letters in upper case; so a site's
// "ＮＨＫ　ＢＳ１" finds the user's "NHK BS1".
std::string matchKey(std::string_view sjis) {
  std::string key;
  key.reserve(sjis.size());
  for (std::size_t i = 0; i < sjis.size();) {
    const auto lead = static_cast<unsigned char>(sjis[i]);
    if (isLeadByte(lead) && i + 1 < sjis.size()) {
      const unsigned code = lead << 8 | static_cast<unsigned char>(sjis[i + 1]);
      if (code >= 0x824F && code <= 0x8258) key += static_cast<char>('0' + code - 0x824F);
      else if (code >= 0x8260 && code <= 0x8279) key += static_cast<char>('A' + code - 0x8260);
      else if (code >= 0x8281 && code <= 0x829A) key += static_cast<char>('A' + code - 0x8281);
      else if (code == 0x8140) key += ' ';
      else key.append(sjis.substr(i, 2));
      i += 2;
      continue;
    }
    key += (lead >= 'a' && lead <= 'z') ? static_cast<char>(lead - 'a' + 'A') : sjis[i];
    ++i;
  }
  return key;
}

constexpr std::size_t kMostFields = 4;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The fields of a line split at commas, each without the blanks around it;
// a field in double quotes may hold commas. Nothing when a quote is left
// open. Commas, quotes and blanks are never trail bytes in Shift-JIS, so
// the bytes can be looked at one by one.
std::optional<std::vector<std::string>> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"' && trimmed(field).empty()) {
      field.clear();
      quoted = true;
    } else if (c == ',') {
      fields.push_back(trimmed(field));
      field.clear();
    } else {
      field += c;
    }
  }
  if (quoted) return std::nullopt;
  fields.push_back(trimmed(field));
  // Empty fields at the end ("a,b,,") say nothing.
  while (fields.size() > 1 && fields.back().empty()) fields.pop_back();
  return fields;
}

// An XMLTV id stands in attributes of every export and in the grabber's
// configuration: printable ASCII without blanks, quotes or markup.
bool usableId(const std::string& id) {
  if (id.empty()) return false;
  for (unsigned char c : id)
    if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&')
      return false;
  return true;
}

std::vector<std::string> splitBars(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = s.find('|', start);
    std::string part = trimmed(s.substr(start, bar == std::string::npos ? bar : bar - start));
    if (!part.empty()) out.push_back(std::move(part));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

struct FileStamp {
  std::int64_t size = -1, time = 0;  // size -1: no file
};

FileStamp stampOf(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  FileStamp s;
  const auto size = fs::file_size(path, ec);
  if (ec) return s;
  const auto time = fs::last_write_time(path, ec);
  if (ec) return s;
  s.size = static_cast<std::int64_t>(size);
  s.time = static_cast<std::int64_t>(time.time_since_epoch().count());
  return s;
}

std::string lineText(int number) { return "line " + std::to_string(number) + ": "; }

}  // namespace

void ChannelMap::load(const std::string& path) {
  byName_.clear();
  problems_.clear();
  path_ = path;
  const FileStamp stamp = stampOf(path);
  stampSize_ = stamp.size;
  stampTime_ = stamp.time;
  if (!fileExists(path)) return;
  std::vector<std::string> lines;
  try {
    lines = loadLines(path);
  } catch (const FileError& e) {
    problems_.push_back(std::string("cannot be read: ") + e.what());
    return;
  }
  std::string head;
  for (const std::string& l : lines) {
    if (head.size() > 64 * 1024) break;
    head += l + "\n";
  }
  const LogEncoding encoding = sniffLogEncoding(head);
  if (encoding == LogEncoding::Utf8WithBom) lines.front().erase(0, 3);
  std::map<std::string, int> seenOn;  // channel name -> its line
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string line = encoding == LogEncoding::ShiftJis ? lines[n] : utf8ToSjis(lines[n]);
    readLine(line, static_cast<int>(n + 1), seenOn);
  }
}

// One line into the map, or a problem named by its number.
void ChannelMap::readLine(const std::string& line, int number, std::map<std::string, int>& seenOn) {
  const std::string bare = trimmed(line);
  if (bare.empty() || bare[0] == '#' || bare[0] == ';') return;
  const auto fields = splitFields(line);
  const std::string at = lineText(number);
  if (!fields) {
    problems_.push_back(at + "a double quote is not closed");
    return;
  }
  const std::vector<std::string>& f = *fields;
  const std::string name = f[0];
  ChannelIdentity c;
  c.id = f.size() > 1 ? f[1] : std::string();
  if (f.size() > kMostFields) {
    problems_.push_back(at +
                        "more than 4 fields (channel name, XMLTV id, display names, iEPG station)");
  } else if (name.empty()) {
    problems_.push_back(at + "no channel name before the XMLTV id");
  } else if (c.id.empty()) {
    problems_.push_back(at + "no XMLTV id for " + sjisToUtf8(name));
  } else if (!usableId(c.id)) {
    problems_.push_back(at + "\"" + sjisToUtf8(c.id) +
                        "\" is not a usable XMLTV id (ASCII letters, digits and marks, "
                        "no blanks, quotes, <, > or &)");
  } else if (const auto seen = seenOn.find(matchKey(name)); seen != seenOn.end()) {
    problems_.push_back(at + sjisToUtf8(name) + " is mapped already on line " +
                        std::to_string(seen->second));
  } else {
    if (f.size() > 2) c.displayNames = splitBars(f[2]);
    if (f.size() > 3) c.station = f[3];
    seenOn[matchKey(name)] = number;
    byName_[matchKey(name)] = std::move(c);
  }
}

void ChannelMap::refresh(const std::string& path) {
  const FileStamp stamp = stampOf(path);
  if (path == path_ && stamp.size == stampSize_ && stamp.time == stampTime_) return;
  load(path);
}

const ChannelIdentity* ChannelMap::find(const std::string& sjisChannel) const {
  const auto it = byName_.find(matchKey(sjisChannel));
  return it == byName_.end() ? nullptr : &it->second;
}

std::vector<std::string> channelMapProblemLines(const ChannelMap& map) {
  std::vector<std::string> out;
  for (const std::string& p : map.problems()) out.push_back(map.path() + " " + p);
  return out;
}

}  // namespace mirabo::app
