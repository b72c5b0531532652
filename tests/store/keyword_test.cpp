/*
 * Checks how keywords become marks: prepareTitle splits a title into plain text and an episode
 * part, TKeyList::Match walks its entries against a record, and TKeyList also normalizes and
 * merges entries, orders them, imports old-format files and saves and loads its props file. The
 * program and entry helpers fill only the fields a case needs.
 */
#include <gtest/gtest.h>

#include "common/jtext.h"
#include "store/key_list.h"
#include "store/keyword_match.h"
#include "support/temp_dir.h"

namespace mirabo {
namespace {

TDataInfo program(const std::string& title, const std::string& description = "", std::uint8_t mark = 0) {
  TDataInfo r;
  r.Title = title;
  r.Description = description;
  r.Mark = mark;
  return r;
}

// The keyword comes second here, while TKeyword takes the recording flag second, right after the
// target.
TKeyword entry(int target, const std::string& keyword, const std::string& excludes = "",
               bool recording = false, const std::string& numbers = "") {
  return TKeyword{target, recording, keyword, excludes, numbers};
}

TEST(PrepareTitle, CutsTheEpisodePart) {
  struct Case {
    std::string title, text;
    bool hasEpisode;
    std::vector<std::int64_t> numbers;
  };
  // When an episode part is found, numbers starts with 0 and then lists the first number of each
  // part, so 3-5 gives 3; text keeps whatever follows the episode part and is trimmed.
  const Case cases[] = {
      {"Drama #12", "Drama", true, {0, 12}},
      {"Drama#3-5 final", "Drama final", true, {0, 3}},
      {"Drama #1#2,3 4", "Drama", true, {0, 1, 2, 3, 4}},
      {"#5 Show", "Show", true, {0, 5}},
      {"No number # here", "No number # here", false, {}},
      {sj("ドラマ＃１２"), sj("ドラマ#１２"), false, {}},  // full-width digits are not digits
      {sj("ドラマ＃12"), sj("ドラマ"), true, {0, 12}},
      {sj("ドラマ #7－9"), sj("ドラマ"), true, {0, 7}},
      {"  spaced  ", "spaced", false, {}},
  };
  for (const Case& c : cases) {
    const PreparedTitle p = prepareTitle(c.title);
    EXPECT_EQ(p.text, c.text) << c.title;
    EXPECT_EQ(p.hasEpisode, c.hasEpisode) << c.title;
    EXPECT_EQ(p.numbers, c.numbers) << c.title;
  }
}

TEST(KeywordMatch, Cases) {
  struct Case {
    const char* what;
    TKeyword key;
    TDataInfo record;
    std::uint8_t mark;
  };
  const std::string news = sj("ニュース");
  // Attention is a plain match, check a recording match whose numbers hold the episode, and manual
  // marks come back unchanged. Target 0 joins "the end" and "start of it" with no blank, so the
  // quoted endstart is found; a lone 0 in numbers holds every episode because each episode list
  // begins with 0.
  const Case cases[] = {
      {"prefix matches the beginning", entry(1, "^" + news), program(news + "7"), kMarkAttention},
      {"prefix does not match inside", entry(1, "^" + news), program("NHK" + news), kMarkNone},
      {"two words need both", entry(1, "Big Show"), program("The Big Show"), kMarkAttention},
      {"two words, one missing", entry(1, "Big Show"), program("The Big Day"), kMarkNone},
      {"quoted word keeps its blank", entry(1, "\"Big Show\""), program("Show Big"), kMarkNone},
      {"target 0 joins title and description", entry(0, "\"endstart\""),
       program("the end", "start of it"), kMarkAttention},
      {"target 1 ignores the description", entry(1, "start"), program("x", "start"), kMarkNone},
      {"target 2 searches the description", entry(2, "start"), program("x", "start"), kMarkAttention},
      {"exclusion word blocks", entry(1, "Show", "Rerun,Digest"), program("Show Digest"), kMarkNone},
      {"match is case-sensitive", entry(1, "show"), program("Show"), kMarkNone},
      {"range 10-12 holds 12", entry(1, "Drama", "", true, "10-12"), program("Drama #12"), kMarkCheck},
      {"range 1-5 misses 12", entry(1, "Drama", "", true, "1-5"), program("Drama #12"), kMarkAttention},
      {"no numbers: any episode", entry(1, "Drama", "", true, ""), program("Drama #12"), kMarkCheck},
      {"numbers but no episode part", entry(1, "Drama", "", true, "1-5"), program("Drama"), kMarkAttention},
      {"single 0 holds every episode", entry(1, "Drama", "", true, "0"), program("Drama #77"), kMarkCheck},
      {"list of numbers", entry(1, "Drama", "", true, "3,7,12"), program("Drama #7"), kMarkCheck},
      {"three parts never match", entry(1, "Drama", "", true, "1-5-9"), program("Drama #3"), kMarkAttention},
      {"full-width sharp and minus", entry(1, "Drama", "", true, "8"),
       program(sj("Drama＃8－9")), kMarkCheck},
      {"manual marks stay", entry(1, "Drama"), program("Drama", "", kMarkReserved), kMarkReserved},
      {"recorded stays", entry(1, "x"), program("Drama", "", kMarkRecorded), kMarkRecorded},
      {"old keyword mark is recomputed", entry(1, "x"), program("Drama", "", kMarkCheck), kMarkNone},
      {"empty keyword matches nothing", entry(0, ""), program("anything"), kMarkNone},
      {"a lone ^ matches nothing", entry(0, "^"), program("anything"), kMarkNone},
      {"a trail byte never starts a match", entry(1, "\\"), program(sj("ソ")), kMarkNone},
  };
  for (const Case& c : cases) {
    // A fresh list holding only the case's entry.
    TKeyList list;
    list.AddEntry(c.key);
    EXPECT_EQ(list.Match(c.record), c.mark) << c.what;
  }
}

// Other does not match and is passed over; the recording entry with no numbers decides check
// before the plain Drama entry is reached.
TEST(KeywordMatch, FirstDecidingEntryWinsAndABadTargetStops) {
  TKeyList list;
  list.AddEntry(entry(1, "Other"));
  list.AddEntry(entry(1, "Drama", "", true, ""));
  list.AddEntry(entry(1, "Drama"));
  EXPECT_EQ(list.Match(program("Drama")), kMarkCheck);
  list.SetEntry(0, entry(7, "x"));  // an unknown target ends matching
  EXPECT_EQ(list.Match(program("Drama")), kMarkNone);
  list.SetEntry(0, entry(0, ""));   // an empty keyword is passed over
  EXPECT_EQ(list.Match(program("Drama")), kMarkCheck);
}

// Target 3 is stored as target 1 with Recording set and its numbers kept; a non-recording entry
// drops its numbers.
TEST(KeyList, NormalizeAddAndMerge) {
  TKeyList list;
  EXPECT_EQ(list.AddEntry(entry(3, "rec", "", false, "5")), 0);
  EXPECT_EQ(list.GetEntry(0), entry(1, "rec", "", true, "5"));
  list.AddEntry(entry(0, "plain", "", false, "5"));
  EXPECT_EQ(list.GetEntry(1).Numbers, "");

  // Entries with the same keyword, target and Recording merge into one, whose index is returned:
  // exclusions join without duplicates in first-seen order, and numbers join, deduplicate and
  // order by value, so 5, then 12,3-4, then 5,1 give 1,3-4,5,12.
  EXPECT_EQ(list.AddOrMerge(entry(1, "rec", "b,a", true, "12,3-4")), 0);
  EXPECT_EQ(list.AddOrMerge(entry(1, "rec", "a,c", true, "5,1")), 0);
  EXPECT_EQ(list.GetEntry(0).Excludes, "b,a,c");
  EXPECT_EQ(list.GetEntry(0).Numbers, "1,3-4,5,12");
  EXPECT_EQ(list.AddOrMerge(entry(1, "rec", "", false)), 2);  // another Recording: new entry
  EXPECT_THROW(list.GetEntry(3), std::out_of_range);
}

TEST(KeyList, SortModes) {
  TKeyList list;
  list.AddEntry(entry(0, "b"));
  list.AddEntry(entry(2, "c"));
  list.AddEntry(entry(1, "a", "", true));
  list.AddEntry(entry(2, "a"));
  list.SetSortMode(false);
  std::vector<std::string> order;
  for (int i = 0; i < list.Count(); ++i) order.push_back(list.GetEntry(i).Keyword + std::to_string(list.GetEntry(i).Target));
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "c2", "b0"}));
  list.SetSortMode(true);
  EXPECT_EQ(list.GetEntry(3).Keyword, "c");
  std::string text = "keep";
  list.ColumnText(3, 0, text);
  EXPECT_EQ(text, sj("解説"));
  // An unknown column leaves the text as it was, holding the previous call's result.
  list.ColumnText(3, 9, text);
  EXPECT_EQ(text, sj("解説"));
}

