/*
 * Tests the store's log file (reading, writing, load reports and failure handling) through
 * TDataList, using files in a temporary folder. The fixture pins the current time to a fixed clock
 * and collects every message the store sends to its sink, so a test can check both the records and
 * what the user would be told. roundTrip points the store at the log path, adds records, saves
 * them and loads the result into a second list. Most other tests write raw bytes with
 * writeFileBytes and check what LoadLog or SaveLog make of them.
 */
#include "store/log_file.h"

#include <gtest/gtest.h>

#include "common/commatext.h"
#include "common/date_text.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "store/data_list.h"
#include "store_test_util.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace mirabo {
namespace {

using testing::airing;
using testing::at;
using testing::readFileBytes;
using testing::writeFileBytes;

class Log : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading and adding may depend on the current time, so each test sees the fixed noon of
    // 2024/06/15 held in clock_.
    setCurrentClock(&clock_);
    store_.SetMessageSink([this](const std::string& m) { messages_.push_back(m); });
  }
  // The clock pointer refers to this fixture's own member, so it is cleared before the fixture
  // goes away.
  void TearDown() override { setCurrentClock(nullptr); }

  std::string logPath() const { return dir_.file("TVLog.dat"); }

  // Saves `records` and loads them into a fresh store.
  void roundTrip(const std::vector<TDataInfo>& records, TDataList& loaded) {
    // Loading a path that does not exist yet still records it as LogFileName, as
    // LoadingFinishesWithSortPropagationAndRange shows, and that gives the SaveLog below a place
    // to write.
    store_.LoadLog(logPath());
    for (const TDataInfo& r : records) store_.Add(r);
    ASSERT_TRUE(store_.SaveLog());
    ASSERT_TRUE(loaded.LoadLog(logPath()));
  }

  FixedClock clock_{at(2024, 6, 15, 12, 0)};
  testing::TempDir dir_;
  TDataList store_;
  std::vector<std::string> messages_;
};

TEST_F(Log, RoundTripKeepsEveryField) {
  TDataInfo r = airing(at(2024, 6, 15, 20, 0), "Fuji, TV", sj("ソウル 恋人 #12"), -3);
  r.Date = 45458;
  r.Genre = "news paper";
  r.Subtitle = "a,b \"c\"";
  r.SubGenre = "tab\there";
  r.Description = "line one\r\nline two\nline three";
  r.Url = "http://x/?a=1,2";
  r.Extra = "two\r\nlines";
  r.Mark = kMarkReserved;
  // A record with an empty channel and title checks that empty items survive the round trip
  // unchanged.
  TDataInfo empty = airing(at(2024, 6, 15, 21, 0), "", "");
  TDataList loaded;
  roundTrip({r, empty}, loaded);
  ASSERT_EQ(loaded.Count(), 2);
  TDataInfo expected = r;
  expected.Description = "line one\r\nline two\r\nline three";  // LF comes back as CR LF
  EXPECT_EQ(loaded.Record(0), expected);
  EXPECT_EQ(loaded.Record(1), empty);

  const std::string text = readFileBytes(logPath());
  // Escaped texts are written with blanks as \s and each line break as \n, which is why LF and CR
  // LF both read back as CR LF.
  EXPECT_NE(text.find("line\\sone\\nline\\stwo\\nline\\sthree"), std::string::npos);
  // A raw item that holds a comma is written between quotes.
  EXPECT_NE(text.find(",\"Fuji, TV\","), std::string::npos);
  // The second record's zero Date is written as 1899/12/30, followed by its channel number and
  // then its empty channel and genre items.
  EXPECT_NE(text.find("1899/12/30,1,,,"), std::string::npos);  // Date 0
  EXPECT_EQ(text.substr(text.size() - 4), ",,\r\n");           // empty Url and Extra
}

// Every text at its longest written form (raw ones all quotes, escaped ones
// all blanks) and the widest numbers: the line is the items as the comma
// text writers give them, and it reads back.
TEST_F(Log, RecordsAtTheirLongestWriteWholeAndReadBack) {
  // Start is 60 seconds below the largest uint32 (4294967235) and End is 4294967295, so both
  // numbers are at their widest. The channel is 300 quotes and the title is 300 blanks.
  TDataInfo r = airing(0xFFFFFFFFu - 60, std::string(300, '"'), std::string(300, ' '));
  r.End = 0xFFFFFFFFu;
  r.ChannelNo = INT32_MIN;
  r.Mark = 255;
  r.Genre = r.Url = r.Extra = r.Channel;
  r.Subtitle = r.SubGenre = r.Description = r.Title;
  std::string expected = formatDateText(r.Date) + ",-2147483648,";
  // The expected line is built with the same comma text writers: Channel and Genre as raw items,
  // the numbers, then the four display texts escaped, then Url and Extra raw.
  for (const std::string* raw : {&r.Channel, &r.Genre}) {
    appendCommaItem(expected, *raw);
    expected += ',';
  }
  expected += "4294967235,4294967295,255";
  for (const std::string* text : {&r.Title, &r.Subtitle, &r.SubGenre, &r.Description}) {
    expected += ',';
    appendEscapedCommaItem(expected, *text);
  }
  for (const std::string* raw : {&r.Url, &r.Extra}) {
    expected += ',';
    appendCommaItem(expected, *raw);
  }
  std::string line;
  // logLine gives one record's line without its CR LF, which is why LargeLogHoldsEveryLineInOrder
  // adds the CR LF itself.
  logLine(r, line);
  EXPECT_EQ(line, expected);

  TDataList loaded;
  roundTrip({r}, loaded);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.Record(0), store_.Record(0));  // as stored: the store marks it anew
}

