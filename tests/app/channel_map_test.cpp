// Channels.map: the user's ids and names for channels, in the export and in
// iEPG files; channels without a line keep the generated id, and a bad line
// is named without spoiling the others.

#include <gtest/gtest.h>

#include "app/core/channel_map.h"
#include "app/core/iepg.h"
#include "app/core/xmltv.h"
#include "common/datetime.h"
#include "common/jtext.h"
#include "support/temp_dir.h"

namespace mirabo::app {
namespace {

TDataInfo program(const char* channel, int no, int hour) {
  TDataInfo p;
  p.Channel = sj(channel);
  p.ChannelNo = no;
  p.Title = sj("番組");
  p.Start = static_cast<std::uint32_t>(wallSeconds(2026, 12, 14, hour, 0, 0));
  p.End = p.Start + 3600;
  return p;
}

class ChannelMapTest : public ::testing::Test {
 protected:
  // Writes the map (UTF-8 text given, stored as Shift-JIS) and reads it.
  const ChannelMap& read(const std::string& utf8) {
    testing::writeFileBytes(path_, sj(utf8));
    map_.load(path_);
    return map_;
  }
  std::string idOf(const char* channel) const {
    const ChannelIdentity* c = map_.find(sj(channel));
    return c ? c->id : "(none)";
  }

