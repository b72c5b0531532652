// Page text conversion against glibc's iconv: Japanese text in EUC-JP,
// ISO-2022-JP and UTF-8 must come out exactly as iconv's CP932 form of it.
// The text is the Japanese manual pages (Debian package manpages-ja) and
// every character of the CP932 table.

#include <gtest/gtest.h>
#include <iconv.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "net/page_convert.h"

namespace mirabo::net {
namespace {

namespace fs = std::filesystem;

const char* const kManualFolder = "/usr/share/man/ja";
constexpr std::size_t kCorpusLines = 4000;

// glibc iconv descriptors, opened once per pair of charsets.
class Iconv {
 public:
  Iconv() = default;
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  ~Iconv() {
    for (auto& [names, cd] : open_)
      if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
  }

  // The whole text converted, or nothing when any character does not
  // convert.
  std::optional<std::string> operator()(std::string_view text, const char* from, const char* to) {
    auto [it, added] = open_.try_emplace({from, to}, nullptr);
    if (added) it->second = ::iconv_open(to, from);
    iconv_t cd = it->second;
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    std::size_t rc = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    if (rc != static_cast<std::size_t>(-1)) rc = ::iconv(cd, nullptr, nullptr, &o, &outLeft);
    if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> open_;
};

const std::string kEucDeclaration =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">";

// Number of encodings checked for the line (0 when CP932 lacks a character).
int checkLine(Iconv& iconvText, const std::string& utf8) {
  const std::optional<std::string> expected = iconvText(utf8, "UTF-8", "CP932");
  if (!expected) return 0;
  int checked = 0;
  if (auto euc = iconvText(utf8, "UTF-8", "EUC-JP")) {
    const std::string page = convertPage(kEucDeclaration + *euc).text;
    EXPECT_EQ(page.substr(kEucDeclaration.size()), *expected) << "EUC-JP: " << utf8;
    ++checked;
  }
  if (auto jis = iconvText(utf8, "UTF-8", "ISO-2022-JP")) {
    EXPECT_EQ(convertPage(*jis).text, *expected) << "ISO-2022-JP: " << utf8;
    ++checked;
  }
  EXPECT_EQ(convertPage(utf8, "text/plain; charset=UTF-8").text, *expected) << "UTF-8: " << utf8;
  return checked + 1;
}

bool hasNonAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

// Non-ASCII lines of the gzipped manual pages, up to `limit`.
std::vector<std::string> manualLines(std::size_t limit) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(kManualFolder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".gz") files.push_back(it->path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> lines;
  char buf[8192];
  for (const fs::path& file : files) {
    gzFile gz = ::gzopen(file.c_str(), "rb");
    if (!gz) continue;
    while (lines.size() < limit && ::gzgets(gz, buf, sizeof buf)) {
      std::string line(buf);
      while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
      if (hasNonAscii(line)) lines.push_back(line);
    }
    ::gzclose(gz);
    if (lines.size() >= limit) break;
  }
  return lines;
}

TEST(PageConvertIconv, JapaneseManualPagesMatchIconv) {
  const std::vector<std::string> lines = manualLines(kCorpusLines);
  if (lines.empty()) GTEST_SKIP() << "no Japanese manual pages under " << kManualFolder;
  int encodingsChecked = 0;
  Iconv iconv;
  for (const std::string& line : lines) encodingsChecked += checkLine(iconv, line);
  EXPECT_GT(encodingsChecked, static_cast<int>(lines.size()));
  RecordProperty("encodings_checked", encodingsChecked);
}

// Every double-byte CP932 character, in lines of one lead byte each.
TEST(PageConvertIconv, EveryCp932CharacterMatchesIconv) {
  Iconv iconvText;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    std::string utf8;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      if (auto u = iconvText(std::string_view(pair, 2), "CP932", "UTF-8")) utf8 += *u;
    }
    // Characters that only some encodings hold are checked one by one.
    if (!utf8.empty() && checkLine(iconvText, utf8) < 3) {
      for (std::size_t i = 0; i < utf8.size();) {
        std::size_t len = 1;
        while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80) ++len;
        checkLine(iconvText, utf8.substr(i, len));
        i += len;
      }
    }
  }
}

}  // namespace
}  // namespace mirabo::net
