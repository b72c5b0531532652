// The list's row texts, looks and header behaviour, without widgets.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/iepg.h"
#include "app/core/program_rows.h"
#include "common/datetime.h"
#include "common/jtext.h"
#include "support/temp_dir.h"

namespace mirabo::app {
namespace {

std::uint32_t at(int y, int mo, int d, int h, int mi) {
  return static_cast<std::uint32_t>(wallSeconds(y, mo, d, h, mi, 0));
}

// A reserved program from 23:30 to 00:30 the next day, with a two-line description.
TDataInfo lateShow() {
  TDataInfo p;
  p.ChannelNo = 4;
  p.Channel = sj("東都放送");
  p.Start = at(2024, 5, 3, 23, 30);
  p.End = at(2024, 5, 4, 0, 30);
  p.Mark = kMarkReserved;
  p.Title = sj("深夜劇場");
  p.Description = sj("解説\n二行目");
  return p;
}

TEST(ProgramRows, ColumnTexts) {
  const TDataInfo p = lateShow();
  const char* expected[] = {"■", "4:東都放送", "2024/05/03", "23:30～00:30", "  1:00", "深夜劇場",
                            "解説\n二行目", ""};
  // The loop runs through kListColumns itself, so expected needs an entry for that index too; the
  // last column is empty here.
  for (int c = 0; c <= kListColumns; ++c) EXPECT_EQ(columnText(p, c), sj(expected[c])) << c;
  EXPECT_EQ(detailTimes(p), sj("■23:30-00:30"));
  EXPECT_EQ(detailChannel(p), sj("チャンネル:【4:東都放送】"));
}

TEST(ProgramRows, DurationsAndOddTimes) {
  struct Case {
    std::uint32_t start, end;
    const char* duration;
    const char* date;
  } cases[] = {
      {at(2024, 5, 3, 9, 5), at(2024, 5, 3, 9, 50), "  0:45", "2024/05/03"},
      {at(2024, 5, 3, 4, 0), at(2024, 5, 4, 6, 0), "  2:00", "2024/05/03"},  // hours modulo 24
      {at(2024, 5, 3, 10, 0), at(2024, 5, 3, 9, 0), "  0:00", "2024/05/03"},  // ends before it starts
      {0, 0, "  0:00", "1899/12/30"},  // time 0 is date-time 0
  };
  // Durations are hours and minutes padded to six characters, taken modulo 24 hours and 0:00 when
  // the end is before the start; the date column comes from the start alone.
  for (const Case& c : cases) {
    TDataInfo p;
    p.Start = c.start;
    p.End = c.end;
    EXPECT_EQ(columnText(p, 4), c.duration) << c.start;
    EXPECT_EQ(columnText(p, 2), c.date) << c.start;
  }
}

TEST(ProgramRows, LookByMarkSelectionAndTime) {
  struct Case {
    RowFacts facts;
    RowFill fill;
    bool bold, italic;
  } cases[] = {
      {{kMarkReserved, false, false, true, false}, RowFill::Reserved, true, true},  // past but reserved
      {{kMarkNone, false, false, true, false}, RowFill::Silver, false, false},
      {{kMarkNone, false, false, false, false}, RowFill::Plain, false, false},
      {{kMarkAttention, true, false, false, false}, RowFill::Grey, true, false},
      {{kMarkAttention, true, true, true, false}, RowFill::Highlight, true, false},
      {{kMarkAttention, false, false, false, true}, RowFill::Hit, false, false},  // rerun ★ plain
      {{kMarkRecorded, false, false, false, true}, RowFill::Hit, false, true},
      {{kMarkReserved, false, false, false, true}, RowFill::Reserved, true, true},  // rerun ■ kept
      {{kMarkCheck, false, false, true, false}, RowFill::Attention, true, false},
  };
  for (const Case& c : cases) {
    // rowLook turns the facts into a fill plus bold and italic; as the cases show, a reserved mark
    // keeps its Reserved fill even on past or rerun rows.
    const RowLook look = rowLook(c.facts);
    EXPECT_EQ(look.fill, c.fill) << int(c.facts.mark) << c.facts.selected;
    EXPECT_EQ(look.bold, c.bold) << int(c.facts.mark);
    EXPECT_EQ(look.italic, c.italic) << int(c.facts.mark);
  }
}

TEST(ProgramRows, HeaderClicksAndCaptions) {
  // Starts sorted on column 2, ascending.
  SortState s{2, false};
  // A click on a new column sorts it ascending, shown with ▼; a second click on the same column
  // turns it descending, shown with ▲.
  s = headerClick(s, 5);
  EXPECT_EQ(headerCaption(5, s.key, s.descending), sj("▼ タイトル"));
  s = headerClick(s, 5);
  EXPECT_TRUE(s.descending);
  EXPECT_EQ(headerCaption(5, s.key, s.descending), sj("▲ タイトル"));
  // Columns other than the sort key show their plain caption.
  EXPECT_EQ(headerCaption(6, s.key, s.descending), sj("解説"));
  s = headerClick(s, 0);
  EXPECT_FALSE(s.descending);
  EXPECT_EQ(headerCaption(0, s.key, s.descending), sj("■"));
  s = headerClick(s, 0);
  EXPECT_EQ(headerCaption(0, 0, s.descending), sj("■"));  // the mark column never gets an arrow
}

TEST(ProgramRows, WebLinks) {
  EXPECT_TRUE(isWebLink("http://a.example/p"));
  EXPECT_TRUE(isWebLink("https://a.example/p"));
  for (const char* url : {"", "HTTP://a", "httpfoo", "ftp://a", "file:///etc/passwd", "mailto:a@b"})
    EXPECT_FALSE(isWebLink(url)) << url;
}

TEST(ProgramRows, IepgNumbersSkipFilesNotYetRead) {
  mirabo::testing::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  // mirabo1 exists as a file and mirabo2 is a link to a missing target; both numbers count as
  // taken.
  std::ofstream(folder + "mirabo1.tvpi") << "unread";
  std::filesystem::create_symlink(folder + "gone", folder + "mirabo2.tvpi");
  int n = 0;
  // freeIepgFileName returns the first free number from n on and leaves n one past it.
  EXPECT_EQ(freeIepgFileName(folder, n), folder + "mirabo0.tvpi");
  EXPECT_EQ(n, 1);
  EXPECT_EQ(freeIepgFileName(folder, n), folder + "mirabo3.tvpi");
  EXPECT_EQ(n, 4);
}

}  // namespace
}  // namespace mirabo::app
