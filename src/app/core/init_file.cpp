/*
 * Keeps the settings file as a list of raw lines and answers reads and writes against that list.
 * The constructor loads the lines once. Every read and write goes through find, which takes the
 * first line whose text before its first '=' equals the key, ignoring case. Writes change only the
 * lines in memory and set modified_; nothing reaches the disk until Flush.
 */
#include "app/core/init_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/atomic_file.h"
#include "common/sjis.h"
#include "common/text_lines.h"

namespace mirabo::app {
namespace {

// Bytes up to and including space are trimmed at both ends, and one leading '+' is dropped. What
// remains must be a complete int32: "12x", "" and out-of-range values all fail.
bool parseInt(std::string_view s, std::int32_t& out) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

TInitFile::TInitFile(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  // A missing file is not a failure: there are no lines and loadFailed stays false.
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::ostringstream ss;
  if (in && !std::filesystem::is_directory(path_, ec)) {
    ss << in.rdbuf();
    if (!in.bad()) {
      lines_ = splitLines(ss.str());
      return;
    }
  }
  loadFailed_ = true;
}

int TInitFile::find(std::string_view key) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& l = lines_[i];
    // Only the first '=' splits the line, so a value may itself contain '='. Later lines with the
    // same key are shadowed by the first.
    std::size_t eq = l.find('=');
    if (eq != std::string::npos && equalsNoCase(std::string_view(l).substr(0, eq), key))
      return static_cast<int>(i);
  }
  return -1;
}

const std::string* TInitFile::value(std::string_view key) const {
  int i = find(key);
  return i < 0 ? nullptr : &lines_[static_cast<std::size_t>(i)];
}

std::string TInitFile::ReadString(std::string_view key, std::string_view def) const {
  const std::string* l = value(key);
  if (!l) return std::string(def);
  return l->substr(l->find('=') + 1);
}

std::int32_t TInitFile::ReadInteger(std::string_view key, std::int32_t def,
                                    bool* notANumber) const {
  const std::string* l = value(key);
  std::int32_t v = 0;
  // A value that is not a number takes the default instead of stopping the load.
  if (!l) return def;
  if (!parseInt(std::string_view(*l).substr(l->find('=') + 1), v)) {
    if (notANumber) *notANumber = true;
    return def;
  }
  return v;
}

int TInitFile::MalformedLineCount() const {
  int n = 0;
  for (const std::string& l : lines_)
    if (!l.empty() && (l.find('=') == std::string::npos || l.front() == '=')) ++n;
  return n;
}

bool TInitFile::ReadBool(std::string_view key, bool def) const {
  const std::string* l = value(key);
  if (!l) return def;
  // Only the exact text "1" is true; "true" or " 1" read as false.
  return l->substr(l->find('=') + 1) == "1";
}

WindowPlacement TInitFile::ReadWindowInfo(std::string_view key) const {
  WindowPlacement p;
  std::string v = ReadString(key, "");
  std::vector<std::int32_t> nums;
  std::size_t i = 0;
  // The "<=" also parses the item after a trailing comma, so "1,2,3,4,5," fails on its empty sixth
  // item. A missing or empty value also fails. Any failure returns the default placement.
  while (i <= v.size()) {
    std::size_t e = v.find(',', i);
    if (e == std::string::npos) e = v.size();
    std::int32_t n = 0;
    if (!parseInt(std::string_view(v).substr(i, e - i), n)) return {};
    nums.push_back(n);
    i = e + 1;
  }
  if (nums.size() != 5) return {};
  // A state outside 0..2 reads as normal.
  p.state = (nums[0] >= 0 && nums[0] <= 2) ? static_cast<std::uint8_t>(nums[0]) : 0;
  p.left = nums[1];
  p.top = nums[2];
  p.right = nums[3];
  p.bottom = nums[4];
  return p;
}

void TInitFile::WriteString(std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  int i = find(key);
  // An existing key keeps its line's position, but takes the spelling given in this call.
  if (i >= 0) {
    lines_[static_cast<std::size_t>(i)] = std::move(line);
  } else {
    lines_.push_back(std::move(line));
  }
  modified_ = true;
}

void TInitFile::WriteInteger(std::string_view key, std::int32_t value) {
  WriteString(key, std::to_string(value));
}

void TInitFile::WriteBool(std::string_view key, bool value) { WriteString(key, value ? "1" : "0"); }

void TInitFile::WriteWindowInfo(std::string_view key, const WindowPlacement& p) {
  WriteString(key, std::to_string(p.state) + "," + std::to_string(p.left) + "," +
                       std::to_string(p.top) + "," + std::to_string(p.right) + "," +
                       std::to_string(p.bottom));
}

void TInitFile::SortLines() {
  std::stable_sort(lines_.begin(), lines_.end(), [](const std::string& a, const std::string& b) {
    // Whole lines are compared in upper case, so "A=1" sorts before "AB=1" because '=' is below
    // 'B'. The stable sort keeps the file order of lines that compare equal.
    return asciiUpper(a) < asciiUpper(b);
  });
  modified_ = true;
}

bool TInitFile::Flush(std::string* error) {
  // An unnamed or unmodified file writes nothing and still counts as success.
  if (path_.empty() || !modified_) return true;
  std::string text;
  for (const auto& l : lines_) text += l + "\r\n";
  try {
    writeFileAtomic(path_, text);
  } catch (const FileError& e) {
    if (error) *error = e.what();
    // modified_ stays set after a failure, so a later Flush tries again.
    return false;
  }
  modified_ = false;
  return true;
}

}  // namespace mirabo::app