TEST_F(Log, ReadingSkipsDamagedLinesAndJoinsQuotedBreaks) {
  const std::string good = "2024/06/15,1,NHK,g,100000,101800,0,T1,,,,,x";
  writeFileBytes(logPath(),
                 "\r\n" + good + "\r\n"
                 "2024/06/15,1,NHK,g,100000,101800,0,Twelve,,,,\r\n"            // 12 items
                 "2024/06/15,1,NHK,g,100000,101800,0,Fourteen,,,,,x,y\r\n"      // 14 items
                 "2024/06/15,2,\"two\r\nlines\",g,200000,201800,1,T2,,,,,\r\n"  // raw item with a break
                 "   \r\n"
                 "6/20,3,NHK,g,300000,301800,2,T3,,,,,\n"                      // bare LF, month/day date
                 "x,y,\"unbalanced,1\r\n"  // swallows lines until the quotes balance
                 + good + "\r\n"
                 "closing\" quote\r\n"
                 "bad-date,9,NHK,g,zz,-5,260,T4,,,,,");                         // no final break
  // Four records come out of this file: the good T1 line, the record whose quoted channel spans
  // two lines, the 6/20 line and the bad-date line. Blank and whitespace lines, the 12-item and
  // 14-item lines, and the unbalanced stretch up to the closing quote are all skipped.
  ASSERT_TRUE(store_.LoadLog(logPath()));
  ASSERT_EQ(store_.Count(), 4);
  EXPECT_EQ(store_.Record(1).Title, "T1");
  EXPECT_EQ(store_.Record(1).Extra, "x");
  EXPECT_EQ(store_.Record(2).Channel, "two\r\nlines");
  EXPECT_EQ(store_.Record(2).Mark, kMarkAttention);  // marks come back as saved
  // The year-less 6/20 takes the year 2024, the same year as the fixed clock.
  EXPECT_EQ(store_.Record(3).Date, daysFromCivil(2024, 6, 20) + 25569.0);
  const TDataInfo& odd = store_.Record(0);  // Start 0 sorts first
  ASSERT_EQ(odd.Title, "T4");
  // "bad-date" cannot be read, so Date is 0, and "zz" likewise gives Start 0.
  EXPECT_EQ(odd.Date, 0.0);
  EXPECT_EQ(odd.Start, 0u);
  // The value -5 is kept as its uint32 bit pattern, 4294967291.
  EXPECT_EQ(odd.End, static_cast<std::uint32_t>(-5));
  EXPECT_EQ(odd.Mark, 4);  // 260 keeps its low byte
  // Damaged lines are dropped silently: no message reaches the sink.
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Log, LoadingFinishesWithSortPropagationAndRange) {
  int ranges = 0;
  // Counts how often a range change is announced; one load should announce it exactly once.
  store_.OnRangeChanged = [&](TDataList&) { ++ranges; };
  // Both Drama airings are on NHK, one day apart (1718541000 − 1718454600 = 86400). The file lists
  // the later one first, and only the earlier one carries a mark.
  writeFileBytes(logPath(),
                 "2024/06/16,1,NHK,g,1718541000,1718542800,0,Drama,,,,,\r\n"
                 "2024/06/15,1,NHK,g,1718454600,1718456400,2,Drama,,,,,\r\n");
  ASSERT_TRUE(store_.LoadLog(logPath()));
  // Loading sorted the records, so the earlier airing is row 0 although it was the second line.
  EXPECT_EQ(store_.Record(0).Start, 1718454600u);
  EXPECT_EQ(store_.Record(1).Mark, kMarkRecorded);  // spread from the recorded airing
  EXPECT_EQ(store_.Channels(), (std::vector<std::string>{"NHK"}));
  EXPECT_EQ(ranges, 1);
  EXPECT_FALSE(store_.Modified);  // nothing to write back after a load
  EXPECT_EQ(store_.FirstDay, daysFromCivil(2024, 6, 15) + 25569);
  // Adding after a load finds the loaded airing to replace.
  EXPECT_EQ(store_.Add(airing(1718454600, "nhk", "DRAMA")), 0);
  EXPECT_EQ(store_.Count(), 2);
  EXPECT_EQ(store_.Record(0).Mark, kMarkRecorded);

  TDataList other;
  other.Add(airing(100000, "A", "kept"));
  // A missing file still loads as success: the existing record stays, Modified stays false, and
  // only LogFileName takes the new path.
  ASSERT_TRUE(other.LoadLog(dir_.file("missing.dat")));  // a missing log changes nothing
  EXPECT_EQ(other.Count(), 1);
  EXPECT_FALSE(other.Modified);
  EXPECT_EQ(other.LogFileName, dir_.file("missing.dat"));
}

