#include "script/runtime/builtins/web_download.h"

#include <filesystem>

#include "common/encoding.h"
#include "common/sjis.h"
#include "script/runtime/text/url_resolve.h"

namespace mirabo::script {
namespace fs = std::filesystem;

std::string downloadSegment(std::string_view address) {
  const std::string_view path = cutQuery(address);
  std::string_view segment = path.substr(path.rfind('/') + 1);  // npos + 1 == 0
  // "\" separates folders too once the name reaches the file system; it is
  // only a separator where it is not the trail byte of a double-byte
  // character. One pass forward finds the last one (a backward search
  // would walk from the start for every trail byte 0x5C it meets).
  std::size_t after = 0;
  for (std::size_t i = 0; i < segment.size(); i = nextChar(segment, i)) {
    if (segment[i] == '\\') after = i + 1;
  }
  segment.remove_prefix(after);
  if (segment == "." || segment == "..") return {};
  return std::string(segment);
}

std::string countedName(std::string_view segment, std::int32_t counter) {
  std::size_t dot = segment.rfind('.');
  if (dot == std::string_view::npos) dot = segment.size();
  return std::string(segment.substr(0, dot)) + std::to_string(counter) +
         std::string(segment.substr(dot));
}

std::string freeCountedName(const std::string& folder, std::string_view segment) {
  for (std::int32_t n = 0;; ++n) {
    std::string name = folder + countedName(segment, n);
    if (!sjisPathExists(name)) return name;
  }
}

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

constexpr std::string_view kOwnFiles[] = {
    "TVLog.dat",   "KeyProps.dat", "Keywords.dat", "Attentions.dat", "Exclude.dat",
    "TitleCut.dat", "ChFilter.dat", "mirabo.ini",   "mirabo.lock",    "Channels.map",
    "RoundHealth.dat",
};

}  // namespace

bool isOwnDataFileName(std::string_view segment) {
  for (std::string_view own : kOwnFiles) {
    if (sameLetters(segment, own)) return true;
  }
  return segment.size() >= 4 && sameLetters(segment.substr(segment.size() - 4), ".set");
}

bool sjisPathExists(const std::string& sjisPath) {
  std::error_code ec;
  return fs::exists(fs::path(sjisPathToUtf8(sjisPath)), ec);
}

void removeSjisPath(const std::string& sjisPath) {
  std::error_code ec;
  fs::remove(fs::path(sjisPathToUtf8(sjisPath)), ec);
}

}  // namespace mirabo::script
