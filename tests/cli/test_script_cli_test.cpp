// Recording script runs and testing scripts against the recording:
// `run --record`, `round --record` and `test-script` on sites served from
// 127.0.0.1 (or file://) that are gone when the replay runs.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli_fixture.h"
#include "support/temp_dir.h"
#include "support/test_server.h"

namespace mirabo::cli {
namespace {

using net::test::Connection;
using net::test::TestRequest;
using net::test::TestServer;
using testing::readFileBytes;
using testing::writeFileBytes;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A site with a redirect that sets a cookie, a form page that needs the
// cookie (and sets one the script prints), and the form's answer.
void serveTinySite(TestServer& server) {
  server.route("/start", [&server](const TestRequest&, Connection& c) {
    c.respond(302, "", "Location: " + server.url("/form") + "\r\nSet-Cookie: id=7; Path=/\r\n");
  });
  server.route("/form", [](const TestRequest& r, Connection& c) {
    if (r.header("Cookie").find("id=7") == std::string::npos) return c.respond(403, "no cookie");
    c.respond(200, "<form name=\"f\" action=\"/result\" method=\"post\">"
                   "<input type=\"hidden\" name=\"day\" value=\"14\">"
                   "<input type=\"submit\" value=\"go\"></form>",
              "Set-Cookie: step=2\r\n");
  });
  server.route("/result", [](const TestRequest& r, Connection& c) {
    c.respond(200, utf8ToSjis("映画劇場 ") + r.body, "Content-Type: text/html; charset=Shift_JIS\r\n");
  });
}

std::string tinyScript(int port, const std::string& extra = {}, bool submit = true) {
  const std::string start = std::to_string(wallSeconds(2026, 12, 14, 21, 0, 0));
  const std::string end = std::to_string(wallSeconds(2026, 12, 14, 23, 0, 0));
  return "SCRIPT tiny;\r\nVAR base;\r\nBEGIN\r\n  base := 'http://127.0.0.1:" +
         std::to_string(port) + "';\r\n  GET(base + '/start');\r\n  PRINT('cookie ', $$);\r\n" +
         (submit ? "  SUBMIT(f::'go', 'kw=x');\r\n" : "") + extra +
         "  PRINT($_);\r\n  PACK(1: 1, 2: 'みらぼ', 4: " + start + ", 5: " + end +
         ", 7: $_);\r\nEND.\r\n";
}

class TestScriptTest : public CliTest {
 protected:
  std::string recording() const { return (home_ / "rec").string(); }
};

TEST_F(TestScriptTest, ARedirectACookieAndAFormReplayWithoutTheSite) {
  int port = 0;
  std::string script;
  {
    TestServer server;
    serveTinySite(server);
    port = server.port();
    script = file("tiny.pss", tinyScript(port));
    ASSERT_EQ(cli({"run", script, "--record", recording()}), kExitOk) << err_.str();
    EXPECT_TRUE(contains(err_.str(), "recorded 1 run(s) and 2 requests")) << err_.str();
    EXPECT_TRUE(contains(out_.str(), "cookie step=2")) << out_.str();
    EXPECT_TRUE(contains(out_.str(), "\n映画劇場 day=14&kw=x\n")) << out_.str();
    // A second recording into the same folder is refused before running.
    EXPECT_EQ(cli({"run", script, "--record", recording()}), kExitFailure);
    EXPECT_TRUE(contains(err_.str(), "holds a recording already")) << err_.str();
  }
  const std::string manifest = readFileBytes(recording() + "/recording.txt");
  EXPECT_TRUE(contains(manifest, "header Set-Cookie: id=7; Path=/\n")) << manifest;
  EXPECT_TRUE(contains(manifest, "request-body day=14&kw=x\n")) << manifest;
  const std::string output = readFileBytes(recording() + "/tiny/output.txt");
  EXPECT_TRUE(contains(output, "cookie step=2")) << output;
  EXPECT_TRUE(contains(output, "\n映画劇場 day=14&kw=x\n")) << output;

  // The server is gone; the replay answers, at the recording's clock.
  EXPECT_EQ(cli({"test-script", recording()}), kExitOk) << out_.str() << err_.str();
  EXPECT_EQ(out_.str(), "");
  EXPECT_TRUE(contains(err_.str(), "1 run(s), 2 recorded requests, 1 programs: as recorded"))
      << err_.str();

  // An edited script that asks for one more page fails and names it.
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const std::string more = file("more.pss", tinyScript(port, "  GET(base + '/extra');\r\n"));
  EXPECT_EQ(cli({"test-script", recording(), more}), kExitTestFailed);
  EXPECT_TRUE(contains(out_.str(), "tiny: request not in the recording: GET " + base + "/extra\n"))
      << out_.str();

  // One that no longer sends the form: the request, the program's title
  // and the output show the change.
  const std::string less = file("less.pss", tinyScript(port, "", false));
  EXPECT_EQ(cli({"test-script", recording(), less}), kExitTestFailed);
  EXPECT_TRUE(contains(out_.str(), "tiny: request no longer made: POST " + base + "/result day=14&kw=x\n"))
      << out_.str();
  EXPECT_TRUE(contains(out_.str(), "tiny: program みらぼ 2026-12-14 21:00 \"映画劇場 day=14&kw=x\": "
                                   "title: \"映画劇場 day=14&kw=x\" -> \""))
      << out_.str();
  EXPECT_TRUE(contains(out_.str(), "tiny: output: - 映画劇場 day=14&kw=x\n")) << out_.str();

  // --update takes the new results; the dropped request goes from the
  // recording and the next test passes.
  EXPECT_EQ(cli({"test-script", recording(), less, "--update"}), kExitOk) << err_.str();
  EXPECT_FALSE(contains(readFileBytes(recording() + "/recording.txt"), "/result"));
  EXPECT_EQ(cli({"test-script", recording(), less}), kExitOk) << out_.str();
}

// The replay runs at the recording's clock: the time a script reads is the
// one in the manifest, also after the manifest was edited by hand.
TEST_F(TestScriptTest, TheReplayRunsAtTheRecordedTime) {
  const std::string script = file("clock.pss", "SCRIPT clock;\r\nBEGIN\r\n  PRINT(@SYSDATE);\r\nEND.\r\n");
  ASSERT_EQ(cli({"run", script, "--record", recording()}), kExitOk) << err_.str();
  const std::string manifestPath = recording() + "/recording.txt";
  std::string manifest = readFileBytes(manifestPath);
  const std::size_t at = manifest.find("\nclock ") + 7;
  const std::string recorded = manifest.substr(at, manifest.find('\n', at) - at);
  int y, mo, d, h, mi, sec;
  ASSERT_EQ(std::sscanf(recorded.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &sec), 6);
  EXPECT_EQ(readFileBytes(recording() + "/clock/output.txt"),
            std::to_string(wallSeconds(y, mo, d, h, mi, sec)) + "\n");

  manifest.replace(at, recorded.size(), "2001-02-03 04:05:06");
  writeFileBytes(manifestPath, manifest);
  writeFileBytes(recording() + "/clock/output.txt",
                 std::to_string(wallSeconds(2001, 2, 3, 4, 5, 6)) + "\n");
  EXPECT_EQ(cli({"test-script", recording()}), kExitOk) << out_.str() << err_.str();
}

// Recordings that cannot be read are reported with the file at fault.
TEST_F(TestScriptTest, ABadRecordingNamesTheFile) {
  {
    TestServer server;
    serveTinySite(server);
    ASSERT_EQ(cli({"run", file("tiny.pss", tinyScript(server.port())), "--record", recording()}),
              kExitOk)
        << err_.str();
  }
  const std::string manifest = recording() + "/recording.txt";
  const std::string good = readFileBytes(manifest);
  std::string damaged = good;
  damaged.replace(damaged.find("\nstatus "), 8, "\nstatus x");
  writeFileBytes(manifest, damaged);
  EXPECT_EQ(cli({"test-script", recording()}), kExitFailure);
  EXPECT_TRUE(contains(err_.str(), manifest + ":")) << err_.str();
  EXPECT_TRUE(contains(err_.str(), "not a number")) << err_.str();

  writeFileBytes(manifest, good);
  std::filesystem::remove(recording() + "/tiny/0002.html");
  EXPECT_EQ(cli({"test-script", recording()}), kExitFailure);
  EXPECT_TRUE(contains(err_.str(), "tiny/0002.html: cannot read the file")) << err_.str();

  EXPECT_EQ(cli({"test-script", (home_ / "nothing").string()}), kExitFailure);
  EXPECT_TRUE(contains(err_.str(), "no such recording folder")) << err_.str();
}

// The sample site in every encoding: each recorded run replays to the
// programs it stored, and those are the same programs in every encoding.
TEST_F(TestScriptTest, EveryEncodingOfTheSampleSiteReplaysToTheSamePrograms) {
  const std::string source = readFileBytes(std::string(MIRABO_FIXTURES) + "/site/site_listing.pss");
  std::string sjisPrograms;
  for (const std::string folder : {"sjis", "euc", "euc-nodecl", "jis", "utf8"}) {
    SCOPED_TRACE(folder);
    const std::string rec = (home_ / ("rec-" + folder)).string();
    std::string prefix;  // the folder's address on this run's server
    {
      TestServer server;
      server.route("/", [](const TestRequest& r, Connection& c) {
        const std::string body = readFileBytes(std::string(MIRABO_FIXTURES) + "/site" +
                                               r.target.substr(0, r.target.find('?')));
        c.respond(body.empty() ? 404 : 200, body);
      });
      prefix = server.url("/" + folder + "/");
      std::string text = source;
      const std::size_t begin = text.find("\nBEGIN") + 6;
      text.insert(begin, "\r\n  top := '" + server.url("/index.html") + "'; folder := '" + folder + "';");
      ASSERT_EQ(cli({"run", file("listing.pss", text), "--record", rec}), kExitOk) << err_.str();
    }
    EXPECT_EQ(cli({"test-script", rec}), kExitOk) << out_.str() << err_.str();
    std::string programs = readFileBytes(rec + "/site_listing/programs.txt");
    EXPECT_EQ(std::count(programs.begin(), programs.end(), '\n'), 9);
    for (std::size_t at; (at = programs.find(prefix)) != std::string::npos;)
      programs.replace(at, prefix.size(), "http://site/sjis/");
    if (folder == "sjis") sjisPrograms = programs;
    std::string recorded = readFileBytes(rec + "/recording.txt");
    EXPECT_TRUE(contains(recorded, "request GET http://127.0.0.1:")) << recorded;
    EXPECT_EQ(programs, sjisPrograms);
  }
}

// The demo library's round, recorded from its file:// site: the replay
// needs no site, and one changed byte of a title in a saved page shows as
// that program's changed title.
TEST_F(TestScriptTest, TheDemoRoundReplaysWithoutItsSiteAndShowsAChangedTitle) {
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const fs::path examples = fs::path(MIRABO_SOURCE_DIR) / "examples";
  fs::copy(examples / "home", home_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::string site = (home_ / "site").string();
  ASSERT_EQ(std::system(("python3 " + (examples / "make_site.py").string() + " " + site +
                         " 2026-12-14 >/dev/null").c_str()),
            0);
  ASSERT_EQ(cli({"round", "--record", recording()}), kExitOk) << err_.str();
  EXPECT_TRUE(contains(err_.str(), "recorded 2 run(s) and 451 requests")) << err_.str();
  fs::remove_all(site);

  EXPECT_EQ(cli({"test-script", recording()}), kExitOk) << out_.str() << err_.str();
  EXPECT_TRUE(contains(err_.str(), "2 run(s), 451 recorded requests, 709 programs: as recorded"))
      << err_.str();

  // The first title of the first day page, its first character's trail
  // byte moved on by one.
  const std::string page = recording() + "/mirabo_tv/0001.html";
  std::string bytes = readFileBytes(page);
  const std::size_t cell = bytes.find("<td class=\"title\"><a href=");
  ASSERT_NE(cell, std::string::npos);
  const std::size_t from = bytes.find('>', cell + 18) + 1;
  const std::size_t to = bytes.find("</a>", from);
  const std::string before = sjisToUtf8(bytes.substr(from, to - from));
  ++bytes[from + 1];
  const std::string after = sjisToUtf8(bytes.substr(from, to - from));
  ASSERT_NE(before, after);
  writeFileBytes(page, bytes);
  EXPECT_EQ(cli({"test-script", recording()}), kExitTestFailed);
  EXPECT_TRUE(contains(out_.str(), "mirabo_tv: program ")) << out_.str();
  EXPECT_TRUE(contains(out_.str(), "\"" + before + "\": title: \"" + before + "\" -> \"" + after + "\"\n"))
      << out_.str();
  EXPECT_FALSE(contains(out_.str(), "aozora_net: ")) << out_.str();
}

}  // namespace
}  // namespace mirabo::cli