TEST(KeyList, ImportOldFoldsDuplicates) {
  testing::TempDir dir;
  testing::writeFileBytes(dir.file("Keywords.dat"),
                          "0,Drama,x,y\r\n0,Drama,y,z\r\n1,Other\r\n\r\n5\r\n");
  testing::writeFileBytes(dir.file("Attentions.dat"),
                          "Series,3,8,cut\r\nSeries,0,0,\r\nZero,0,0\r\n");
  TKeyList list;
  ASSERT_TRUE(list.ImportOld(dir.file("Keywords.dat"), false));
  ASSERT_TRUE(list.ImportOld(dir.file("Attentions.dat"), true));
  // A missing file is not an error.
  ASSERT_TRUE(list.ImportOld(dir.file("missing.dat"), false));
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.GetEntry(0), entry(0, "Drama", "x,y,z"));
  EXPECT_EQ(list.GetEntry(1), entry(1, "Other", ""));
  EXPECT_EQ(list.GetEntry(2), entry(1, "Series", "cut", true, "0,3-8"));
  EXPECT_EQ(list.GetEntry(3), entry(1, "Zero", "", true, "0"));
  // Numbers 0 hold every episode, so episode 4 is checked.
  EXPECT_EQ(list.Match(program("Zero #4")), kMarkCheck);
}

