// The sample listing script through the whole application: compiled by the
// engine, run against a server on 127.0.0.1 serving the sample site, it
// follows links, sends the search form, clips the day and detail pages and
// packs every program into the store; the saved log holds the same
// programs. Every encoding folder must give the same day.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/core/engine.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

namespace mirabo::app {
namespace {

using net::test::Connection;
using net::test::TestRequest;
using net::test::TestServer;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sitePath(const std::string& target) {
  return std::string(MIRABO_FIXTURES) + "/site" + target.substr(0, target.find('?'));
}

// The day of the sample site, 2026/12/14, as local wall-clock seconds and
// as a day number from 1899-12-30.
constexpr std::uint32_t kDaySeconds = 1797206400;
constexpr double kDayNumber = 46370;

std::uint32_t at(int hour, int minute) {
  return kDaySeconds + static_cast<std::uint32_t>(hour * 3600 + minute * 60);
}

struct Program {
  int id;
  int channelNo;
  const char* channel;  // UTF-8
  std::uint32_t start, end;
  const char* title;
  const char* genre;
  const char* description;
  bool film;  // one of the search form's hits
};

// The programs written by make_site.py, in the day page's order.
std::vector<Program> expectedPrograms() {
  const char* mirabo = "みらぼテレビ";
  const char* sakura = "さくら放送";
  const char* aozora = "BSあおぞら";
  return {
      {1001, 1, mirabo, at(5, 0), at(6, 0), "おはよう列島", "ニュース",
       "全国の朝のニュースと天気をお伝えします。", false},
      {1002, 1, mirabo, at(6, 0), at(7, 30), "ソフト工房の朝", "情報",
       "表計算ソフトの便利な使い方を紹介。", false},
      {1003, 1, mirabo, at(19, 0), at(20, 54), "木曜サスペンス劇場「能登の秘密」", "ドラマ",
       "刑事・山田が能登の旅館で事件に挑む。", false},
      {1004, 1, mirabo, at(23, 30), at(24, 30), "深夜の音楽室", "音楽",
       "若手バンドのライブを届ける。\r\n司会：佐藤花子", false},
      {3001, 3, sakura, at(6, 0), at(8, 0), "さくらモーニング", "情報", "交通情報と芸能ニュース。",
       false},
      {3002, 3, sakura, at(12, 0), at(12, 20), "お昼のニュース", "ニュース", "正午のニュース。",
       false},
      {3003, 3, sakura, at(21, 0), at(22, 0), "世界の車窓散歩", "紀行",
       "スイスの山岳鉄道を旅する。", false},
      {10101, 101, aozora, at(18, 0), at(19, 0), "名作映画劇場 予告", "映画",
       "今夜の作品を紹介します。", true},
      {10102, 101, aozora, at(19, 0), at(21, 10), "名作映画劇場「雪の駅」", "映画",
       "雪国の小さな駅で出会った二人の物語。", true},
  };
}

TDataInfo recordOf(const Program& p, const std::string& folderUrl) {
  TDataInfo r;
  r.Date = kDayNumber;
  r.ChannelNo = p.channelNo;
  r.Channel = sj(p.channel);
  r.Start = p.start;
  r.End = p.end;
  r.Title = sj(p.title);
  r.Genre = sj(p.genre);
  r.Description = sj(p.description);
  r.Url = folderUrl + "prog/" + std::to_string(p.id) + ".html";
  r.Extra = p.film ? "search" : "";
  return r;
}

}  // namespace
}  // namespace mirabo::app

namespace mirabo {
// Failures show the fields, not the bytes.
void PrintTo(const TDataInfo& r, std::ostream* os);
void PrintTo(const TDataInfo& r, std::ostream* os) {
  *os << "{" << r.Date << " " << r.ChannelNo << " " << sjisToUtf8(r.Channel) << " " << r.Start
      << "-" << r.End << " mark " << int(r.Mark) << " \"" << sjisToUtf8(r.Title) << "\" "
      << sjisToUtf8(r.Subtitle) << "/" << sjisToUtf8(r.Genre) << "/" << sjisToUtf8(r.SubGenre)
      << " \"" << sjisToUtf8(r.Description) << "\" " << r.Url << " " << r.Extra << "}";
}
}  // namespace mirabo

namespace mirabo::app {
namespace {

// The store keeps its own order; compare by start, then channel.
std::vector<TDataInfo> inStartOrder(std::vector<TDataInfo> records) {
  std::sort(records.begin(), records.end(), [](const TDataInfo& a, const TDataInfo& b) {
    return std::tie(a.Start, a.ChannelNo) < std::tie(b.Start, b.ChannelNo);
  });
  return records;
}

std::vector<TDataInfo> recordsOf(const TDataList& store) {
  std::vector<TDataInfo> out;
  for (int i = 0; i < store.Count(); ++i) out.push_back(store.Record(i));
  return inStartOrder(out);
}

class SiteListing : public ::testing::Test {
 protected:
  void SetUp() override {
    server.route("/", [](const TestRequest& r, Connection& c) {
      const std::string body = readFile(sitePath(r.target));
      c.respond(body.empty() ? 404 : 200, body);
    });
    folders = makeFolders(home.path().string() + "/", "");
    engine = std::make_unique<Engine>(folders, settings, host);
    engine->loadData();
    // The script is kept in UTF-8 beside the site; a library holds it in
    // Shift-JIS.
    const std::string script = home.file("site_listing.pss");
    std::ofstream(script, std::ios::binary)
        << utf8ToSjis(readFile(std::string(MIRABO_FIXTURES) + "/site/site_listing.pss"));
    const RunOutcome loaded = engine->loadScriptFile(script);
    ASSERT_EQ(loaded.result, RunResult::Ended) << sjisToUtf8(loaded.message);
  }

