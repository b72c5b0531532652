// The web built-ins through the application's real HTTP component against
// a server on 127.0.0.1 serving the sample site: the search form of every
// encoding goes back in the page's own encoding, a download lands in the
// data folder, and a skipped request leaves the cancellation code.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/core/engine.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "script/runtime/text/url_text.h"
#include "script/runtime/builtins/web_builtins.h"
#include "support/assembler.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

namespace mirabo::app {
namespace {

using net::test::Connection;
using net::test::TestRequest;
using net::test::TestServer;

// Drops any query and reads the fixture. A missing file gives an empty string, which the route
// answers with 404.
std::string fixtureFile(const std::string& target) {
  const std::string path = target.substr(0, target.find('?'));
  std::ifstream in(std::string(MIRABO_FIXTURES) + "/site" + path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WebEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    server.route("/", [](const TestRequest& r, Connection& c) {
      const std::string body = fixtureFile(r.target);
      // Every answer sets a cookie, and the tests expect it back in the cookie slot.
      c.respond(body.empty() ? 404 : 200, body, "Set-Cookie: visit=1; path=/\r\n");
    });
    folders = makeFolders(home.path().string() + "/", "");
    engine = std::make_unique<Engine>(folders, settings, host);
  }
  script::TMachine& machine() { return engine->driver().machine(); }
  std::string text(int slot) { return machine().slot(slot).asText(); }

  TestServer server;
  testing::TempDir home;
  AppFolders folders;
  TInitParam settings;
  testing::RecordingHost host;
  std::unique_ptr<Engine> engine;
};

// The jis page's form goes back in CP932, and the EUC page without a declaration is still answered
// in EUC-JP.
TEST_F(WebEngine, SearchFormGoesBackInThePagesEncoding) {
  struct Case {
    const char* folder;
    const char* charset;  // of the form values the server receives
  } cases[] = {{"sjis", "CP932"},      {"euc", "EUC-JP"}, {"euc-nodecl", "EUC-JP"},
               {"jis", "CP932"},       {"utf8", "UTF-8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    script::TMachine& m = machine();
    // Fetch the search page into "_", then send its form "find" with the
    // button "検索" and a keyword of the script's own.
    testing::loadProgram(m, "HTTP GET\nLDD A, @8\nLDD B, @9\nHTTP POST, @0", 10);
    // A holds the page URL for HTTP GET. Slots 8 and 9 give the keyword and the "form::button"
    // text, both in Shift-JIS.
    m.A = script::TValue::string(server.url(std::string("/") + c.folder + "/search.html"));
    m.slot(8) = script::TValue::string(sj("kw=ドラマ"));
    m.slot(9) = script::TValue::string(sj("find::検索"));
    m.run(2);
    ASSERT_TRUE(m.ended());

    // The form went out as a query on result.html. After URL decoding, the form's own fields come
    // first, then the button and the keyword, each converted from Shift-JIS to the page's charset.
    const std::string query = script::urlDecode(server.lastRequest().target);
    EXPECT_EQ(query, std::string("/") + c.folder + "/result.html?ch=1&hd=1&day=20261214&go=" +
                         convertFromSjis(sj("検索"), c.charset) +
                         "&kw=" + convertFromSjis(sj("ドラマ"), c.charset));
    // URL records the answered page without its query, and A is 0 on success.
    EXPECT_EQ(m.URL, server.url(std::string("/") + c.folder + "/result.html"));
    EXPECT_EQ(m.A.Number, 0);
    EXPECT_NE(text(script::kSlotPage).find(sj("検索結果")), std::string::npos);
    EXPECT_EQ(text(script::kSlotCookies), "visit=1; path=/\r\n");
  }
}

TEST_F(WebEngine, DownloadSavesIntoTheDataFolder) {
  script::TMachine& m = machine();
  testing::loadProgram(m, "HTTP DLD", 8);
  m.A = script::TValue::integer(2);
  m.B = script::TValue::string(server.url("/sjis/day.html?d=1"));
  m.run(2);
  // The file name slot holds the saved path in Shift-JIS, so it is converted back before the file
  // is read. The page slot's number holds the byte count.
  const std::string saved = utf8ToSjis(folders.data) + "day0.html";
  EXPECT_EQ(text(script::kSlotFileName), saved);
  EXPECT_EQ(testing::readFileBytes(sjisPathToUtf8(saved)), fixtureFile("/sjis/day.html"));
  EXPECT_EQ(m.slot(script::kSlotPage).Number,
            static_cast<std::int32_t>(fixtureFile("/sjis/day.html").size()));
  EXPECT_EQ(m.A.Number, 0);
}

TEST_F(WebEngine, SkippedGetLeavesTheCancellationCode) {
  server.route("/stall", [](const TestRequest&, Connection& c) {
    // The route promises 100 bytes, sends 4, then waits 30 seconds.
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\npart");
    c.pause(30000);
  });
  engine->http().setTimeout(0);
  // With the timeout set to 0, the host's event hook calls skip while the request waits. The
  // request must end with code 101 and the error text in the page slot, and the program still
  // ends.
  host.onEvents = [this] { engine->skip(); };
  script::TMachine& m = machine();
  testing::loadProgram(m, "HTTP GET", 8);
  m.A = script::TValue::string(server.url("/stall"));
  m.run(2);
  EXPECT_EQ(m.A.Number, 101);
  EXPECT_EQ(text(script::kSlotPage), "[error 101: cancelled by user]");
  EXPECT_TRUE(m.ended());
}

}  // namespace
}  // namespace mirabo::app
