#include "app/core/init_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "common/atomic_file.h"
#include "common/sjis.h"

namespace mirabo::app {
namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t e = text.find_first_of("\r\n", i);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(i, e - i));
    if (e < text.size() && text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n') ++e;
    i = e + 1;
  }
  return out;
}

bool parseInt(std::string_view s, std::int32_t& out) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

TInitFile::TInitFile(std::string path) : path_(std::move(path)) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    loadFailed_ = true;
    return;
  }
  lines_ = splitLines(ss.str());
}

int TInitFile::find(std::string_view key) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const std::string& l = lines_[i];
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

std::int32_t TInitFile::ReadInteger(std::string_view key, std::int32_t def) const {
  const std::string* l = value(key);
  std::int32_t v = 0;
  // A value that is not a number takes the default instead of stopping the load.
  if (!l || !parseInt(std::string_view(*l).substr(l->find('=') + 1), v)) return def;
  return v;
}

bool TInitFile::ReadBool(std::string_view key, bool def) const {
  const std::string* l = value(key);
  if (!l) return def;
  return l->substr(l->find('=') + 1) == "1";
}

WindowPlacement TInitFile::ReadWindowInfo(std::string_view key) const {
  WindowPlacement p;
  std::string v = ReadString(key, "");
  std::vector<std::int32_t> nums;
  std::size_t i = 0;
  while (i <= v.size()) {
    std::size_t e = v.find(',', i);
    if (e == std::string::npos) e = v.size();
    std::int32_t n = 0;
    if (!parseInt(std::string_view(v).substr(i, e - i), n)) return {};
    nums.push_back(n);
    i = e + 1;
  }
  if (nums.size() != 5) return {};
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
    return asciiUpper(a) < asciiUpper(b);
  });
  modified_ = true;
}

bool TInitFile::Flush(std::string* error) {
  if (path_.empty() || !modified_) return true;
  std::string text;
  for (const auto& l : lines_) text += l + "\r\n";
  try {
    writeFileAtomic(path_, text);
  } catch (const FileError& e) {
    if (error) *error = e.what();
    return false;
  }
  modified_ = false;
  return true;
}

}  // namespace mirabo::app