// Loading says what it could not take in: damaged lines are counted
// (blank ones are not), and a log re-encoded as UTF-8 is recognised and
// read whole.
TEST_F(Log, LoadReportCountsSkippedLinesAndRecognisesUtf8) {
  // Two Shift-JIS records. Each case adds damage to them or re-encodes them, and states the record
  // count, skipped lines and encoding the report should give.
  const std::string sjisLog = sj("2024/06/15,1,日本テレビ,g,100000,101800,0,ニュース,,,,,\r\n"
                                 "2024/06/15,1,日本テレビ,g,200000,201800,0,天気予報,,,,,\r\n");
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t records, skipped;
    LogEncoding encoding;
  };
  // "a,b,c" has 3 items and the numbered line has 14, so each counts as one skipped line. In the
  // stray-quote case the quote after x never closes, so all four physical lines join one damaged
  // item and all four count as skipped.
  const Case cases[] = {
      {"clean", sjisLog + "\r\n  \r\n", 2, 0, LogEncoding::ShiftJis},
      {"short and long lines", sjisLog + "a,b,c\r\n" + sjisLog + "1,2,3,4,5,6,7,8,9,10,11,12,13,14\r\n",
       4, 2, LogEncoding::ShiftJis},
      {"stray quote swallows the rest", "x\"" + sjisLog + sjisLog, 0, 4, LogEncoding::ShiftJis},
      {"UTF-8", sjisToUtf8(sjisLog), 2, 0, LogEncoding::Utf8},
      {"UTF-8 with a BOM", "\xEF\xBB\xBF" + sjisToUtf8(sjisLog), 2, 0, LogEncoding::Utf8WithBom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileBytes(logPath(), c.bytes);
    TDataList loaded;
    ASSERT_TRUE(loaded.LoadLog(logPath()));
    const LogLoadReport& r = loaded.LastLogLoad();
    EXPECT_TRUE(r.present);
    EXPECT_EQ(r.records, c.records);
    EXPECT_EQ(r.skippedLines, c.skipped);
    EXPECT_EQ(r.encoding, c.encoding);
    // keepOriginal is expected exactly when lines were skipped or the file was not Shift-JIS.
    EXPECT_EQ(r.keepOriginal(), c.skipped > 0 || c.encoding != LogEncoding::ShiftJis);
    EXPECT_FALSE(loaded.Modified);
    // Only the UTF-8 cases check content: titles and channels come back equal to their sj() forms,
    // so the text was converted while loading.
    if (c.encoding != LogEncoding::ShiftJis) {
      ASSERT_EQ(loaded.Count(), 2);
      EXPECT_EQ(loaded.Record(0).Title, sj("ニュース"));
      EXPECT_EQ(loaded.Record(1).Channel, sj("日本テレビ"));
    }
  }
}

TEST_F(Log, HandWrittenFixturesSaveBackByteForByte) {
  // The fixtures are copied into the temporary folder, so the saves below never touch the
  // originals.
  const std::string fixtures = std::string(MIRABO_FIXTURES) + "/store/";
  const std::string logBytes = readFileBytes(fixtures + "TVLog.dat");
  const std::string keyBytes = readFileBytes(fixtures + "KeyProps.dat");
  ASSERT_FALSE(logBytes.empty());
  writeFileBytes(logPath(), logBytes);
  writeFileBytes(dir_.file("KeyProps.dat"), keyBytes);

  ASSERT_TRUE(store_.Keywords.LoadProps(dir_.file("KeyProps.dat")));
  ASSERT_TRUE(store_.LoadLog(logPath()));
  ASSERT_EQ(store_.Count(), 5);
  EXPECT_EQ(store_.Record(1).Title, sj("ソウルの恋人 #12"));
  EXPECT_EQ(store_.Record(3).Title, sj("表参道\\探訪"));
  EXPECT_EQ(store_.Record(3).Extra, "note \"quoted\"");
  EXPECT_EQ(store_.Record(0).Description, sj("今日のニュースです。\r\n天気予報もあります"));
  EXPECT_EQ(store_.Record(1).Channel, sj("日本 テレビ"));
  EXPECT_EQ(store_.Record(4).Date, 0.0);
  EXPECT_EQ(store_.Keywords.Count(), 4);
  EXPECT_EQ(store_.Keywords.GetEntry(0).Numbers, "10-12,14");

  // Saving straight after a load must give back the hand-written bytes exactly. This ties the
  // writers' quoting, escaping and date form to what the fixtures hold.
  ASSERT_TRUE(store_.SaveLog());
  ASSERT_TRUE(store_.Keywords.SaveProps());
  EXPECT_EQ(readFileBytes(logPath()), logBytes);
  EXPECT_EQ(readFileBytes(dir_.file("KeyProps.dat")), keyBytes);

  // The fixtures' keywords applied to the fixtures' programs.
  store_.ApplyKeywords();
  EXPECT_EQ(store_.Record(0).Mark, kMarkAttention);  // "^ニュース"; "天気" is only in the description
  EXPECT_EQ(store_.Record(1).Mark, kMarkReserved);   // manual marks stay
  EXPECT_EQ(store_.Record(3).Mark, kMarkAttention);  // "表参道 探訪" is two words
  EXPECT_EQ(store_.Record(4).Mark, kMarkNone);
}

