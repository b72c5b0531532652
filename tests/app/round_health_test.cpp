// What a script stored, compared with its last round: nothing, fewer than
// half, channels gone, each named; the record survives a reload.

#include <gtest/gtest.h>

#include <fstream>

#include "app/core/round_health.h"
#include "common/jtext.h"
#include "support/temp_dir.h"

namespace mirabo::app {
namespace {

ScriptTally tally(int programs, std::vector<const char*> channels) {
  ScriptTally t;
  t.programs = programs;
  for (const char* c : channels) t.channels.insert(sj(c));
  return t;
}

TEST(RoundHealthTest, WarnsOfNothingFewerAndLostChannels) {
  struct Round {
    ScriptTally now;
    std::vector<std::string> warnings;
  } rounds[] = {
      {tally(10, {"東都放送", "みらぼテレビ"}), {}},
      {tally(6, {"東都放送", "みらぼテレビ"}), {}},
      {tally(2, {"東都放送", "みらぼテレビ"}),
       {"site: stored 2 programs, fewer than half of the last round's 6"}},
      {tally(0, {}), {"site: stored no programs (last time: 2)"}},
      // After an empty round the last good one is the measure.
      {tally(3, {"東都放送"}), {"site: channels missing since the last round: みらぼテレビ"}},
  };
  testing::TempDir dir;
  const std::string path = dir.file(RoundHealth::kFileName);
  for (const Round& r : rounds) {
    RoundHealth h;  // each round reads what the last one wrote
    h.load(path);
    EXPECT_EQ(h.check("site", r.now), r.warnings);
    ASSERT_TRUE(h.save());
  }
  RoundHealth h;
  h.load(path);
  ASSERT_EQ(h.history().count("site"), 1u);
  EXPECT_EQ(h.history().at("site").programs, 3);
  EXPECT_EQ(h.history().at("site").channels, tally(3, {"東都放送"}).channels);
}

TEST(RoundHealthTest, FirstRoundAndDamagedRecord) {
  testing::TempDir dir;
  const std::string path = dir.file(RoundHealth::kFileName);
  std::ofstream(path) << "site,many\r\n\"broken\r\nother,5,A\r\n";
  RoundHealth h;
  h.load(path);
  EXPECT_EQ(h.history().count("site"), 0u);  // the damaged line is no history
  EXPECT_EQ(h.check("site", tally(1, {"A"})), std::vector<std::string>{});
  EXPECT_EQ(h.check("new", tally(0, {})),
            std::vector<std::string>{"new: stored no programs"});
  EXPECT_EQ(h.check("other", tally(5, {"A"})), std::vector<std::string>{});
}

TEST(RoundHealthTest, WindowWordingSaysTheSameInJapanese) {
  testing::TempDir dir;
  RoundHealth h;
  h.load(dir.file(RoundHealth::kFileName));
  EXPECT_EQ(h.check("site", tally(6, {"東都放送", "みらぼテレビ"}), Wording::Japanese),
            std::vector<std::string>{});
  EXPECT_EQ(h.check("site", tally(2, {"東都放送"}), Wording::Japanese),
            (std::vector<std::string>{"site: 保存した番組は 2 件で、前回の 6 件の半分未満です",
                                      "site: 前回からなくなったチャンネル: みらぼテレビ"}));
  EXPECT_EQ(h.check("site", tally(0, {}), Wording::Japanese),
            std::vector<std::string>{"site: 番組を1件も保存しませんでした（前回 2 件）"});
}

}  // namespace
}  // namespace mirabo::app
