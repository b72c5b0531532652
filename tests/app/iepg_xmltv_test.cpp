/*
 * Checks the two program exports: iepgText with its file names, and exportXmltv with its channel
 * ids, episode numbers, zone offsets, genres and broadcast marks. A shared program() fixture, a
 * late show crossing midnight with a two-line description, is copied and changed per test. Where
 * the XMLTV validator is installed the whole document is validated too; otherwise the test is
 * skipped after its text checks have run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/iepg.h"
#include "app/core/xmltv.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "xmltv_validator.h"

namespace mirabo::app {
namespace {

// Local wall-clock seconds from wallSeconds, narrowed to the uint32 the program fields use.
std::uint32_t at(int y, int mo, int d, int h, int mi) {
  return static_cast<std::uint32_t>(wallSeconds(y, mo, d, h, mi, 0));
}

// Starts at 23:30 and ends at 00:30 the next day, so the end's date differs from the start's; the
// description has a bare LF.
TDataInfo program() {
  TDataInfo p;
  p.Channel = sj("テレビ東西");
  p.ChannelNo = 7;
  p.Start = at(2006, 1, 5, 23, 30);
  p.End = at(2006, 1, 6, 0, 30);
  p.Title = sj("深夜のニュース #5");
  p.Genre = sj("報道");
  p.Description = "line1\nline2";
  return p;
}

TEST(Iepg, TemplateAndLineBreaks) {
  // Every line ends in CRLF, the description's LF included; only the start's date is written, and
  // the empty subtitle and subgenre still get their lines.
  EXPECT_EQ(iepgText(program()),
            sj("Content-type: application/x-tv-program-info; charset=Shift_JIS\r\n"
               "version: 1\r\nstation: テレビ東西\r\nyear: 2006\r\nmonth: 1\r\ndate: 5\r\n"
               "start: 23:30\r\nend: 00:30\r\nprogram-title: 深夜のニュース #5\r\n"
               "program-subtitle: \r\ngenre: 報道\r\nsubgenre: \r\n\r\nline1\r\nline2\r\n"));
  // The number goes straight after mirabo in the given folder.
  EXPECT_EQ(iepgFileName("/d/Log/", 2), "/d/Log/mirabo2.tvpi");
}

TEST(Xmltv, EpisodeNumbersAndIds) {
  // The number after an ASCII or full-width #, full-width digits included; no # gives -1, as does
  // a # without a digit.
  EXPECT_EQ(titleEpisode(sj("番組 #12 前編")), 12);
  EXPECT_EQ(titleEpisode(sj("番組＃３")), 3);
  EXPECT_EQ(titleEpisode(sj("番組")), -1);
  EXPECT_EQ(titleEpisode("C# guide"), -1);
  // Ids stay the same for the same number and name and differ when the number differs.
  const std::string id = xmltvChannelId(7, sj("テレビ東西"));
  EXPECT_EQ(id, xmltvChannelId(7, sj("テレビ東西")));
  EXPECT_NE(id, xmltvChannelId(8, sj("テレビ東西")));
  EXPECT_NE(id.find(".mirabo"), std::string::npos);
  // The number, then the name's FNV-1a hash in eight hex digits.
  EXPECT_EQ(xmltvChannelId(-3, ""), "ch-3-811c9dc5.mirabo");
  // The largest int prints whole, just as the negative number above keeps its minus sign.
  EXPECT_EQ(xmltvChannelId(2147483647, "a"), "ch2147483647-e40c292c.mirabo");
}

// Times carry the listings' zone: the machine's own zone never shows.
TEST(Xmltv, TimesCarryTheListingZonesOffset) {
  struct Case {
    const char* zone;
    std::uint32_t wall;
    const char* text;
  } cases[] = {
      {"Asia/Tokyo", at(2006, 1, 5, 23, 30), "20060105233000 +0900"},
      {"America/New_York", at(2006, 1, 5, 23, 30), "20060105233000 -0500"},
      {"America/New_York", at(2006, 7, 5, 3, 5), "20060705030500 -0400"},
      {"Asia/Kolkata", at(2006, 7, 5, 3, 5), "20060705030500 +0530"},
  };
  // Each case runs under two machine zones and must give the same text under both; TZ is unset
  // again afterwards so later tests see the default zone.
  for (const char* machine : {"UTC", "Asia/Tokyo"}) {
    ::setenv("TZ", machine, 1);
    ::tzset();
    for (const Case& c : cases)
      EXPECT_EQ(xmltvTime(c.wall, *ListingZone::find(c.zone)), c.text) << machine;
  }
  ::unsetenv("TZ");
  ::tzset();
}

TEST(Xmltv, DocumentShapeAndValidation) {
  // b is the same show a week later, without a description and with a title that needs XML
  // escapes.
  TDataInfo a = program(), b = program();
  b.Start = a.Start + 86400 * 7;
  b.End = a.End + 86400 * 7;
  b.Description.clear();
  b.Title = sj("A & B <特集>");
  XmltvInput in;
  in.programs = {&a, &b};
  // Only the second programme is flagged as a rerun.
  in.isRerun = [](std::size_t i) { return i == 1; };
  in.options.version = "0.1.0";
  const std::string doc = exportXmltv(in);
  EXPECT_NE(doc.find("<tv generator-info-name=\"mirabo/0.1.0\">"), std::string::npos);
  // xmltv_ns counts from zero, so the title's #5 gives 4 in the middle field.
  EXPECT_NE(doc.find("<episode-num system=\"xmltv_ns\">. 4 .</episode-num>"), std::string::npos);
  EXPECT_NE(doc.find("A &amp; B &lt;特集&gt;"), std::string::npos);
  EXPECT_NE(doc.find("<previously-shown />"), std::string::npos);
  // An empty description writes no desc element.
  EXPECT_EQ(doc.find("<desc lang=\"ja\"></desc>"), std::string::npos);
  EXPECT_NE(doc.find("line1\nline2"), std::string::npos);

  const auto v = testing::validateXmltv(doc, "mirabo-xmltv-test");
  // validateXmltv returns nothing when tv_validate_file is missing; the text checks above have
  // already run by then.
  if (!v) GTEST_SKIP() << "tv_validate_file is not installed";
  EXPECT_EQ(v->status, 0) << v->output;
  EXPECT_EQ(v->output, "Validated ok.\n");
}

// Genres in both languages and the title's broadcast marks, in the order the
// DTD wants them, in a document the validator takes.
TEST(Xmltv, GenresAndBroadcastMarks) {
  TDataInfo movie = program(), repeat = program(), premiere = program();
  movie.Title = sj("[新]映画「遠い雲」[字]");
  movie.Genre = sj("映画");
  movie.SubGenre = sj("洋画");
  repeat.Start += 7200;
  repeat.End += 7200;
  repeat.Title = sj("名曲アルバム［再］");
  repeat.Genre = sj("音楽");
  repeat.SubGenre = sj("クラシック");
  premiere.Start += 14400;
  premiere.End += 14400;
  premiere.Title = sj("特番[初]");
  // A genre that is not in the table.
  premiere.Genre = sj("謎の分類");
  premiere.Description.clear();
  XmltvInput in;
  in.programs = {&movie, &repeat, &premiere};
  // No isRerun is given here, so any previously-shown can only come from a title mark.
  const std::string doc = exportXmltv(in);
  // The Japanese genre and sub-genre come first, then their English, each on its own indented
  // line.
  EXPECT_NE(doc.find("    <category lang=\"ja\">映画</category>\n"
                     "    <category lang=\"ja\">洋画</category>\n"
                     "    <category lang=\"en\">Movie / Drama</category>\n"
                     "    <category lang=\"en\">Movie</category>\n"),
            std::string::npos)
      << doc;
  // new and subtitles come last in the programme, in that order.
  EXPECT_NE(doc.find("    <new />\n    <subtitles type=\"teletext\" />\n  </programme>"),
            std::string::npos);
  EXPECT_NE(doc.find("<category lang=\"en\">Serious music / Classical music</category>"),
            std::string::npos);
  // The unknown genre keeps its Japanese category with no English one, and premiere follows it.
  EXPECT_NE(doc.find("</title>\n    <category lang=\"ja\">謎の分類</category>\n    <premiere />"),
            std::string::npos);
  EXPECT_EQ(doc.find("<previously-shown />"), doc.rfind("<previously-shown />"));  // the repeat only

  const auto v = testing::validateXmltv(doc, "mirabo-xmltv-genres");
  if (!v) GTEST_SKIP() << "tv_validate_file is not installed";
  EXPECT_EQ(v->status, 0) << v->output;
}

// Programmes sharing start times and genres are written as each would be
// alone: nothing of one programme's texts leaks into another's.
TEST(Xmltv, SharedTimesAndGenresWriteEachProgrammeAsAlone) {
  const std::uint32_t s = at(2006, 3, 26, 1, 30);
  auto make = [&](int no, std::uint32_t start, std::uint32_t end, const char* genre,
                  const char* subGenre) {
    TDataInfo p = program();
    p.ChannelNo = no;
    p.Start = start;
    p.End = end;
    p.Genre = sj(genre);
    p.SubGenre = sj(subGenre);
    return p;
  };
  // Programme 3 ends before it starts, 5 has a sub-genre under an empty genre, 6 one from another
  // large genre, and several share start times.
  const TDataInfo programs[] = {
      make(1, s, s + 1800, "ドラマ", "国内ドラマ"),   make(2, s, s + 3600, "ニュース", "天気"),
      make(3, s + 1800, s, "ドラマ", "国内ドラマ"),   make(4, s + 1800, s + 3600, "ドラマ", "時代劇"),
      make(5, s + 3600, s + 7200, "", "ドラマ"),     make(6, s + 3600, s + 7200, "ドラマ", "天気"),
  };
  // Summer time starts at 02:00 that night: the times' offsets differ.
  const auto berlin = ListingZone::find("Europe/Berlin");
  // Exports the given programmes with the Berlin zone found by ListingZone::find.
  auto programmeOf = [&berlin](const std::vector<const TDataInfo*>& list) {
    XmltvInput in;
    in.programs = list;
    in.options.zone = berlin.get();
    return exportXmltv(in);
  };
  const std::string all = programmeOf({&programs[0], &programs[1], &programs[2], &programs[3],
                                       &programs[4], &programs[5]});
  std::size_t from = 0;
  for (const TDataInfo& p : programs) {
    const std::string alone = programmeOf({&p});
    // Cuts the single programme's block, from its programme tag up to the closing tv tag.
    const std::size_t begin = alone.find("  <programme ");
    const std::string block = alone.substr(begin, alone.find("</tv>") - begin);
    // Searching on from the end of the last match also checks that the blocks come in input order.
    const std::size_t found = all.find(block, from);
    ASSERT_NE(found, std::string::npos) << block;
    from = found + block.size();
  }
}

}  // namespace
}  // namespace mirabo::app
