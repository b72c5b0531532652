/*
 * Exercises TDataList through its public calls: adding and replacing airings, exclusion words,
 * manual marks spreading between airings of one program, the first and last day of the stored
 * range, sorting, bulk deletions, event gating, hour lists and the side-list files. The Store
 * fixture points the current clock at a FixedClock set to noon for every test and clears it
 * afterwards, so anything that depends on today, such as the range after Clear, comes out the same
 * on every run. Most assertions read the records back in index order through titles().
 */
#include "store/data_list.h"

#include <gtest/gtest.h>

#include "common/jtext.h"
#include "store_test_util.h"
#include "support/temp_dir.h"

namespace mirabo {
namespace {

using testing::airing;
using testing::at;

class Store : public ::testing::Test {
 protected:
  // Installed before each test body runs, so the store's day calculations read the fixed time
  // instead of the real one.
  void SetUp() override { setCurrentClock(&clock_); }
  // Reset because clock_ is destroyed with the fixture; a pointer left set would point at a dead
  // object.
  void TearDown() override { setCurrentClock(nullptr); }

  // Titles in current index order; after a Sort this is the sorted order the tests compare
  // against.
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (int i = 0; i < store_.Count(); ++i) t.push_back(store_.Record(i).Title);
    return t;
  }

  FixedClock clock_{at(2024, 6, 15, 12, 0)};
  TDataList store_;
};

TEST_F(Store, ReplacingAnAiringKeepsManualMarks) {
  const std::uint32_t t = at(2024, 6, 15, 20, 0);
  // Runs once for each manual mark, so both kinds are shown to survive a replacement.
  for (std::uint8_t mark : {kMarkReserved, kMarkRecorded}) {
    // Emptied on each round so the first Add lands at index 0.
    store_.Clear();
    ASSERT_EQ(store_.Add(airing(t, "NHK", "Drama")), 0);
    store_.SetMark(0, mark);
    // Same start, with channel and title differing only in letter case, counts as the same airing,
    // so Add returns the existing index 0 instead of appending.
    TDataInfo again = airing(t, "nhk", "DRAMA");
    again.Description = "new text";
    EXPECT_EQ(store_.Add(again), 0);
    ASSERT_EQ(store_.Count(), 1);
    EXPECT_EQ(store_.Record(0).Mark, mark);
    EXPECT_EQ(store_.Record(0).Description, "new text");
    EXPECT_EQ(store_.Record(0).Title, "DRAMA");  // every field is overwritten
  }
}

// A later airing with the same channel number and title as a reserved one is marked recorded; it
// is appended at index 1 because its start differs.
TEST_F(Store, NewAiringInheritsRecordedFromAReservedOne) {
  store_.Add(airing(at(2024, 6, 15, 20, 0), "NHK", "Drama"));
  store_.SetMark(0, kMarkReserved);
  EXPECT_EQ(store_.Add(airing(at(2024, 6, 16, 20, 0), "NHK", "Drama")), 1);
  EXPECT_EQ(store_.Record(1).Mark, kMarkRecorded);
  // Another channel number is another program.
  store_.Add(airing(at(2024, 6, 17, 20, 0), "BS", "Drama", 9));
  EXPECT_EQ(store_.Record(2).Mark, kMarkNone);
}

// Setting recorded on one airing writes recorded into its other airings, except one that is
// reserved; HasEarlierAiring is false for the earliest of the three and true for the last.
TEST_F(Store, MarkingAnAiringRecordedMarksTheOthers) {
  store_.Add(airing(at(2024, 6, 15, 20, 0), "NHK", "Drama"));
  store_.Add(airing(at(2024, 6, 16, 20, 0), "NHK", "Drama"));
  store_.Add(airing(at(2024, 6, 17, 20, 0), "NHK", "Drama"));
  store_.SetMark(2, kMarkReserved);
  store_.SetMark(0, kMarkRecorded);
  EXPECT_EQ(store_.Record(1).Mark, kMarkRecorded);
  EXPECT_EQ(store_.Record(2).Mark, kMarkReserved);  // a reservation is never overwritten
  EXPECT_FALSE(store_.HasEarlierAiring(0));
  EXPECT_TRUE(store_.HasEarlierAiring(2));
}

// Target 1 with Recording false: a title containing Drama gets the attention mark on Add, and
// clearing a manual mark brings that keyword result back instead of leaving none.
TEST_F(Store, ClearingAManualMarkFallsBackToTheKeywords) {
  store_.Keywords.AddEntry(TKeyword{1, false, "Drama", "", ""});
  store_.Add(airing(at(2024, 6, 15, 20, 0), "NHK", "Drama"));
  EXPECT_EQ(store_.Record(0).Mark, kMarkAttention);
  store_.SetMark(0, kMarkReserved);
  store_.SetMark(0, kMarkNone);
  EXPECT_EQ(store_.Record(0).Mark, kMarkAttention);
}

TEST_F(Store, ExcludedTitlesAreNeverAddedAndNewWordsRemoveRecords) {
  store_.ExcludeWords = {"Shop"};
  // Exclusion words are looked for inside the title, so Shop hits TV Shopping and Add returns -1.
  EXPECT_EQ(store_.Add(airing(at(2024, 6, 15, 2, 0), "NHK", "TV Shopping")), -1);
  EXPECT_EQ(store_.Count(), 0);
  store_.Add(airing(at(2024, 6, 15, 20, 0), "NHK", "Golf Digest"));
  store_.Add(airing(at(2024, 6, 15, 21, 0), "NHK", "News"));
  store_.AddExclude("SHOP");  // already there, letter case ignored
  EXPECT_EQ(store_.ExcludeWords.size(), 1u);
  // A new word also deletes stored records whose titles now contain it: Golf Digest goes, News
  // stays.
  store_.AddExclude("Golf");
  EXPECT_EQ(titles(), (std::vector<std::string>{"News"}));
}

// Days split at 04:00 instead of midnight: 03:59 on the next calendar day still counts as today,
// and 04:00 two calendar days on is today + 2.
TEST_F(Store, RangeFollowsTheFourOClockRule) {
  int fired = 0;
  // Counts range notifications; the last check shows that a Clear with NotifyEnabled false adds
  // none.
  store_.OnRangeChanged = [&](TDataList&) { ++fired; };
  store_.Clear();
  // Today in the store's day-number scale, taken from the fixture clock's calendar day.
  const auto today = static_cast<std::uint32_t>(daysFromCivil(2024, 6, 15) + 25569);
  EXPECT_EQ(store_.FirstDay, today);
  EXPECT_EQ(store_.LastDay, today);
  store_.Add(airing(at(2024, 6, 16, 3, 59), "NHK", "Late"));
  EXPECT_EQ(store_.FirstDay, today);  // 03:59 belongs to the day before
  store_.Add(airing(at(2024, 6, 17, 4, 0), "NHK", "Early"));
  EXPECT_EQ(store_.LastDay, today + 2);
  // Here DayOf(1) equals FirstDay + 1.
  EXPECT_EQ(store_.DayOf(1), today + 1);
  store_.Delete(1);
  EXPECT_EQ(store_.LastDay, today);
  EXPECT_EQ(fired, 4);
  store_.NotifyEnabled = false;
  store_.Clear();
  EXPECT_EQ(fired, 4);
  // Clear still marks the store modified with notifications off.
  EXPECT_TRUE(store_.Modified);
}

// Key 5 compares titles after dropping a title-cut prefix, a leading episode number with its
// blanks, and the episode part. Apple#3 and Apple then tie on title and keep time order (t+180
// before t+300), and Ant sorts ahead of both.
TEST_F(Store, SortingByTitleIgnoresNumbersPrefixesAndEpisodeParts) {
  store_.TitleCuts = {sj("[新]")};
  const std::uint32_t t = at(2024, 6, 15, 20, 0);
  store_.Add(airing(t + 60, "A", sj("[新]Cat")));
  store_.Add(airing(t + 120, "A", "#12 " + sj("　") + "Bird"));
  store_.Add(airing(t + 180, "A", "Apple#3"));
  store_.Add(airing(t + 240, "A", sj("Ant＃9 zzz")));
  store_.Add(airing(t + 300, "A", "Apple"));
  store_.Sort(5);
  EXPECT_EQ(titles(), (std::vector<std::string>{sj("Ant＃9 zzz"), "Apple#3", "Apple",
                                               "#12 " + sj("　") + "Bird", sj("[新]Cat")}));
  EXPECT_EQ(store_.NormalizeTitle("#12 " + sj("　") + "Bird"), "Bird");
  // Only the episode parts differ, one written with a full-width sharp, so the titles compare
  // equal.
  EXPECT_EQ(store_.CompareTitles("Apple#3", sj("Apple＃4")), 0);
}

// Title order follows a record's new spelling and every change of the
// title-cut prefixes, however the prefixes were changed.
TEST_F(Store, TitleOrderFollowsNewTitlesAndNewCuts) {
  const std::uint32_t t = at(2024, 6, 15, 20, 0);
  store_.Add(airing(t, "A", "abc"));
  store_.Add(airing(t + 60, "A", "abc"));
  store_.Add(airing(t + 120, "A", sj("[新]Zebra")));
  store_.Add(airing(t + 180, "A", "Apple"));
  store_.Sort(5);
  // With no cuts the bracketed prefix is part of the title and puts that record first; the two abc
  // airings tie and follow start time.
  EXPECT_EQ(titles(), (std::vector<std::string>{sj("[新]Zebra"), "abc", "abc", "Apple"}));

  store_.Add(airing(t, "A", "ABC"));  // the same airing, spelled anew
  store_.Sort(5);
  // The record at t, now spelled ABC, sorts after the abc at t+60, so the order follows the new
  // spelling.
  EXPECT_EQ(titles(), (std::vector<std::string>{sj("[新]Zebra"), "abc", "ABC", "Apple"}));

  const std::vector<std::string> zebraLast = {"abc", "ABC", "Apple", sj("[新]Zebra")};
  store_.SetTitleCuts({sj("[新]")});
  store_.Sort(5);
  EXPECT_EQ(titles(), zebraLast);
  store_.TitleCuts.clear();
  store_.Sort(5);
  EXPECT_EQ(titles(), (std::vector<std::string>{sj("[新]Zebra"), "abc", "ABC", "Apple"}));
  store_.TitleCuts = {sj("[新]")};
  store_.Sort(5);
  EXPECT_EQ(titles(), zebraLast);
}

// Two channels times two start times, so every pair differs on the channel or on the time
// tie-break.
TEST_F(Store, DescendingReversesOnlyThePrimaryKey) {
  const std::uint32_t t = at(2024, 6, 15, 20, 0);
  store_.Add(airing(t, "B", "x1"));
  store_.Add(airing(t + 60, "A", "x2"));
  store_.Add(airing(t, "A", "x3"));
  store_.Add(airing(t + 60, "B", "x4"));
  store_.SortDescending = true;
  store_.Sort(1);  // channel descending, then time ascending
  EXPECT_EQ(titles(), (std::vector<std::string>{"x1", "x4", "x3", "x2"}));
  // SortDefault clears SortDescending and orders by start time, then channel: x3 and x1 at t, then
  // x2 and x4.
  store_.SortDefault();
  EXPECT_FALSE(store_.SortDescending);
  EXPECT_EQ(titles(), (std::vector<std::string>{"x3", "x1", "x2", "x4"}));
  // After SortDefault index 3 is x4; with key 0 the marked record sorts ahead of the unmarked
  // ones.
  store_.SetMark(3, kMarkReserved);
  store_.Sort(0);
  EXPECT_EQ(titles().front(), "x4");
}

// Channels() keeps one name per spelling that differs only in letter case, the first one added, in
// sorted order; it is not rebuilt from the records, since BS stays listed after its only record
// goes and NHK is dropped while a record on nhk remains.
TEST_F(Store, BulkDeletionsAndChannels) {
  const std::uint32_t t = at(2024, 6, 15, 20, 0);
  store_.Add(airing(t, "NHK", "a"));
  store_.Add(airing(t, "nhk", "b"));
  store_.Add(airing(t + 3600, "BS", "a"));
  store_.Add(airing(t + 7200, "TBS", "c"));
  EXPECT_EQ(store_.Channels(), (std::vector<std::string>{"BS", "NHK", "TBS"}));
  // DeleteTitle matches bytes exactly and removes every record with that title, the NHK and BS
  // ones; false means nothing was removed.
  EXPECT_TRUE(store_.DeleteTitle("a"));
  EXPECT_FALSE(store_.DeleteTitle("A"));
  EXPECT_EQ(titles(), (std::vector<std::string>{"b", "c"}));
  EXPECT_FALSE(store_.DeleteChannel("NHK"));  // byte-exact: "nhk" stays, the name goes
  EXPECT_EQ(store_.Channels(), (std::vector<std::string>{"BS", "TBS"}));
  // Index 1 is now the TBS record c.
  store_.SetSelected(1, true);
  EXPECT_EQ(store_.SelectedCount(), 1);
  EXPECT_TRUE(store_.DeleteSelected());
  // Removes the last record, b, leaving the store empty for the index checks below.
  EXPECT_TRUE(store_.DeleteBefore(t + 1801));
  EXPECT_EQ(store_.Count(), 0);
  EXPECT_FALSE(store_.Delete(0));
  // Record rejects a bad index by throwing, while GetMark answers kMarkNone for one.
  EXPECT_THROW(store_.Record(0), std::out_of_range);
  EXPECT_EQ(store_.GetMark(5), kMarkNone);
}

// OnAdd fires only for appended records and OnMarksChanged only for a real change of mark; with
// NotifyEnabled false neither fires for Add or ApplyKeywords.
TEST_F(Store, EventsAreGatedAndSelectionIsOverwrittenByAdd) {
  int adds = 0, marks = 0;
  store_.OnAdd = [&](TDataList&, const TDataInfo&) { ++adds; };
  store_.OnMarksChanged = [&](TDataList&) { ++marks; };
  const std::uint32_t t = at(2024, 6, 15, 20, 0);
  store_.Add(airing(t, "A", "x"));
  store_.SetSelected(0, true);
  store_.Add(airing(t, "A", "x"));  // replaces: no OnAdd, Selected from the incoming record
  // The replacement takes every field from the incoming record, which was not selected.
  EXPECT_FALSE(store_.Record(0).Selected);
  store_.SetMark(0, kMarkReserved);
  store_.SetMark(0, kMarkReserved);  // unchanged: ignored
  store_.NotifyEnabled = false;
  store_.Add(airing(t + 60, "A", "y"));
  store_.ApplyKeywords();
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(marks, 1);
}

// BuildHourList(h) takes records starting in the hour from h, so the one at h + 3600 is left out;
// marked records come first with a prefix, the rest by start time, each text being the start time
// and the title.
TEST_F(Store, HourListAndWeekFilter) {
  const std::uint32_t h = at(2024, 6, 15, 20, 0);
  store_.Add(airing(h + 600, "NHK", "b"));
  store_.Add(airing(h + 60, "TBS", "a"));
  store_.Add(airing(h + 3600, "NHK", "next hour"));
  store_.Add(airing(h + 1200, "BS", "c"));
  store_.SetMark(3, kMarkReserved);
  store_.BuildHourList(h);
  ASSERT_EQ(store_.HourList.size(), 3u);
  EXPECT_EQ(store_.HourList[0].text, sj("■") + "20:20 c");  // marked first
  EXPECT_EQ(store_.HourList[1].text, "20:01 a");
  // Entries carry a store index, leading back to the record.
  EXPECT_EQ(store_.Record(store_.HourList[2].index).Title, "b");

  // Filter lines ignore letter case and line ends: NHK b and NHK next hour pass, two in all, and
  // only b lies in the hour.
  store_.SetChannelFilterText("nhk\r\n");
  EXPECT_EQ(store_.FilteredCount(), 2);
  store_.BuildHourList(h);
  EXPECT_EQ(store_.HourList.size(), 1u);
  // The special first line admits marked records as well, so the reserved BS record c shows
  // alongside NHK.
  store_.SetChannelFilterText(sj("予約・注目") + "\nNHK");
  store_.BuildHourList(h);
  EXPECT_EQ(store_.HourList.size(), 2u);
  EXPECT_EQ(store_.FilteredCount(), 3);  // the count the grid can show: ■ c too
  store_.SetChannelFilterText("");
  EXPECT_EQ(store_.FilteredCount(), 4);
}

// The grid asks for the same hours again and again; every kind of change
// must still show in the next answer.
TEST_F(Store, HourListsFollowEveryChange) {
  const std::uint32_t h = at(2024, 6, 15, 20, 0);
  // Entry texts in the order HourEntries gives them.
  auto texts = [&](std::uint32_t hour) {
    std::vector<std::string> t;
    for (const auto& e : store_.HourEntries(hour)) t.push_back(e.text);
    return t;
  };
  using V = std::vector<std::string>;
  store_.Add(airing(h + 600, "NHK", "b"));
  store_.Add(airing(h + 60, "TBS", "a"));
  EXPECT_EQ(texts(h), (V{"20:01 a", "20:10 b"}));
  store_.Add(airing(h + 300, "BS", "c"));  // added
  EXPECT_EQ(texts(h), (V{"20:01 a", "20:05 c", "20:10 b"}));
  store_.SetMark(0, kMarkReserved);  // a mark moves its program first
  EXPECT_EQ(texts(h), (V{sj("■") + "20:10 b", "20:01 a", "20:05 c"}));
  store_.SortDefault();  // positions change: indexes follow
  for (const auto& e : store_.HourEntries(h))
    EXPECT_EQ(e.text.substr(e.text.size() - 1), store_.Record(e.index).Title);
  store_.Delete(store_.HourEntries(h).back().index);  // deleted
  EXPECT_EQ(texts(h).size(), 2u);
  store_.SetChannelFilterText("tbs");  // the filter changed
  EXPECT_EQ(texts(h), (V{"20:01 a"}));
  store_.SetChannelFilterText("");
  // An hour that does not start on the clock's hour takes from two buckets.
  store_.Add(airing(h + 3600 + 120, "NHK", "late"));
  // The hour from 20:30 reaches 21:02, though 21:02 lies in the clock hour from 21:00.
  EXPECT_EQ(texts(h + 1800), (V{"21:02 late"}));
  store_.Clear();
  EXPECT_TRUE(texts(h).empty());
}

// Ties of mark and time are ordered by channel, then by title without its
// title-cut prefix; a changed prefix list reorders.
TEST_F(Store, HourListTiesByChannelThenCutTitle) {
  const std::uint32_t h = at(2024, 6, 15, 20, 0);
  store_.Add(airing(h, "B", "x"));
  store_.Add(airing(h, "A", "[Re]z"));
  store_.Add(airing(h, "A", "y"));
  auto titles = [&] {
    std::vector<std::string> t;
    for (const auto& e : store_.HourEntries(h)) t.push_back(store_.Record(e.index).Title);
    return t;
  };
  EXPECT_EQ(titles(), (std::vector<std::string>{"[Re]z", "y", "x"}));
  store_.TitleCuts = {"[Re]"};
  EXPECT_EQ(titles(), (std::vector<std::string>{"y", "[Re]z", "x"}));
}

// LoadTitleCuts splits on CRLF and keeps a final unterminated line; the file name is remembered,
// and SaveTitleCuts writes back to it with every line CRLF-terminated.
TEST_F(Store, SideListFiles) {
  testing::TempDir dir;
  testing::writeFileBytes(dir.file("TitleCut.dat"), sj("[再]") + "\r\n" + sj("[再放送]") + "\r\nA");
  ASSERT_TRUE(store_.LoadTitleCuts(dir.file("TitleCut.dat")));
  EXPECT_EQ(store_.TitleCuts, (std::vector<std::string>{sj("[再]"), sj("[再放送]"), "A"}));
  // The longer prefix and the blanks after it are removed.
  EXPECT_EQ(store_.NormalizeTitle(sj("[再放送]  News")), "News");
  ASSERT_TRUE(store_.SaveTitleCuts());
  EXPECT_EQ(testing::readFileBytes(dir.file("TitleCut.dat")),
            sj("[再]") + "\r\n" + sj("[再放送]") + "\r\nA\r\n");

  ASSERT_TRUE(store_.LoadExcludes(dir.file("Exclude.dat")));  // missing: nothing remembered
  EXPECT_EQ(store_.ExcludeFileName, "");
  testing::writeFileBytes(dir.file("Exclude.dat"), "Shop\r\n");
  // Once an existing file is loaded, AddExclude appends the word and rewrites that file at once.
  ASSERT_TRUE(store_.LoadExcludes(dir.file("Exclude.dat")));
  store_.AddExclude("Golf");
  EXPECT_EQ(testing::readFileBytes(dir.file("Exclude.dat")), "Shop\r\nGolf\r\n");

  // Bare LF line ends are accepted here.
  testing::writeFileBytes(dir.file("ChFilter.dat"), "NHK\nBS");
  ASSERT_TRUE(store_.LoadChannelFilter(dir.file("ChFilter.dat")));
  EXPECT_EQ(store_.ChannelFilter, (std::vector<std::string>{"NHK", "BS"}));
  // A missing file clears the filter and still reports success.
  ASSERT_TRUE(store_.LoadChannelFilter(dir.file("none.dat")));
  EXPECT_TRUE(store_.ChannelFilter.empty());
}

}  // namespace
}  // namespace mirabo
