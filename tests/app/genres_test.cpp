// The ARIB genre table and what the export says of a program's genre and
// broadcast marks.

#include <gtest/gtest.h>

#include <set>

#include "app/core/broadcast_marks.h"
#include "app/core/genres.h"
#include "common/jtext.h"

namespace mirabo::app {
namespace {

using Words = std::vector<std::string>;

// The two words may be split by a full-width slash, a middle dot or an ASCII slash, and spaces
// around the text are ignored; a middle of -1 means the text names only a large genre.
TEST(Genres, SiteTextsFindTheirGenre) {
  struct Case {
    const char* text;
    int large, middle;
  } cases[] = {
      {"ニュース／報道", 0x0, -1},  {"ニュース・報道", 0x0, -1}, {"ニュース/報道", 0x0, -1},
      {"報道", 0x0, -1},           {"スポーツ", 0x1, -1},       {"情報／ワイドショー", 0x2, -1},
      {"ドラマ", 0x3, -1},         {"音楽", 0x4, -1},           {"バラエティ", 0x5, -1},
      {"映画", 0x6, -1},           {"アニメ／特撮", 0x7, -1},   {"アニメ", 0x7, -1},
      {"ドキュメンタリー／教養", 0x8, -1}, {"劇場／公演", 0x9, -1}, {"趣味／教育", 0xA, -1},
      {"福祉", 0xB, -1},           {"その他", 0xF, -1},
      {"洋画", 0x6, 0x0},          {"邦画", 0x6, 0x1},          {"国内アニメ", 0x7, 0x0},
      {"国内ドラマ", 0x3, 0x0},    {"時代劇", 0x3, 0x2},        {"サッカー", 0x1, 0x2},
      {"映画／洋画", 0x6, 0x0},    {"映画・アニメ", 0x6, 0x2},  {" 映画 / 邦画 ", 0x6, 0x1},
      {"グルメ／料理", 0x2, 0x5},  {"料理", 0x2, 0x5},          {"紀行", 0x8, 0x1},
      {"文字（字幕）", 0xB, 0x5},
  };
  for (const Case& c : cases) {
    const AribGenre* g = findGenre(c.text);
    ASSERT_TRUE(g) << c.text;
    EXPECT_EQ(g->large, c.large) << c.text;
    EXPECT_EQ(g->middle, c.middle) << c.text;
  }
  for (const char* unknown : {"", "料理番組", "ニュース報道", "movie"})
    EXPECT_FALSE(findGenre(unknown)) << unknown;
  // Within a large genre its own middles come first.
  EXPECT_EQ(findGenre("アニメ", 0x6)->middle, 0x2);
  // Without the hint アニメ is large 0x7 alone; with 0x6 it resolves to that genre's middle 0x2.
  EXPECT_EQ(findGenre("スポーツ", 0x8)->middle, 0x6);
}

// The expected lists hold up to two English texts; a sub-genre alone is still found, while その他,
// empty and unknown input give an empty list.
TEST(Genres, EnglishCategoriesForGenreAndSubGenre) {
  struct Case {
    const char* genre;
    const char* sub;
    Words english;
  } cases[] = {
      {"映画", "洋画", {"Movie / Drama", "Movie"}},
      {"映画", "アニメ", {"Cartoons / Puppets", "Movie"}},
      {"ドラマ", "国内ドラマ", {"Movie / Drama", "Series"}},
      {"ニュース／報道", "天気", {"News / Weather report", "News"}},
      {"報道", "ニュース", {"News / Current affairs", "News"}},
      {"スポーツ", "サッカー", {"Football / Soccer", "Sports"}},
      {"スポーツ", "総合", {"Sports"}},
      {"アニメ／特撮", "", {"Cartoons / Puppets", "Series"}},
      {"趣味／教育", "幼児・小学生", {"Informational / Educational / School programs", "Kids"}},
      {"音楽", "クラシック", {"Serious music / Classical music"}},
      {"", "邦画", {"Movie / Drama", "Movie"}},
      // A sub-genre of another large genre does not override the genre.
      {"ドラマ", "洋画", {"Movie / Drama", "Series"}},
      {"その他", "", {}},
      {"", "", {}},
      {"料理番組", "", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(englishCategories(sj(c.genre), sj(c.sub)), c.english) << c.genre << "/" << c.sub;
}

// The table itself: every large genre of ARIB is there, codes are unique,
// every middle has an English category but the "other" ones.
TEST(Genres, TableIsWhole) {
  std::set<int> codes, larges;
  for (const AribGenre& g : aribGenres()) {
    // large * 17 + middle + 1 gives each pair its own number because middle + 1 runs from 0 to 16:
    // large 6 with middle -1 is 102, with middle 0 it is 103.
    EXPECT_TRUE(codes.insert(g.large * 17 + g.middle + 1).second) << g.name;
    // Rows with a middle below zero are the large genres themselves.
    if (g.middle < 0) larges.insert(g.large);
    // Rows in large genre 0xF or with middle 0xF may lack English.
    if (g.large != 0xF && g.middle != 0xF) {
      EXPECT_FALSE(g.english.empty()) << g.name;
    }
  }
  EXPECT_EQ(larges, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA, 0xB, 0xF}));
  EXPECT_GT(aribGenres().size(), 100u);
}

// A mark counts only as one bracketed letter with matching ASCII or full-width brackets; bare
// words, other letters and mixed brackets give no mark.
TEST(BroadcastMarksTest, TitlesTellNewPremiereRepeatAndSubtitles) {
  struct Case {
    const char* title;
    bool newSeries, premiere, repeat, subtitled;
  } cases[] = {
      {"[新]ドラマ「港の灯」[字]", true, false, false, true},
      {"映画劇場[初]", false, true, false, false},
      {"名曲アルバム［再］", false, false, true, false},
      {"【新】朝の連続ドラマ", true, false, false, false},
      {"新番組 再放送 字幕", false, false, false, false},
      {"[終][解]", false, false, false, false},
      // ゼ ends in the byte of "[": no mark starts inside a character.
      {"ゼ新]ゼ再]", false, false, false, false},
      {"[新】【字]", false, false, false, false},
      {"", false, false, false, false},
  };
  for (const Case& c : cases) {
    const BroadcastMarks m = broadcastMarks(sj(c.title));
    EXPECT_EQ(m.newSeries, c.newSeries) << c.title;
    EXPECT_EQ(m.premiere, c.premiere) << c.title;
    EXPECT_EQ(m.repeat, c.repeat) << c.title;
    EXPECT_EQ(m.subtitled, c.subtitled) << c.title;
  }
}

}  // namespace
}  // namespace mirabo::app