TEST(KeyList, PropsRoundTripAndMessages) {
  testing::TempDir dir;
  TKeyList list;
  std::vector<std::string> messages;
  list.OnMessage = [&](const std::string& m) { messages.push_back(m); };
  ASSERT_TRUE(list.LoadProps(dir.file("KeyProps.dat")));  // missing: not an error
  EXPECT_EQ(list.PropsFileName, dir.file("KeyProps.dat"));
  list.AddEntry(entry(0, sj("番組 名"), "a,b", false));
  list.AddEntry(entry(1, "x\"y\\", "", true, "1-3,5"));
  ASSERT_TRUE(list.SaveProps());
  // Each entry is target, keyword, exclusions, numbers and recording flag, then a trailing comma
  // and CRLF; inside fields a blank is written as \s, a comma as \c, a quote as \q and a backslash
  // as \\.
  EXPECT_EQ(testing::readFileBytes(list.PropsFileName),
            "0," + sj("番組") + "\\s" + sj("名") + ",a\\cb,,0,\r\n1,x\\qy\\\\,,1-3\\c5,1,\r\n");
  TKeyList again;
  ASSERT_TRUE(again.LoadProps(list.PropsFileName));
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.GetEntry(0), list.GetEntry(0));
  EXPECT_EQ(again.GetEntry(1), list.GetEntry(1));

  // A path under a missing directory makes SaveProps fail and report once through OnMessage.
  list.PropsFileName = dir.file("no/such/dir/KeyProps.dat");
  EXPECT_FALSE(list.SaveProps());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind(sj("データが書込めません!") + "\r\n", 0), 0u);
}

}  // namespace
}  // namespace mirabo
