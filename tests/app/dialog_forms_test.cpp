// The channel and keyword dialogs' rules, without widgets.

#include <gtest/gtest.h>

#include "app/core/channel_choice.h"
#include "app/core/keyword_form.h"
#include "common/jtext.h"

namespace mirabo::app {
namespace {

using Lines = std::vector<std::string>;

// Converts each literal with sj so expectations match the encoding of the lines under test.
Lines sjLines(std::initializer_list<const char*> utf8) {
  Lines out;
  for (const char* s : utf8) out.push_back(sj(s));
  return out;
}

TEST(ChannelChoice, SavedLinesTickOnlyTheSameChannel) {
  const Lines lines = sjLines({"011 NHK", "011 NHK教育", "* 地上波", "BS1", "012,TBS  "});
  // "011 NHK" does not tick "011 NHK教育", and the list line's trailing blanks are ignored when
  // matching "012,TBS".
  EXPECT_EQ(savedTicks(lines, sjLines({"011 NHK", "012,TBS"})),
            (std::vector<bool>{true, false, false, false, true}));
  // Blank saved lines tick nothing, like an empty saved list.
  EXPECT_EQ(savedTicks(lines, sjLines({"", "   "})), std::vector<bool>(5, false));
  EXPECT_EQ(savedTicks(lines, {}), std::vector<bool>(5, false));
}

TEST(ChannelChoice, HeaderTicksItsGroup) {
  const Lines lines = sjLines({"011 NHK", "* 地上波", "021 A", "022 B", "; BS", "BS1"});
  std::vector<bool> ticks(lines.size());
  ticks[1] = true;
  // The tick at index 1 is copied to indexes 2 and 3; the spread stops at index 4, the line
  // starting with ';', which keeps its tick unchanged.
  spreadGroupTick(lines, ticks, 1);
  EXPECT_EQ(ticks, (std::vector<bool>{false, true, true, true, false, false}));
  ticks[1] = false;
  spreadGroupTick(lines, ticks, 1);
  EXPECT_EQ(ticks, std::vector<bool>(6, false));
  ticks[0] = true;
  spreadGroupTick(lines, ticks, 0);  // not a header: nothing spreads
  EXPECT_EQ(ticks, (std::vector<bool>{true, false, false, false, false, false}));
}

TEST(ChannelChoice, SetFileTakesNumberedLinesOnly) {
  const Lines lines = sjLines({"011 NHK", "* 地上波", "BS1", "012,TBS", " blank first", "12x"});
  // With every line ticked, the '*' line, "BS1" and "12x" are still dropped, while " blank first"
  // is kept.
  EXPECT_EQ(setFileLines(lines, std::vector<bool>(lines.size(), true)),
            sjLines({"011 NHK", "012,TBS", " blank first"}));
  EXPECT_EQ(setFileLines(lines, {false, true, true, false, false, true}), Lines{});
}

TEST(ChannelChoice, ChosenChannelsAndTheirFile) {
  const Lines lines = chosenChannelLines(sjLines({"A&B", "BS1"}));
  // The chosen channels follow a fixed first line and a ";*" line, so ticking that one line
  // selects them all.
  EXPECT_EQ(lines, sjLines({"予約・注目", ";* チャンネル指定", "A&B", "BS1"}));
  std::vector<bool> ticks(lines.size());
  ticks[1] = true;
  spreadGroupTick(lines, ticks, 1);
  EXPECT_EQ(channelFilterLines(lines, ticks), sjLines({"A&B", "BS1"}));
  // The first line goes into the filter when ticked, but the ";*" line at index 1 never does.
  ticks[0] = true;
  EXPECT_EQ(channelFilterLines(lines, ticks), sjLines({"予約・注目", "A&B", "BS1"}));
}

TEST(KeywordForm, ProposalFromTheTitle) {
  const struct {
    const char* title;
    const char* keyword;
    std::initializer_list<const char*> numbers;
  } cases[] = {
      {"ドラマ ＃12", "ドラマ", {"12"}},
      {"A#3#4", "A", {"3", "4"}},
      {"ニュース", "ニュース", {}},
      {"  特集 #1, 2", "特集", {"1", "2"}},
  };
  for (const auto& c : cases) {
    // The cases cover a full-width '＃', repeated '#', a comma list and leading blanks; without '#'
    // the whole title is the keyword.
    const KeywordProposal p = proposeKeyword(sj(c.title));
    EXPECT_EQ(p.keyword, sj(c.keyword)) << c.title;
    EXPECT_EQ(p.numbers, sjLines(c.numbers)) << c.title;
  }
}

TEST(KeywordForm, FieldsAndEntriesRoundTrip) {
  KeywordFields f;
  f.target = 0;
  f.recording = true;
  f.keyword = sj("ドラマ");
  f.excludeLines = sjLines({" 再放送 ", "", "a b"});
  f.numberLines = {"3", "10-12"};
  const TKeyword e = entryFromFields(f);
  // The blank exclude line is dropped, the others are trimmed, and an entry with an inner blank is
  // quoted.
  EXPECT_EQ(e.Excludes, sj("再放送,\"a b\""));
  EXPECT_EQ(e.Numbers, "3,10-12");
  const KeywordFields back = fieldsFromEntry(e);
  // Reading back removes the quotes, so every line except the blank one survives the round trip.
  EXPECT_EQ(back.excludeLines, sjLines({"再放送", "a b"}));
  EXPECT_EQ(back.numberLines, (Lines{"3", "10-12"}));
  EXPECT_EQ(keywordColumnText(e, 1), sj("番組+解説"));
  EXPECT_EQ(keywordColumnText(e, 3), sj("◆"));
  EXPECT_EQ(entryFromFields({}).Excludes, "");
}

}  // namespace
}  // namespace mirabo::app
