// The demo library end to end: its two scripts fetch the generated listing
// site (Shift-JIS day pages with detail pages, UTF-8 channel pages) through
// file:// addresses, and the round's store is checked record by record.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/core/engine.h"
#include "app/core/xmltv.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "xmltv_validator.h"

namespace mirabo::app {
namespace {
namespace fs = std::filesystem;

std::uint32_t at(int y, int mo, int d, int h, int mi) {
  return static_cast<std::uint32_t>(wallSeconds(y, mo, d, h, mi, 0));
}

// A copy of examples/home with the site written for the week of 2026-12-14.
class DemoRound : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path source = fs::path(MIRABO_SOURCE_DIR) / "examples";
    fs::copy(source / "home", dir_.path(), fs::copy_options::recursive);
    const std::string cmd = "python3 " + (source / "make_site.py").string() + " " +
                            dir_.file("site") + " 2026-12-14";
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    folders_ = makeFolders(dir_.path().string(), "");
  }

  mirabo::testing::TempDir dir_;
  AppFolders folders_;
  TInitParam settings_;
  mirabo::testing::RecordingHost host_;
};

// The program of a channel that starts at `start`, or nullptr.
const TDataInfo* find(const TDataList& store, const std::string& channel, std::uint32_t start) {
  for (int i = 0; i < store.Count(); ++i) {
    const TDataInfo& p = store.Record(i);
    if (p.Channel == channel && p.Start == start) return &p;
  }
  return nullptr;
}

TEST_F(DemoRound, AWeekOfBothSitesLandsInTheLog) {
  {
    Engine engine(folders_, settings_, host_);
    ASSERT_EQ(engine.startUp().result, RunResult::Ended);
    ASSERT_EQ(engine.driver().ScriptNames.size(), 2u);
    EXPECT_EQ(engine.round().result, RunResult::Ended);
    EXPECT_TRUE(host_.messages.empty()) << sjisToUtf8(host_.messages.front().text);
    EXPECT_EQ(host_.printed, (std::vector<std::string>{"aozora_net: 279 programs",
                                                       "mirabo_tv: 430 programs"}));
  }

  // What the round saved, read back as the next start would.
  TDataList store;
  ASSERT_TRUE(store.LoadLog(folders_.data + "TVLog.dat"));
  std::map<std::string, int> perChannel;
  for (int i = 0; i < store.Count(); ++i) ++perChannel[sjisToUtf8(store.Record(i).Channel)];
  EXPECT_EQ(perChannel, (std::map<std::string, int>{{"みらぼテレビ", 148},
                                                    {"東都放送", 140},
                                                    {"さくらチャンネル", 142},
                                                    {"BSあおぞら", 143},
                                                    {"ケーブル北", 136}}));

  struct Expected {
    const char* channel;
    int channelNo;
    std::uint32_t start, end;
    int broadcastDay;  // day of December the script files the program under
    const char *title, *subtitle, *genre, *subGenre, *description, *page;
  };
  const Expected cases[] = {
      // Shift-JIS day page: across midnight, details from the detail page.
      {"東都放送", 2, at(2026, 12, 15, 23, 30), at(2026, 12, 16, 0, 30), 15, "おはようニュース",
       "第8回", "報道", "ニュース", "今朝の出来事と天気をお伝えします。", "2-202612152330"},
      // After midnight: still the broadcast day that began the day before.
      {"東都放送", 2, at(2026, 12, 16, 3, 0), at(2026, 12, 16, 4, 0), 15, "深夜の音楽室", "第8回",
       "音楽", "ポップス", "新しい音楽との出会い。", "2-202612160300"},
      // A description with a line break in the page.
      {"みらぼテレビ", 1, at(2026, 12, 14, 13, 0), at(2026, 12, 14, 14, 30), 14, "昼の料理教室",
       "第6回", "趣味", "料理", "季節の野菜を使った簡単な一品。\r\n材料は四人分です。",
       "1-202612141300"},
      // UTF-8 channel page: the page's own calendar date, no details.
      {"BSあおぞら", 4, at(2026, 12, 17, 2, 30), at(2026, 12, 17, 4, 0), 17, "昼の料理教室", "",
       "趣味", "", "", "4-202612170230"},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(std::string(e.channel) + " " + e.page);
    const TDataInfo* p = find(store, sj(e.channel), e.start);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ChannelNo, e.channelNo);
    EXPECT_EQ(p->End, e.end);
    EXPECT_EQ(dateTimeToSeconds(p->Date), at(2026, 12, e.broadcastDay, 0, 0));
    EXPECT_EQ(sjisToUtf8(p->Title), e.title);
    EXPECT_EQ(sjisToUtf8(p->Subtitle), e.subtitle);
    EXPECT_EQ(sjisToUtf8(p->Genre), e.genre);
    EXPECT_EQ(sjisToUtf8(p->SubGenre), e.subGenre);
    EXPECT_EQ(sjisToUtf8(p->Description), e.description);
    EXPECT_EQ(sjisPathToUtf8(p->Url),
              "file://" + dir_.file("site/prog/") + e.page + ".html");
  }

  const auto v = testing::validateXmltv(exportStoreXmltv(store, XmltvOptions()), "mirabo-demo-xmltv");
  if (!v) GTEST_SKIP() << "tv_validate_file is not installed";
  EXPECT_EQ(v->status, 0) << v->output;
  EXPECT_EQ(v->output, "Validated ok.\n");
}

// Run from a home without the generated site, each script says what is
// missing instead of storing stale pages.
TEST_F(DemoRound, WithoutTheSiteEachScriptSaysWhatIsMissing) {
  fs::remove_all(dir_.file("site"));
  Engine engine(folders_, settings_, host_);
  ASSERT_EQ(engine.startUp().result, RunResult::Ended);
  EXPECT_EQ(engine.round().result, RunResult::Ended);
  EXPECT_EQ(engine.store().Count(), 0);
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_NE(sjisToUtf8(host_.messages[0].text).find("aozora_net: cannot read file://"),
            std::string::npos);
  EXPECT_NE(sjisToUtf8(host_.messages[1].text).find("mirabo_tv: cannot read file://"),
            std::string::npos);
}

}  // namespace
}  // namespace mirabo::app