  testing::TempDir dir_;
  const std::string path_ = dir_.file(ChannelMap::kFileName);
  ChannelMap map_;
};

TEST_F(ChannelMapTest, FieldsCommentsQuotesAndEncodings) {
  read("# 名前,XMLTV id,表示名|表示名,iEPG 局名\r\n"
       "みらぼテレビ,mirabo1.tv.jp,みらぼテレビ| MTV |  ,ミラボTV\r\n"
       "  ; 古い行\r\n"
       "\r\n"
       " NHK BS1 , nhkbs1.jp \r\n"
       "\"東都, 放送\",toto.tv.jp,\"東都 \"\"TOTO\"\"\",,\r\n");
  EXPECT_TRUE(map_.problems().empty()) << map_.problems().front();
  const ChannelIdentity* m = map_.find(sj("みらぼテレビ"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->id, "mirabo1.tv.jp");
  EXPECT_EQ(m->displayNames, (std::vector<std::string>{sj("みらぼテレビ"), "MTV"}));
  EXPECT_EQ(m->station, sj("ミラボTV"));
  ASSERT_EQ(idOf("NHK BS1"), "nhkbs1.jp");  // blanks inside a name are kept
  EXPECT_TRUE(map_.find(sj("NHK BS1"))->displayNames.empty());
  // Letters, digits and blanks match in either width and case; nothing else.
  EXPECT_EQ(idOf("ＮＨＫ　ＢＳ１"), "nhkbs1.jp");
  EXPECT_EQ(idOf("nhk bs1"), "nhkbs1.jp");
  EXPECT_EQ(idOf("NHK BS2"), "(none)");
  EXPECT_EQ(idOf("NHKBS1"), "(none)");
  ASSERT_EQ(idOf("東都, 放送"), "toto.tv.jp");
  EXPECT_EQ(map_.find(sj("東都, 放送"))->displayNames,
            std::vector<std::string>{sj("東都 \"TOTO\"")});
  EXPECT_EQ(idOf("古い行"), "(none)");

  // The same line saved in UTF-8 by an editor, with and without a mark.
  for (const char* mark : {"\xEF\xBB\xBF", ""}) {
    testing::writeFileBytes(path_, std::string(mark) + "みらぼテレビ,mirabo1.tv.jp,,ミラボTV\n");
    map_.load(path_);
    EXPECT_EQ(idOf("みらぼテレビ"), "mirabo1.tv.jp");
    EXPECT_EQ(map_.find(sj("みらぼテレビ"))->station, sj("ミラボTV"));
    EXPECT_TRUE(map_.problems().empty());
  }

  map_.load(dir_.file("none.map"));
  EXPECT_TRUE(map_.empty());
  EXPECT_TRUE(map_.problems().empty());
}

// Every bad line is named by its number and left out; the lines around it
// still count.
TEST_F(ChannelMapTest, BadLinesAreNamedAndLeftOut) {
  struct Case {
    const char* line;
    const char* problem;
  };
  const Case cases[] = {
      {"さくら", "line 2: no XMLTV id for さくら"},
      {"さくら,  ,さくら", "line 2: no XMLTV id for さくら"},
      {",sakura.jp", "line 2: no channel name before the XMLTV id"},
      {"ケーブル北,bad id", "line 2: \"bad id\" is not a usable XMLTV id"},
      {"ケーブル北,北.jp", "line 2: \"北.jp\" is not a usable XMLTV id"},
      {"ケーブル北,\"a\"\"b\"", "line 2: \"a\"b\" is not a usable XMLTV id"},
      {"ケーブル北,<b>.jp", "is not a usable XMLTV id"},
      {"ケーブル北,k.jp,北,北,北", "line 2: more than 4 fields"},
      {"\"ケーブル北,k.jp", "line 2: a double quote is not closed"},
      {"ＮＨＫ,n.jp\r\nnhk,n2.jp", "line 3: nhk is mapped already on line 2"},
      {"みらぼテレビ,other.jp", "line 2: みらぼテレビ is mapped already on line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    read(std::string("みらぼテレビ,mirabo1.tv.jp\r\n") + c.line + "\r\n東都放送,toto.tv.jp\r\n");
    ASSERT_EQ(map_.problems().size(), 1u);
    EXPECT_NE(map_.problems()[0].find(c.problem), std::string::npos) << map_.problems()[0];
    EXPECT_EQ(idOf("みらぼテレビ"), "mirabo1.tv.jp");  // the first line wins
    EXPECT_EQ(idOf("東都放送"), "toto.tv.jp");
    EXPECT_EQ(idOf("ケーブル北"), "(none)");
    EXPECT_EQ(idOf("さくら"), "(none)");
  }
  const std::vector<std::string> lines = channelMapProblemLines(map_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(path_ + " line 2: ", 0), 0u) << lines[0];
}

TEST_F(ChannelMapTest, ReadAgainOnlyWhenTheFileChanged) {
  read("みらぼテレビ,mirabo1.tv.jp\r\n");
  map_.refresh(path_);
  EXPECT_EQ(idOf("みらぼテレビ"), "mirabo1.tv.jp");
  testing::writeFileBytes(path_, sj("みらぼテレビ,mirabo-one.tv.jp\r\n"));
  map_.refresh(path_);
  EXPECT_EQ(idOf("みらぼテレビ"), "mirabo-one.tv.jp");
  std::filesystem::remove(path_);
  map_.refresh(path_);
  EXPECT_TRUE(map_.empty());
}

TEST_F(ChannelMapTest, MappedAndUnmappedChannelsInTheExportAndIepg) {
  read("みらぼテレビ,mirabo1.tv.jp,みらぼテレビ|MTV,ミラボTV\r\n"
       "東都放送,toto.tv.jp\r\n");
  const TDataInfo mapped = program("みらぼテレビ", 1, 7), plain = program("東都放送", 2, 8),
                  unmapped = program("さくら", 3, 9);
  XmltvInput in;
  in.programs = {&mapped, &plain, &unmapped};
  in.options.channels = &map_;
  const std::string doc = exportXmltv(in);
  const std::string generated = xmltvChannelId(3, sj("さくら"));
  EXPECT_NE(doc.find("  <channel id=\"mirabo1.tv.jp\">\n"
                     "    <display-name lang=\"ja\">みらぼテレビ</display-name>\n"
                     "    <display-name lang=\"ja\">MTV</display-name>\n"
                     "  </channel>\n"),
            std::string::npos)
      << doc;
  // Without display names the channel's own name is shown.
  EXPECT_NE(doc.find("  <channel id=\"toto.tv.jp\">\n"
                     "    <display-name lang=\"ja\">東都放送</display-name>\n"
                     "  </channel>\n"),
            std::string::npos);
  EXPECT_NE(doc.find("  <channel id=\"" + generated + "\">\n"
                     "    <display-name lang=\"ja\">さくら</display-name>\n"),
            std::string::npos);
  EXPECT_NE(doc.find("channel=\"mirabo1.tv.jp\">"), std::string::npos);
  EXPECT_NE(doc.find("channel=\"toto.tv.jp\">"), std::string::npos);
  EXPECT_NE(doc.find("channel=\"" + generated + "\">"), std::string::npos);
  // Only the unmapped channel keeps a generated id (its channel and programme).
  std::size_t generatedIds = 0;
  for (auto at = doc.find(".mirabo\""); at != std::string::npos; at = doc.find(".mirabo\"", at + 1))
    ++generatedIds;
  EXPECT_EQ(generatedIds, 2u);

  // The iEPG station: the map's when it names one, else the channel's name.
  EXPECT_NE(iepgText(mapped, &map_).find(sj("\r\nstation: ミラボTV\r\n")), std::string::npos);
  EXPECT_NE(iepgText(plain, &map_).find(sj("\r\nstation: 東都放送\r\n")), std::string::npos);
  EXPECT_NE(iepgText(unmapped, &map_).find(sj("\r\nstation: さくら\r\n")), std::string::npos);
}

}  // namespace
}  // namespace mirabo::app
