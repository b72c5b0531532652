// The HTTP family on the machine, with a fake web component: where pages,
// headers, cookies, result codes and addresses land, the form search and
// form data, link following, downloads and the status texts.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "common/jtext.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/builtins/run_env.h"
#include "script/runtime/builtins/web_builtins.h"
#include "script/runtime/builtins/web_download.h"
#include "script/runtime/builtins/web_form.h"
#include "support/assembler.h"
#include "support/fake_http_client.h"
#include "support/temp_dir.h"

namespace mirabo::script {
namespace {

using testing::FakeHttpClient;

constexpr int kPageSlot = 7;  // where the tests keep a page for SUBMIT

class WebBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder ends with '/', so saved names are the folder joined directly with the file
    // name, as the download checks expect.
    m.environment.http = &http;
    m.environment.dataFolder = dir.path().string() + "/";
  }
  // Loads `program` with room for the system variables and a page slot;
  // registers are set afterwards, then run().
  void load(std::string_view program) { testing::loadProgram(m, program, kPageSlot + 1); }
  void run() { m.run(2); }
  std::string text(int slot) { return m.slot(slot).asText(); }
  std::string file(const std::string& name) { return dir.file(name); }

  StandardMachine m;
  FakeHttpClient http;
  testing::TempDir dir;
};

TEST_F(WebBuiltins, GetKeepsThePageAddressWithoutItsQuery) {
  http.pages["http://tv.example/list.cgi?day=14&ch=2"] = "<html>list</html>";
  load("HTTP GET");
  m.A = TValue::string("http://tv.example/list.cgi?day=14&ch=2");
  run();
  // URL keeps the requested address minus its query. Success leaves A as integer 0 and sets the Z
  // flag.
  EXPECT_EQ(m.URL, "http://tv.example/list.cgi");
  EXPECT_EQ(m.slot(kSlotPage).Kind, kKindString);
  EXPECT_EQ(text(kSlotPage), "<html>list</html>");
  EXPECT_EQ(text(kSlotHeaders), http.headers);
  EXPECT_EQ(text(kSlotCookies), http.cookieLines);
  EXPECT_TRUE(m.A.isInt());
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.CCR & kFlagZ, kFlagZ);
}

TEST_F(WebBuiltins, GetEncodesTheAddressWithLowerCaseEscapes) {
  load("HTTP GET");
  m.A = TValue::string(sj("http://tv.example/番組 表.cgi?q=ドラマ a#top"));
  run();
  ASSERT_EQ(http.requests.size(), 1u);
  // Each byte of the Shift-JIS path and query is escaped with lowercase hex, including trail bytes
  // in the ASCII range such as %5c. A space becomes %20 in the path but + in the query, and '#' is
  // escaped rather than ending the address.
  EXPECT_EQ(http.requests[0].address,
            "http://tv.example/%94%d4%91%67%20%95%5c.cgi?q=%83%68%83%89%83%7d+a%23top");
  EXPECT_EQ(m.URL, "http://tv.example/%94%d4%91%67%20%95%5c.cgi");
}

TEST_F(WebBuiltins, CancelledAndTimedOutGetsShowInTheResultCode) {
  // A cancelled or timed-out request puts its code in A and clears Z. The page slot then holds a
  // text containing 101 or 100 respectively.
  for (int code : {HttpClient::kCancelled, HttpClient::kTimedOut}) {
    http.code = code;
    load("HTTP GET");
    m.A = TValue::string("http://tv.example/day.html");
    run();
    EXPECT_EQ(m.A.Number, code);
    EXPECT_EQ(m.CCR & kFlagZ, 0);
    EXPECT_NE(text(kSlotPage).find(code == HttpClient::kCancelled ? "101" : "100"),
              std::string::npos);
  }
}

