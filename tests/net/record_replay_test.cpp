// The HTTP component with a recording transport in front of the internet,
// and again with a replay of what was recorded: the script side sees the
// same pages, headers, cookies and encodings with the server gone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "common/encoding.h"
#include "common/jtext.h"
#include "net/http_error.h"
#include "net/internet.h"
#include "net/internet_share.h"
#include "net/recording_transport.h"
#include "net/replay_transport.h"
#include "net/tiehttp.h"
#include "support/test_server.h"

namespace mirabo::net {
namespace {

using test::Connection;
using test::TestRequest;
using test::TestServer;

// What the script side can read after a request.
struct Seen {
  std::string text, headers, cookies;
  long status;
  PageEncoding encoding;
  bool operator==(const Seen&) const = default;
};

Seen seen(TIEHTTP& http, std::string text) {
  return {std::move(text), http.RawHeaders(), http.Cookies(), http.StatusCode(),
          http.LastPageEncoding()};
}

// A small site: a redirect that sets a cookie, a page that needs it, a
// form answer in EUC-JP and a page a HEAD asks about.
void serveSite(TestServer& server) {
  server.route("/start", [&server](const TestRequest&, Connection& c) {
    c.respond(302, "", "Location: " + server.url("/list") + "\r\nSet-Cookie: session=42; Path=/\r\n");
  });
  server.route("/list", [](const TestRequest& r, Connection& c) {
    const bool known = r.header("Cookie").find("session=42") != std::string::npos;
    c.respond(200, convertFromSjis(sj(known ? "<p>番組表</p>" : "<p>ログインして</p>"), "UTF-8"),
              "Content-Type: text/html; charset=UTF-8\r\nSet-Cookie: seen=1\r\n");
  });
  server.route("/search", [](const TestRequest& r, Connection& c) {
    c.respond(200,
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">" +
                  convertFromSjis(sj("検索: "), "EUC-JP") + r.body,
              "Content-Type: text/html\r\n");
  });
}

std::vector<Seen> visit(TIEHTTP& http, const std::string& base) {
  std::vector<Seen> out;
  out.push_back(seen(http, http.Get(base + "/start")));
  out.push_back(seen(http, http.Post(base + "/search", "kw=%b8%a1&go=+")));
  out.push_back(seen(http, http.Head(base + "/list")));
  return out;
}

TEST(RecordReplay, ARedirectACookieAndAFormReplayExactly) {
  for (const char* v : {"http_proxy", "all_proxy", "ALL_PROXY"}) ::unsetenv(v);
  std::vector<Exchange> recorded;
  std::vector<Seen> live;
  std::string base;
  {
    TestServer server;
    serveSite(server);
    base = "http://127.0.0.1:" + std::to_string(server.port());
    TIEHTTP http(std::make_shared<InternetShare>());
    http.setTransport(std::make_shared<RecordingTransport>(
        std::make_shared<InternetSession>(http.share()),
        [&recorded](Exchange&& e) { recorded.push_back(std::move(e)); }));
    live = visit(http, base);
  }
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[0].text, sj("<p>番組表</p>"));  // the cookie went along
  EXPECT_EQ(live[0].cookies, "seen=1\r\n");  // the last response's
  EXPECT_EQ(live[1].encoding, PageEncoding::EucJp);
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[0].method, "GET");
  EXPECT_EQ(recorded[0].headerLines.front(), "HTTP/1.0 302 X");
  EXPECT_EQ(recorded[0].status, 200);
  EXPECT_EQ(recorded[0].charset, "UTF-8");
  EXPECT_EQ(recorded[1].method, "POST");
  EXPECT_EQ(recorded[1].body, "kw=%b8%a1&go=+");
  EXPECT_EQ(recorded[1].charset, "EUC-JP");
  EXPECT_EQ(recorded[1].answer.substr(recorded[1].answer.size() - 14), "kw=%b8%a1&go=+");
  EXPECT_TRUE(recorded[2].stopped);
  EXPECT_TRUE(recorded[2].answer.empty());

  // The server is gone: the replay answers.
  auto replay = std::make_shared<ReplayTransport>(recorded);
  TIEHTTP http(std::make_shared<InternetShare>());
  http.setTransport(replay);
  EXPECT_EQ(visit(http, base), live);
  EXPECT_TRUE(replay->unmatched().empty());
  EXPECT_TRUE(replay->unused().empty());