TEST_F(Log, LargeLogHoldsEveryLineInOrder) {
  const std::string description = sj("出演：山田太郎、鈴木花子。字幕 放送,\"再\"") + std::string(900, 'x');
  // Start times repeat every 500 records and the channel alternates, so records 500 apart share
  // both channel and start. Whatever Add keeps, the expected text below is built from the store's
  // own rows.
  for (int i = 0; i < 4000; ++i) {  // about 4 MB
    TDataInfo r = airing(at(2024, 6, 15, 5, 0) + static_cast<std::uint32_t>(i % 500) * 60,
                         i % 2 ? "NHK" : sj("日本 テレビ"), sj("番組 ") + std::to_string(i));
    r.Description = description + std::to_string(i);
    store_.Add(r);
  }
  // Set directly because no LoadLog has run to set it.
  store_.LogFileName = logPath();
  ASSERT_TRUE(store_.SaveLog());
  std::string expected, line;
  for (int i = 0; i < store_.Count(); ++i) {
    logLine(store_.Record(i), line);
    expected += line + "\r\n";
  }
  // 3u << 20 is 3,145,728 bytes, so the check covers a log of several megabytes.
  EXPECT_GT(expected.size(), 3u << 20);
  // EXPECT_TRUE on == keeps a mismatch from printing both multi-megabyte texts.
  EXPECT_TRUE(readFileBytes(logPath()) == expected);
}

TEST_F(Log, FailedSaveLeavesTheOldLogAndReports) {
  // 2000 records give a log well past the 16 KiB limit set below.
  for (int i = 0; i < 2000; ++i)
    store_.Add(airing(at(2024, 6, 15, 5, 0) + static_cast<std::uint32_t>(i) * 60, "NHK",
                      "Program " + std::to_string(i)));
  store_.LogFileName = logPath();
  writeFileBytes(logPath(), "old log\r\n");
  bool saved = true;
  {
    // The limit lasts only to the end of this block, so the second SaveLog below runs without it.
    testing::FileSizeLimit full(16 * 1024);  // the disk fills up part-way
    saved = store_.SaveLog();
  }
  EXPECT_FALSE(saved);
  EXPECT_FALSE(store_.Modified);
  // After the failed save the old file's bytes are untouched, and exactly one message was sent: it
  // starts with the notice text and CR LF and names the cause.
  EXPECT_EQ(readFileBytes(logPath()), "old log\r\n");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind(sj("データが書込めません!") + "\r\n", 0), 0u) << messages_[0];
  EXPECT_NE(messages_[0].find("too large"), std::string::npos) << messages_[0];
  // With the limit gone, saving succeeds and all 2000 records load back.
  EXPECT_TRUE(store_.SaveLog());
  TDataList loaded;
  ASSERT_TRUE(loaded.LoadLog(logPath()));
  EXPECT_EQ(loaded.Count(), 2000);
}

TEST_F(Log, UnreadableLogIsReported) {
  // A directory stands at the log path, so there is no file to read.
  std::filesystem::create_directory(logPath());  // a folder where the file should be
  std::filesystem::create_directory(logPath() + "2");
  writeFileBytes(logPath() + "2/x", "");
  // Loading treats the directory like a missing log and says nothing, while saving to it fails
  // with one message.
  ASSERT_TRUE(store_.LoadLog(logPath()));  // a folder is no log file: nothing to read
  EXPECT_TRUE(messages_.empty());
  store_.LogFileName = logPath();
  EXPECT_FALSE(store_.SaveLog());
  EXPECT_EQ(messages_.size(), 1u);
}

}  // namespace
}  // namespace mirabo