TEST_F(WebBuiltins, FailedGetLeavesThePageAsItWasButAsText) {
  http.fail = true;
  load("HTTP GET");
  // A failed request keeps the old page value but turns it into text ('42'). URL still takes the
  // requested address.
  m.slot(kSlotPage) = TValue::integer(42);
  m.A = TValue::string("http://down.example/");
  run();
  EXPECT_EQ(m.slot(kSlotPage).Kind, kKindString);
  EXPECT_EQ(text(kSlotPage), "42");
  EXPECT_EQ(m.URL, "http://down.example/");
  EXPECT_EQ(m.A.Number, 0);
}

// Only the web component's failure is a failed request: a script error or
// a lack of memory while fetching still ends the run.
TEST_F(WebBuiltins, OtherErrorsDuringARequestEndTheRun) {
  const struct {
    const char* name;
    std::exception_ptr error;
    const char* thrown;
  } kErrors[] = {
      {"script error", std::make_exception_ptr(ScriptError("too long")), "too long"},
      {"no memory", std::make_exception_ptr(std::bad_alloc()), "std::bad_alloc"},
  };
  for (const auto& e : kErrors) {
    // Each error is tried with both GET and DLD. DLD takes its mode in A and its address in B, so
    // A is replaced only for GET.
    for (const char* request : {"HTTP GET", "HTTP DLD"}) {
      SCOPED_TRACE(std::string(e.name) + ", " + request);
      http.otherFailure = e.error;
      load(request);
      m.A = TValue::integer(1);
      m.B = TValue::string("http://down.example/a.zip");
      if (std::string_view(request) == "HTTP GET") m.A = TValue::string("http://down.example/");
      std::string thrown = "nothing";
      try {
        run();
      } catch (const std::exception& x) {
        thrown = x.what();
      }
      // The error's own message comes out of run(), showing it passed through unchanged instead of
      // being turned into a request result.
      EXPECT_EQ(thrown, e.thrown);
    }
  }
}

TEST_F(WebBuiltins, HeadFillsOnlyTheHeaderLines) {
  load("HTTP HEAD");
  m.URL = "http://tv.example/";
  m.slot(kSlotPage) = TValue::string("page");
  m.A = TValue::string("http://tv.example/day.html");
  run();
  // HEAD fills only the header slot. The page slot and URL keep their old values.
  EXPECT_EQ(http.requests.at(0).method, "HEAD");
  EXPECT_EQ(text(kSlotHeaders), http.headers);
  EXPECT_EQ(text(kSlotPage), "page");
  EXPECT_EQ(m.URL, "http://tv.example/");
}

TEST_F(WebBuiltins, RequestsWithoutAWebComponentEndTheRun) {
  m.environment.http = nullptr;
  load("HTTP GET");
  m.A = TValue::string("http://tv.example/");
  EXPECT_THROW(run(), ScriptError);
}

// --- forms ---

const char* const kSearchPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\"></head>"
    "<form name=\"top\" action=\"/go.cgi\"><input type=submit value=\"Go\"></form>"
    "<form name=\"find\" action=\"result.html?old=1\" method=\"get\">"
    "<input type=\"text\" name=\"kw\" value=\"\">"
    "<select name=\"ch\"><option value=\"\">all<option value=\"1\" selected>one"
    "<option value=\"3\">three</select>"
    "<input type=\"checkbox\" name=\"hd\" value=\"1\" checked>"
    "<input type=\"checkbox\" name=\"rerun\" value=\"1\">"
    "<input type=\"hidden\" name=\"day\" value=\" a&amp;b=c \">"
    "<input type=\"reset\" name=\"clear\" value=\"x\">"
    "<input type=\"submit\" name=\"go\" value=\"Go\">"
    "<input type=\"submit\" name=\"other\" value=\"Other\">"
    "</form></html>";

std::string searchPage(const char* charset) {
  char buf[2048];
  // The charset is placed into the page's meta declaration. The whole page fits in the 2048-byte
  // buffer.
  std::snprintf(buf, sizeof buf, kSearchPage, charset);
  return buf;
}