  // A request the recording does not hold fails as an unreachable server
  // and is named; one made more often than recorded is named too.
  EXPECT_THROW(http.Get(base + "/extra"), HttpError);
  EXPECT_EQ(http.Post(base + "/search", "kw=%b8%a1&go=+"), live[1].text);
  EXPECT_EQ(replay->unmatched(),
            (std::vector<std::string>{"GET " + base + "/extra", "POST " + base + "/search kw=%b8%a1&go=+"}));
}

std::string fixture(const std::string& path) {
  std::ifstream in(std::string(MIRABO_FIXTURES) + "/site/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample site's day page in each encoding, as it is and with its META
// declaration taken out: the replay reads every one as the live fetch did.
TEST(RecordReplay, PagesInEveryEncodingReadTheSame) {
  std::map<std::string, std::string> pages;
  for (const char* folder : {"sjis", "euc", "jis", "utf8"}) {
    const std::string page = fixture(std::string(folder) + "/day.html");
    const std::size_t meta = page.find("<meta");
    ASSERT_NE(meta, std::string::npos) << folder;
    pages[std::string("/") + folder] = page;
    pages[std::string("/") + folder + "-nodecl"] =
        page.substr(0, meta) + page.substr(page.find('>', meta) + 1);
  }
  std::vector<Exchange> recorded;
  std::map<std::string, Seen> live;
  std::string base;
  {
    TestServer server;
    for (const auto& [path, bytes] : pages)
      server.route(path, [bytes](const TestRequest&, Connection& c) { c.respond(200, bytes); });
    base = "http://127.0.0.1:" + std::to_string(server.port());
    TIEHTTP http(std::make_shared<InternetShare>());
    http.setTransport(std::make_shared<RecordingTransport>(
        std::make_shared<InternetSession>(http.share()),
        [&recorded](Exchange&& e) { recorded.push_back(std::move(e)); }));
    for (const auto& [path, bytes] : pages) live.emplace(path, seen(http, http.Get(base + path)));
  }
  auto replay = std::make_shared<ReplayTransport>(recorded);
  TIEHTTP http(std::make_shared<InternetShare>());
  http.setTransport(replay);
  for (const auto& [path, bytes] : pages) {
    SCOPED_TRACE(path);
    EXPECT_EQ(seen(http, http.Get(base + path)), live.at(path));
    EXPECT_NE(live.at(path).text.find(sj("みらぼテレビ")), std::string::npos);
  }
  EXPECT_EQ(live.at("/euc-nodecl").encoding, PageEncoding::EucJp);
  EXPECT_TRUE(replay->unmatched().empty());
  EXPECT_TRUE(replay->unused().empty());
}

// Takes the first `keep` chunks, then stops the transfer.
struct StoppingSink final : InternetResponseSink {
  explicit StoppingSink(int k) : keep(k) {}
  void onHeaderLine(std::string_view line) override { lines.emplace_back(line); }
  bool onData(std::string_view chunk) override {
    if (keep-- <= 0) return false;
    body.append(chunk);
    return true;
  }
  int keep;
  std::vector<std::string> lines;
  std::string body;
};

TEST(RecordReplay, UnusedExchangesAreReportedAndAReaderOrAnAbortStopsAReplay) {
  Exchange page;
  page.method = "GET";
  page.url = "http://example.invalid/big";
  page.headerLines = {"HTTP/1.1 200 OK", ""};
  page.answer = std::string(100 * 1024, 'x');
  page.status = 200;
  Exchange other = page;
  other.url = "http://example.invalid/other";
  ReplayTransport replay({page, page, other});
  InternetRequest request{page.url, "GET", "", "", "agent", false};

  StoppingSink stops(1);
  const InternetResult stopped = replay.perform(request, stops);
  EXPECT_TRUE(stopped.stoppedBySink);
  EXPECT_EQ(stopped.error, 0);
  EXPECT_EQ(stops.lines, page.headerLines);
  EXPECT_EQ(stops.body.size(), 16u * 1024);

  replay.abort();
  StoppingSink reader(1000);
  EXPECT_EQ(replay.perform(request, reader).error, 12017);
  replay.rearm();
  EXPECT_EQ(replay.unused(), std::vector<std::size_t>{2});
}

}  // namespace
}  // namespace mirabo::net