  RunOutcome runFolder(const std::string& folder) {
    engine->reset();
    engine->driver().machine().setVar("top", server.url("/index.html"));
    engine->driver().machine().setVar("folder", folder);
    return engine->runCurrent();
  }

  TestServer server;
  testing::TempDir home;
  AppFolders folders;
  TInitParam settings;
  testing::RecordingHost host;
  std::unique_ptr<Engine> engine;
};

// A detail page the site cannot deliver costs only its own program.
TEST_F(SiteListing, AMissingDetailPageSkipsOnlyItsProgram) {
  server.route("/sjis/prog/3002.html",
               [](const TestRequest&, Connection& c) { c.respond(404, "<h1>Not Found</h1>"); });
  ASSERT_EQ(runFolder("sjis").result, RunResult::Ended);
  std::vector<TDataInfo> expected;
  for (const Program& p : expectedPrograms())
    if (p.id != 3002) expected.push_back(recordOf(p, server.url("/sjis/")));
  EXPECT_EQ(recordsOf(engine->store()), inStartOrder(expected));
  EXPECT_EQ(engine->driver().GetVar("added"), "8");
}

class SiteListingEncodings : public SiteListing, public ::testing::WithParamInterface<const char*> {};

TEST_P(SiteListingEncodings, FillsTheStoreAndTheLogWithTheDaysPrograms) {
  const std::string folder = GetParam();
  const RunOutcome run = runFolder(folder);
  ASSERT_EQ(run.result, RunResult::Ended) << sjisToUtf8(run.message);

  std::vector<TDataInfo> expected;
  for (const Program& p : expectedPrograms())
    expected.push_back(recordOf(p, server.url("/" + folder + "/")));
  expected = inStartOrder(expected);
  const std::vector<TDataInfo> stored = recordsOf(engine->store());
  ASSERT_EQ(stored.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(stored[i], expected[i]);
  }
  EXPECT_EQ(engine->driver().GetVar("added"), "9");

  // The walk: index, the folder's day page by its link, the search page by
  // its link, the form's answer, then every detail page in the day's order.
  std::vector<std::string> paths, want = {"/index.html", "/" + folder + "/day.html",
                                          "/" + folder + "/search.html",
                                          "/" + folder + "/result.html"};
  for (const Program& p : expectedPrograms())
    want.push_back("/" + folder + "/prog/" + std::to_string(p.id) + ".html");
  const auto requests = server.requests();
  for (const TestRequest& r : requests) paths.push_back(r.target.substr(0, r.target.find('?')));
  EXPECT_EQ(paths, want);
  ASSERT_GE(requests.size(), 4u);
  EXPECT_TRUE(requests[3].target.ends_with("&kw=&ch=")) << requests[3].target;

  // The run saved the log; a fresh store reads the same programs back.
  TDataList reloaded;
  ASSERT_TRUE(reloaded.LoadLog(folders.data + "TVLog.dat"));
  EXPECT_EQ(recordsOf(reloaded), expected);
}

// Fetching the same day again updates the programs in place: nothing is
// doubled, and a reservation the user made in between stays.
TEST_F(SiteListing, ASecondRunMergesAndKeepsTheUsersMarks) {
  ASSERT_EQ(runFolder("sjis").result, RunResult::Ended);
  TDataList& store = engine->store();
  ASSERT_EQ(store.Count(), 9);
  int film = -1;
  for (int i = 0; i < store.Count(); ++i)
    if (store.Record(i).Title == sj("名作映画劇場「雪の駅」")) film = i;
  ASSERT_GE(film, 0);
  store.SetMark(film, kMarkReserved);

  ASSERT_EQ(runFolder("utf8").result, RunResult::Ended);
  ASSERT_EQ(store.Count(), 9);
  TDataList reloaded;
  ASSERT_TRUE(reloaded.LoadLog(folders.data + "TVLog.dat"));
  ASSERT_EQ(reloaded.Count(), 9);
  for (const TDataList* s : {&store, &reloaded}) {
    for (int i = 0; i < s->Count(); ++i) {
      const TDataInfo& r = s->Record(i);
      SCOPED_TRACE(sjisToUtf8(r.Title));
      EXPECT_EQ(r.Mark, r.Title == sj("名作映画劇場「雪の駅」") ? kMarkReserved : kMarkNone);
      EXPECT_NE(r.Url.find("/utf8/prog/"), std::string::npos);  // the newer airing's fields
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEncoding, SiteListingEncodings,
                         ::testing::Values("sjis", "euc", "euc-nodecl", "jis", "utf8"),
                         [](const auto& param) {
                           std::string name = param.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace mirabo::app
