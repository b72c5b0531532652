// The sample site's pages through the clipping functions: every encoding,
// once converted to Shift-JIS, gives the same programs and links.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/jtext.h"
#include "script/runtime/html/clipping.h"
#include "script/runtime/html/links.h"
#include "script/runtime/html/strip.h"
#include "script/runtime/text/text_cut.h"

namespace mirabo::script {
namespace {

// Reads the file in binary mode so CR LF pairs and encoded bytes reach the converter unchanged. If
// the file cannot be opened, nothing is copied and an empty string results, which the tests catch
// with ASSERT_FALSE.
std::string readFixture(const std::string& path) {
  std::ifstream in(std::string(MIRABO_FIXTURES) + "/site/" + path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pairs a fixture folder with the charset name that convertToSjis is given for its pages. Two
// folders share EUC-JP, so both must yield the same Shift-JIS text.
struct Variant {
  const char* folder;
  const char* charset;
};
constexpr Variant kVariants[] = {{"sjis", "windows-31j"}, {"euc", "EUC-JP"},
                                 {"euc-nodecl", "EUC-JP"}, {"jis", "ISO-2022-JP"},
                                 {"utf8", "UTF-8"}};

// Every test compares its result against Shift-JIS text from sj, so each variant's page is
// converted first.
std::string page(const Variant& v, const std::string& name) {
  return convertToSjis(readFixture(std::string(v.folder) + "/" + name), v.charset);
}

// Each TEST_P below runs once for every kVariants entry.
class SiteTest : public ::testing::TestWithParam<Variant> {};

TEST_P(SiteTest, DayListingClipsIntoPrograms) {
  const std::string day = page(GetParam(), "day.html");
  ASSERT_FALSE(day.empty());
  TListNode row{"row", parseTemplate(
      "<td class=\"time\">${start}</td><td class=\"title\"><a href=\"${link}\">${title}</a>")};
  std::vector<std::string> got;
  // One table per channel: cut each, take its name, then its rows.
  for (std::size_t at = 0;;) {
    // rest is the page from the end of the previous table onward, so each cut finds the next
    // table.
    const std::string rest = day.substr(at);
    const std::string table = cutBetween(rest, "<table", "</table>", true);
    // An empty cut means no table is left, which ends the loop.
    if (table.empty()) break;
    const std::string channel = cutBetween(table, "class=\"chname\">", "</th>", false);
    for (const ClipRecord& r : clipRecords(table, row))
      got.push_back(channel + " " + r[0].value + " " + r[2].value + " " + r[1].value);
    // Skips past the first "</table>" in rest (8 bytes long), so the same table is never cut
    // twice.
    at += rest.find("</table>") + 8;
  }
  const std::vector<std::string> expected = {
      sj("みらぼテレビ 05:00 おはよう列島 prog/1001.html"),
      sj("みらぼテレビ 06:00 ソフト工房の朝 prog/1002.html"),
      sj("みらぼテレビ 19:00 木曜サスペンス劇場「能登の秘密」 prog/1003.html"),
      sj("みらぼテレビ 23:30 深夜の音楽室 prog/1004.html"),
      sj("さくら放送 06:00 さくらモーニング prog/3001.html"),
      sj("さくら放送 12:00 お昼のニュース prog/3002.html"),
      sj("さくら放送 21:00 世界の車窓散歩 prog/3003.html"),
      sj("BSあおぞら 18:00 名作映画劇場 予告 prog/10101.html"),
      sj("BSあおぞら 19:00 名作映画劇場「雪の駅」 prog/10102.html"),
  };
  EXPECT_EQ(got, expected);
}

TEST_P(SiteTest, LinksAreAbsolute) {
  // Each variant has its own base under its own folder, which relative links are resolved against.
  const std::string base = std::string("http://127.0.0.1:8080/") + GetParam().folder + "/day.html";
  const auto links = extractLinks(page(GetParam(), "day.html"), base, "", LinkFilter::Address);
  ASSERT_EQ(links.size(), 11u);
  EXPECT_EQ(links[0].address, "http://127.0.0.1:8080/index.html");
  EXPECT_EQ(links[1].address, "http://127.0.0.1:8080/" + std::string(GetParam().folder) + "/search.html");
  EXPECT_EQ(links[1].text, sj("番組検索"));
  // The text given is only part of the link's title "名作映画劇場「雪の駅」", yet that link is the one
  // returned.
  EXPECT_EQ(firstLinkByText(page(GetParam(), "day.html"), base, sj("雪の駅")),
            "http://127.0.0.1:8080/" + std::string(GetParam().folder) + "/prog/10102.html");
}

TEST_P(SiteTest, DetailPageStrips) {
  // A default table with mode 0. The expected text uses CR LF line breaks and keeps blank lines.
  const TTagActions tags;
  const std::string text = stripHtml(page(GetParam(), "prog/1004.html"), tags, 0);
  EXPECT_EQ(text, sj("深夜の音楽室\r\n\r\n放送局\r\nみらぼテレビ (1ch)\r\n日時\r\n"
                     "2026/12/14 23:30-00:30\r\nジャンル\r\n音楽\r\n"
                     "若手バンドのライブを届ける。\r\n司会：佐藤花子\r\n\r\n番組表へ戻る"));
}

INSTANTIATE_TEST_SUITE_P(Encodings, SiteTest, ::testing::ValuesIn(kVariants),
                         [](const auto& p) {
                           std::string n = p.param.folder;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace mirabo::script