TEST_F(WebBuiltins, FormSearchThatFindsNothingSendsNothing) {
  load("HTTP POST, @7");
  m.slot(kPageSlot) = TValue::string(searchPage("Shift_JIS"));
  m.slot(kSlotPage) = TValue::string("old page");
  m.slot(kSlotCookies) = TValue::string("old cookie");
  m.URL = "http://tv.example/search.html";
  m.A = TValue::string("kw=x");
  // B is 'form::button'. No form named 'nosuch' exists, so nothing is sent, yet the page, header
  // and cookie slots are emptied to strings and Z is set.
  m.B = TValue::string("nosuch::Go");
  run();
  EXPECT_TRUE(http.requests.empty());
  EXPECT_EQ(text(kSlotPage), "");
  EXPECT_EQ(m.slot(kSlotPage).Kind, kKindString);
  EXPECT_EQ(text(kSlotHeaders), "");
  EXPECT_EQ(text(kSlotCookies), "");
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.CCR & kFlagZ, kFlagZ);
}

TEST_F(WebBuiltins, FormDataFollowsTheFieldRulesAndThePageEncoding) {
  struct Case {
    const char* charset;             // declared in the page
    PageCharset decided;             // what the page conversion decided
    const char* keyword;             // the script's value, escaped in that encoding
  } cases[] = {
      {"Shift_JIS", PageCharset::ShiftJis, "%83%68%83%89%83%7d"},
      {"EUC-JP", PageCharset::EucJp, "%a5%c9%a5%e9%a5%de"},
      {"EUC-JP", PageCharset::ShiftJis, "%a5%c9%a5%e9%a5%de"},  // the declaration decides
      {"utf-8", PageCharset::Utf8, "%e3%83%89%e3%83%a9%e3%83%9e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    http.requests.clear();
    http.charset = c.decided;
    load("HTTP POST, @7");
    m.slot(kPageSlot) = TValue::string(searchPage(c.charset));
    m.URL = "http://tv.example/sub/search.html";
    m.A = TValue::string(sj("kw=ドラマ&"));
    m.B = TValue::string("find::Go");
    run();
    ASSERT_EQ(http.requests.size(), 1u);
    EXPECT_EQ(http.requests[0].method, "GET");
    // The relative action is resolved against /sub/search.html, and its own query old=1 is
    // dropped. The selected option, the checked box and the hidden value (trimmed, its &amp;
    // decoded, then escaped) are sent. The unchecked box, the reset button and the other submit
    // button are left out. The script's kw comes last, replacing the page's empty kw, and its
    // trailing '&' adds nothing.
    EXPECT_EQ(http.requests[0].address,
              std::string("http://tv.example/sub/result.html?ch=1&hd=1&day=a%26b%3dc&go=Go&kw=") +
                  c.keyword);
    EXPECT_EQ(m.URL, "http://tv.example/sub/result.html");
  }
}

TEST_F(WebBuiltins, PostFormGoesToItsActionWithTheButtonOnly) {
  http.pages["http://tv.example/cgi/find.cgi"] = "found";
  load("HTTP POST, @7");
  m.slot(kPageSlot) = TValue::string(
      "<form action=\"find.cgi\" method=\"post\"><input name=\"q\" value=\"old\">"
      "<input type=radio name=r value=a><input type=radio name=r value=b checked>"
      "<input type=submit name=s value=\"Find\"><input type=button name=b value=\"Help\">");
  m.URL = "http://tv.example/cgi/form.html?x=1";
  m.A = TValue::string("q=new");
  m.B = TValue::string("Find");
  run();
  ASSERT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(http.requests[0].method, "POST");
  EXPECT_EQ(http.requests[0].address, "http://tv.example/cgi/find.cgi");
  // The checked radio value and the clicked submit button are sent, but not the plain button. The
  // script's q=new replaces the page's q and goes last. A B without '::' picks the button in the
  // only form.
  EXPECT_EQ(http.requests[0].data, "r=b&s=Find&q=new");
  EXPECT_EQ(text(kSlotPage), "found");
  EXPECT_EQ(m.A.Number, 0);
}

TEST(FormFields, TypesByName) {
  EXPECT_EQ(fieldTypeOf("hidden"), FieldType::Hidden);
  EXPECT_EQ(fieldTypeOf("SUBMIT"), FieldType::Submit);
  EXPECT_EQ(fieldTypeOf("Button"), FieldType::Button);
  // Type names match in any letter case. An empty type counts as text, and an unknown type gives
  // None.
  EXPECT_EQ(fieldTypeOf(""), FieldType::Text);
  EXPECT_EQ(fieldTypeOf("search"), FieldType::None);
}

// --- links ---

TEST_F(WebBuiltins, FollowLinkFetchesTheFirstLinkWhoseTextMatches) {
  http.pages["http://tv.example/prog/p2.html?from=day"] = "detail";
  load("HTTP LNK@");
  m.URL = "http://tv.example/day/list.html";
  m.A = TValue::string(sj("ニュース"));
  m.B = TValue::string(sj("<a href=\"../prog/p1.html\">ドラマ</a>"
                          "<a href=\"../prog/p2.html?from=day\">夜のニュース</a>"));
  run();
  ASSERT_EQ(http.requests.size(), 1u);
  // The first link's text lacks the searched word and the second's includes it, so only the second
  // is fetched. URL keeps its address without the query.
  EXPECT_EQ(text(kSlotPage), "detail");
  EXPECT_EQ(m.URL, "http://tv.example/prog/p2.html");
  EXPECT_EQ(m.A.Number, 0);
}

TEST_F(WebBuiltins, FollowLinkByAddressWithTheFlag) {
  load("HTTP LNK@");
  m.URL = "http://tv.example/day/list.html";
  m.A = TValue::string("p2");
  // IX = 1 matches against the href instead of the link text, so 'p2' picks p2.html, not the first
  // link whose text is 'p2'.
  m.IX = 1;
  m.B = TValue::string("<a href=\"p1.html\">p2</a><a href=\"p2.html\">two</a>");
  run();
  ASSERT_EQ(http.requests.size(), 1u);
  EXPECT_EQ(http.requests[0].address, "http://tv.example/day/p2.html");
}

TEST_F(WebBuiltins, FollowLinkWithoutAMatchEmptiesPageAndAddress) {
  load("HTTP LNK@");
  m.URL = "http://tv.example/day/list.html";
  m.slot(kSlotPage) = TValue::string("old");
  m.A = TValue::string("nothing");
  m.B = TValue::string("<a href=\"p1.html\">one</a>");
  run();
  EXPECT_TRUE(http.requests.empty());
  EXPECT_EQ(text(kSlotPage), "");
  EXPECT_EQ(text(kSlotHeaders), "");
  // When no link matches, nothing is fetched, and the page, headers and URL are all emptied.
  EXPECT_EQ(m.URL, "");
  EXPECT_EQ(m.A.Number, 0);
}

// --- downloads ---

TEST_F(WebBuiltins, DownloadOfAFolderAddressSavesNothing) {
  for (const char* address : {"http://tv.example/files/", "http://tv.example/a/..",
                              "http://tv.example/dir/?f=/y.zip", "http://tv.example/..\\..\\.."}) {
    SCOPED_TRACE(address);
    load("HTTP DLD");
    m.A = TValue::integer(1);
    m.B = TValue::string(address);
    run();
    // Each of these addresses yields no file name segment. A stays 0, the page slot stays an
    // integer, and no request is made, so the folder stays empty.
    EXPECT_EQ(m.A.Number, 0);
    EXPECT_TRUE(m.slot(kSlotPage).isInt());
    EXPECT_EQ(text(kSlotFileName), "");
    EXPECT_TRUE(http.requests.empty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(WebBuiltins, DownloadKeepsReplacesOrCountsExistingFiles) {
  const std::string address = "http://tv.example/files/week.csv?v=2";
  http.pages[address] = "new,data";
  std::ofstream(file("week.csv")) << "old";
  struct Case {
    int mode, a;
    const char* saved;  // name in the data folder, or "" for none
  } cases[] = {
      {0, 999, ""}, {2, 0, "week0.csv"}, {2, 0, "week1.csv"}, {1, 0, "week.csv"}, {7, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    http.requests.clear();
    load("HTTP DLD");
    m.A = TValue::integer(c.mode);
    m.B = TValue::string(address);
    run();
    EXPECT_EQ(m.A.Number, c.a);
    const std::string saved = *c.saved ? m.environment.dataFolder + c.saved : "";
    EXPECT_EQ(text(kSlotFileName), saved);
    EXPECT_EQ(http.requests.size(), *c.saved ? 1u : 0u);
    // After a save, the page slot holds the byte count, which is 8 for 'new,data'.
    EXPECT_EQ(m.slot(kSlotPage).Number, *c.saved ? 8 : 0);
    if (*c.saved) {
      EXPECT_EQ(testing::readFileBytes(saved), "new,data");
    }
  }
}

// A site cannot replace the program's own files: the log, the keyword and
// side lists, settings, lock, channel map, the round's record and ".set"
// files are refused in every mode, whatever their letter case.
TEST_F(WebBuiltins, DownloadRefusesTheProgramsOwnFileNames) {
  for (const char* name : {"TVLog.dat", "keyprops.DAT", "Keywords.dat", "Attentions.dat", "Exclude.dat",
                           "TitleCut.dat", "CHFILTER.dat", "mirabo.ini", "mirabo.lock", "channels.MAP",
                           "roundhealth.DAT", "Channels.set",
                           "x.SET"}) {
    for (int mode : {0, 1, 2}) {
      SCOPED_TRACE(std::string(name) + " mode " + std::to_string(mode));
      const std::string address = std::string("http://evil.example/") + name;
      http.pages[address] = "replaced";
      std::ofstream(file(name)) << "mine";
      load("HTTP DLD");
      m.A = TValue::integer(mode);
      m.B = TValue::string(address);
      run();
      EXPECT_EQ(m.A.Number, -1);
      EXPECT_EQ(text(kSlotFileName), "");
      EXPECT_TRUE(http.requests.empty());
      EXPECT_EQ(testing::readFileBytes(file(name)), "mine");
    }
  }
  // Only whole names are refused: an extra extension, or 'set' with no dot, is not one of the
  // program's own files.
  EXPECT_FALSE(isOwnDataFileName("TVLog.dat.txt"));
  EXPECT_FALSE(isOwnDataFileName("set"));
}

TEST_F(WebBuiltins, FailedDownloadNamesNoFile) {
  http.fail = true;
  load("HTTP DLD");
  m.A = TValue::integer(0);
  m.B = TValue::string("http://down.example/a.zip");
  run();
  // A failed download names no file, leaves 0 in the page slot and writes nothing.
  EXPECT_EQ(text(kSlotFileName), "");
  EXPECT_EQ(m.slot(kSlotPage).Number, 0);
  EXPECT_FALSE(std::filesystem::exists(file("a.zip")));
}

// --- the main window ---

TEST_F(WebBuiltins, StatusTextsBrowserAndCache) {
  load("HTTP MSG1\nHTTP MSG2\nHTTP INFO\nHTTP BOPN\nLDD A, '12'\nHTTP CACH");
  m.A = TValue::string("a");
  m.B = TValue::string("b");
  run();
  // MSG1 and INFO show A, MSG2 shows B, and BOPN both shows A and opens it in the browser. CACH
  // turns its text argument '12' into the integer 12 in A.
  EXPECT_EQ(http.statusLog, (std::vector<std::string>{"0:a", "1:b", "2:a", "3:a"}));
  EXPECT_EQ(http.browsed, std::vector<std::string>{"a"});
  EXPECT_TRUE(m.A.isInt());
  EXPECT_EQ(m.A.Number, 12);
}

}  // namespace
}  // namespace mirabo::script
