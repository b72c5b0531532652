// TIEHTTP against a real server on 127.0.0.1.

#include "net/tiehttp.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/jtext.h"
#include "net/internet_share.h"
#include "net/http_error.h"
#include "support/test_server.h"

namespace mirabo::net {
namespace {

namespace fs = std::filesystem;
using test::Connection;
using test::TestRequest;
using test::TestServer;

// Runs f and returns the message of any HttpError it throws, or "(no error)" when it returns.
// Other exceptions pass through to the test.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const HttpError& e) {
    return e.what();
  }
  return "(no error)";
}

// Each test gets its own server and a fresh component. The server always answers "/" with "root",
// so a test can show that a later plain request still works.
class TiehttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
      ::unsetenv(v);
  }

  TiehttpTest() : http(std::make_shared<InternetShare>()) {
    server.route("/", [](const TestRequest&, Connection& c) { c.respond(200, "root"); });
  }

  // Declared before http, so members are destroyed in reverse order and the component goes before
  // the server it talks to.
  TestServer server;
  TIEHTTP http;
};

// Every line end becomes CR LF and the text is trimmed at both ends, which drops the " " line and
// the trailing newlines. Lines() keeps the untrimmed split: six entries, with one empty entry for
// the final pair of LFs.
TEST_F(TiehttpTest, GetReturnsTrimmedCrLfText) {
  server.route("/page", [](const TestRequest&, Connection& c) { c.respond(200, " \nline1\nline2\r\rend\n\n"); });
  EXPECT_EQ(http.Get(server.url("/page")), "line1\r\nline2\r\n\r\nend");
  const TestRequest req = server.lastRequest();
  EXPECT_EQ(req.method, "GET");
  // This fixed User-Agent goes out on every request.
  EXPECT_EQ(req.header("User-Agent"), "Ie5.5 0/HTTP");
  EXPECT_EQ(http.ResultCode(), 0);
  EXPECT_EQ(http.StatusCode(), 200);
  EXPECT_EQ(http.Lines(), (std::vector<std::string>{" ", "line1", "line2", "", "end", ""}));
}

// CR LF, LF and a lone CR each end a line, wherever they stand.
TEST_F(TiehttpTest, LinesEndAtCrLfLfOrCr) {
  // "\n\r" after c is two line ends, an LF ending "c" and then a CR ending an empty line. "\r\r\n"
  // is a lone CR and then a CR LF, which gives "d" and "".
  server.route("/mixed", [](const TestRequest&, Connection& c) { c.respond(200, "a\r\nb\rc\n\rd\r\r\ne"); });
  EXPECT_EQ(http.Get(server.url("/mixed")), "a\r\nb\r\nc\r\n\r\nd\r\n\r\ne");
  EXPECT_EQ(http.Lines(), (std::vector<std::string>{"a", "b", "c", "", "d", "", "e"}));
}

// getStr is appended with '?' or '&' as the address needs. In the query a '+' is sent as %2B, %41
// is decoded to 'A' while %26 stays encoded, and a bare trailing '?' is kept.
TEST_F(TiehttpTest, QueryAndGetStrArriveAsSent) {
  struct Case {
    const char* address;
    const char* getStr;
    const char* target;
  } cases[] = {
      {"/q?a=1", "b=2", "/q?a=1&b=2"},
      {"/q", "b=2", "/q?b=2"},
      {"/q?x=1+2%2B3", "", "/q?x=1%2B2%2B3"},
      {"/q?k=%41%26", "", "/q?k=A%26"},
      {"/dir%20name/?", "", "/dir%20name/?"},
  };
  for (const Case& c : cases) {
    http.setGetStr(c.getStr);
    http.Get(server.url(c.address));
    EXPECT_EQ(server.lastRequest().target, c.target) << c.address;
    // getStr is emptied by each Get, so a value set for one request never reaches the next.
    EXPECT_EQ(http.getStr(), "");
  }
}

TEST_F(TiehttpTest, AddressWithoutSchemeIsFetchedOverHttp) {
  http.Get("127.0.0.1:" + std::to_string(server.port()) + "/x");
  EXPECT_EQ(http.URL(), server.url("/x"));
  EXPECT_EQ(server.lastRequest().target, "/x");
  http.Get("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/y");
  EXPECT_EQ(server.lastRequest().target, "/y");
}

// Post moves the address's query to the front of the body, joined by '&', and leaves it off the
// request target. postStr is empty after each Post.
TEST_F(TiehttpTest, PostBodyStartsWithTheQuery) {
  server.route("/p", [](const TestRequest& r, Connection& c) { c.respond(200, r.body); });
  EXPECT_EQ(http.Post(server.url("/p?a=1"), "b=2"), "a=1&b=2");
  TestRequest req = server.lastRequest();
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.target, "/p");
  EXPECT_EQ(req.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(http.Post(server.url("/p"), "b=2"), "b=2");
  EXPECT_EQ(http.postStr(), "");
}

// A postStr set before a Get makes the Get throw and is cleared as it does, so the next Get
// succeeds.
TEST_F(TiehttpTest, FormDataOnAGetIsRefused) {
  http.setPostStr("a=1");
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/")); }),
            "tiehttp error: No poststr allowed in GET method");
  EXPECT_EQ(http.postStr(), "");
  EXPECT_EQ(http.Get(server.url("/")), "root");
}

// Head returns the status line and headers as text. On the wire it is a GET whose body is never
// read, so Body() stays empty.
TEST_F(TiehttpTest, HeadReturnsHeadersWithoutReadingTheBody) {
  server.route("/h", [](const TestRequest&, Connection& c) { c.respond(200, "body", "X-Test: yes\r\n"); });
  const std::string headers = http.Head(server.url("/h"));
  EXPECT_EQ(headers.rfind("HTTP/1.0 200 X\r\n", 0), 0u) << headers;
  EXPECT_NE(headers.find("X-Test: yes"), std::string::npos);
  EXPECT_EQ(server.lastRequest().method, "GET");
  EXPECT_EQ(http.Body(), "");
}

// Cookies() lists each Set-Cookie value with its attributes, one per CR LF line, and both names go
// out on the next request.
TEST_F(TiehttpTest, CookiesSetByOneResponseAreSentOnTheNext) {
  server.route("/set", [](const TestRequest&, Connection& c) {
    c.respond(200, "ok", "Set-Cookie: sid=abc; Path=/\r\nSet-Cookie: lang=ja; Path=/\r\n");
  });
  server.route("/check", [](const TestRequest& r, Connection& c) { c.respond(200, r.header("Cookie")); });
  http.Get(server.url("/set"));
  EXPECT_EQ(http.Cookies(), "sid=abc; Path=/\r\nlang=ja; Path=/\r\n");
  const std::string sent = http.Get(server.url("/check"));
  EXPECT_NE(sent.find("sid=abc"), std::string::npos);
  EXPECT_NE(sent.find("lang=ja"), std::string::npos);
}

// After a redirect, URL() still reports the address that was asked for, while RawHeaders() come
// from the final response.
TEST_F(TiehttpTest, RedirectIsFollowedAndUrlKeepsTheRequestedAddress) {
  server.route("/old", [&](const TestRequest&, Connection& c) {
    c.respond(302, "", "Location: /new\r\n");
  });
  server.route("/new", [](const TestRequest&, Connection& c) { c.respond(200, "new page", "X-Final: 1\r\n"); });
  EXPECT_EQ(http.Get(server.url("/old")), "new page");
  EXPECT_EQ(http.URL(), server.url("/old"));
  EXPECT_NE(http.RawHeaders().find("X-Final: 1"), std::string::npos);
}

// A redirect loop is given up after ten follow-ups: 11 requests in all, counting the first. A
// redirect to a file: address fails with the same error instead of being read.
TEST_F(TiehttpTest, RedirectLoopsAndRedirectsToFilesFail) {
  server.route("/loop", [](const TestRequest&, Connection& c) { c.respond(302, "", "Location: /loop\r\n"); });
  server.route("/tofile", [](const TestRequest&, Connection& c) {
    c.respond(302, "", "Location: file:///etc/passwd\r\n");
  });
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/loop")); }), "wininet error # 12156 : (Redirect Failed)");
  EXPECT_EQ(server.requests().size(), 11u);
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/tofile")); }), "wininet error # 12156 : (Redirect Failed)");
}

// A server that sends its headers and some body, then stalls.
void stallAfter(Connection& c, std::string_view firstBytes) {
  // Content-Length promises far more than is sent, so the client keeps waiting on an open transfer
  // while the connection pauses.
  c.send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n");
  c.send(firstBytes);
  c.pause(20000);
}

// While a request runs, processEvents is called over and over. On pass 3 the test tries a second
// request and a parameter change, and both are refused while busy. On pass 5 it cancels, after
// headers and some body have come, so the cancel comes back as result text and not as an
// exception.
TEST_F(TiehttpTest, CancelWhileStalledGivesResult101AndWhileBusyParametersAreLocked) {
  server.route("/stall", [](const TestRequest&, Connection& c) { stallAfter(c, "partial"); });
  http.setTimeout(0);
  std::string reuseError, changeError;
  int passes = 0;
  HttpUi ui;
  ui.processEvents = [&] {
    if (++passes == 3) {
      reuseError = errorOf([&] { http.Execute(server.url("/")); });
      changeError = errorOf([&] { http.setPostStr("x=1"); });
    }
    if (passes == 5) http.Cancel();
  };
  http.setUi(ui);
  EXPECT_EQ(http.Get(server.url("/stall")), "[error 101: cancelled by user]");
  EXPECT_EQ(http.ResultCode(), 101);
  EXPECT_EQ(reuseError, "tie: Cannot reuse TIE, while processing request");
  EXPECT_EQ(changeError, "tie: Cannot change parameters while processing request");
  // Busy() is false again once Get returns after a cancel, and the same object then serves a
  // normal request.
  EXPECT_FALSE(http.Busy());

  // The same component (and its worker) serves the next request normally.
  ui.processEvents = nullptr;
  http.setUi(ui);
  EXPECT_EQ(http.Get(server.url("/")), "root");
  EXPECT_EQ(http.ResultCode(), 0);
}

// With no header received yet, a cancel throws the library error 12017 instead of returning result
// text 101.
TEST_F(TiehttpTest, CancelBeforeAnyHeaderRaisesTheLibraryError) {
  server.route("/silent", [](const TestRequest&, Connection& c) { c.pause(20000); });
  http.setTimeout(0);
  int passes = 0;
  HttpUi ui;
  ui.processEvents = [&] {
    if (++passes == 3) http.Cancel();
  };
  http.setUi(ui);
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/silent")); }), "wininet error # 12017 : (Operation Canceled)");
  EXPECT_FALSE(http.Busy());
}

// Once body bytes have come, a stall longer than the one-second time-out returns result text 100
// rather than throwing. BytesRead() keeps the 5000 bytes already received.
TEST_F(TiehttpTest, StallLongerThanTimeoutMidTransferGivesResult100) {
  server.route("/stall", [](const TestRequest&, Connection& c) { stallAfter(c, std::string(5000, 'x')); });
  http.setTimeout(1);
  EXPECT_EQ(http.Get(server.url("/stall")), "[error 100: tiehttp timeout expired]");
  EXPECT_EQ(http.ResultCode(), 100);
  EXPECT_EQ(http.BytesRead(), 5000);
}

// The time-out counts idle time, so six short pieces with gaps under it complete the transfer.
// Panel 2 first gets the address, panel 0 the phase text and panel 1 "received of total" in bytes,
// such as "2 of 12" after the first piece.
TEST_F(TiehttpTest, SlowButSteadyTransferOutlivesTheTimeoutAndShowsProgress) {
  server.route("/drip", [](const TestRequest&, Connection& c) {
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n");
    for (int i = 0; i < 6; ++i) {
      c.send("ab");
      c.pause(300);
    }
  });
  std::vector<std::pair<int, std::string>> status;
  HttpUi ui;
  ui.setStatusPanel = [&](int panel, const std::string& text) { status.emplace_back(panel, text); };
  http.setUi(ui);
  http.setTimeout(1);
  EXPECT_EQ(http.Get(server.url("/drip")), "abababababab");
  EXPECT_EQ(http.ResultCode(), 0);
  EXPECT_EQ(status.front(), std::make_pair(2, server.url("/drip")));
  EXPECT_NE(std::find(status.begin(), status.end(), std::make_pair(0, sj("受信中..."))), status.end());
  EXPECT_NE(std::find(status.begin(), status.end(), std::make_pair(1, "2 of 12" + sj(" ﾊﾞｲﾄ"))),
            status.end());
  // The next-to-last update is the completion text in panel 0, and the last is the byte total
  // alone in panel 1.
  EXPECT_EQ(status[status.size() - 2], std::make_pair(0, sj("完了...")));
  EXPECT_EQ(status.back(), std::make_pair(1, "12" + sj(" ﾊﾞｲﾄ")));
}

// A body that keeps coming a byte at a time never looks idle; the overall
// limit ends it all the same, as the time-out does.
TEST_F(TiehttpTest, DribblingBodyEndsAtTheOverallLimit) {
  server.route("/dribble", [](const TestRequest&, Connection& c) {
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n");
    // send() returning false ends the loop once the client has gone.
    for (int i = 0; i < 300 && c.send("x"); ++i) c.pause(200);
  });
  EXPECT_EQ(http.TotalTimeout(), TIEHTTP::kDefaultTotalSeconds);
  http.setTimeout(1);
  // Each byte resets the one-second idle timer, so only the two-second overall limit can end this
  // transfer. It gives the same result 100.
  http.setTotalTimeout(2);
  EXPECT_EQ(http.Get(server.url("/dribble")), "[error 100: tiehttp timeout expired]");
  EXPECT_EQ(http.ResultCode(), 100);
  EXPECT_GT(http.BytesRead(), 0);
}

// Failures before any response throw HttpError with the library error number and its text. An
// empty address has a message of its own.
TEST_F(TiehttpTest, ConnectionFailuresNameTheLibraryError) {
  // A loopback port with no listener, so the connect is refused.
  const int closedPort = test::unusedLoopbackPort();
  EXPECT_EQ(errorOf([&] { http.Get("http://127.0.0.1:" + std::to_string(closedPort) + "/"); }),
            "wininet error # 12029 : (Cannot connect)");
  EXPECT_EQ(errorOf([&] { http.Get("http://no-such-host.invalid/"); }),
            "wininet error # 12007 : (Service Name Not Resolved)");
  EXPECT_EQ(errorOf([&] { http.Get("ftp://127.0.0.1/"); }), "wininet error # 12006 : (Unrecognized Scheme)");
  EXPECT_EQ(errorOf([&] { http.Execute(""); }), "TIEHTTP: no url in execute method");
}

// A reset in mid-body gives 12031. A close before Content-Length is reached gives 12030. A reply
// with no status line gives 12152.
TEST_F(TiehttpTest, BrokenResponsesFail) {
  server.route("/reset", [](const TestRequest&, Connection& c) {
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(3000, 'x'));
    c.pause(100);
    c.reset();
  });
  server.route("/short", [](const TestRequest&, Connection& c) {
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nonly this");
  });
  server.route("/garbage", [](const TestRequest&, Connection& c) { c.send("\x01\x02garbage\r\n\r\n"); });
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/reset")); }), "wininet error # 12031 : (Connection Reset)");
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/short")); }), "wininet error # 12030 : (Connection Aborted)");
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/garbage")); }),
            "wininet error # 12152 : (Invalid HTTP Server Response)");
}

// The 64 MiB limit (67108864 bytes) holds for a declared length, for gzip that expands from 100
// MiB of zeros, and for gzip bytes without a Content-Encoding header. Body() stays empty, so
// nothing partial is kept.
TEST_F(TiehttpTest, OversizedBodiesFailWithoutBeingHeld) {
  server.route("/huge", [](const TestRequest&, Connection& c) {
    const std::string chunk(1 << 20, 'x');
    c.send("HTTP/1.0 200 OK\r\nContent-Length: 104857600\r\n\r\n");
    for (int i = 0; i < 100 && c.send(chunk); ++i) {
    }
  });
  // Static, so the 100 MiB of zeros is compressed once, and the route lambdas can use it without a
  // capture.
  static const std::string bomb = test::gzipZeros(100u << 20);
  server.route("/bomb", [](const TestRequest&, Connection& c) {
    c.respond(200, bomb, "Content-Encoding: gzip\r\n");
  });
  server.route("/barebomb", [](const TestRequest&, Connection& c) { c.respond(200, bomb); });
  const std::string tooLarge = "tiehttp error: response larger than 67108864 bytes";
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/huge")); }), tooLarge);
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/bomb")); }), tooLarge);
  EXPECT_EQ(errorOf([&] { http.Get(server.url("/barebomb")); }), tooLarge);
  EXPECT_EQ(http.Body(), "");
}

TEST_F(TiehttpTest, CompressedBodiesAreDecoded) {
  static const std::string packed = test::gzipBytes("compressed page");
  server.route("/gz", [](const TestRequest&, Connection& c) {
    c.respond(200, packed, "Content-Encoding: gzip\r\n");
  });
  // This route sends the gzip bytes with no Content-Encoding header, and Get still returns the
  // decoded text.
  server.route("/bare", [](const TestRequest&, Connection& c) { c.respond(200, packed); });
  EXPECT_EQ(http.Get(server.url("/gz")), "compressed page");
  EXPECT_EQ(http.Get(server.url("/bare")), "compressed page");
}

TEST_F(TiehttpTest, PageTextIsConvertedByTheDeclaredCharset) {
  server.route("/utf8", [](const TestRequest&, Connection& c) {
    c.respond(200, "番組表", "Content-Type: text/html; charset=UTF-8\r\n");
  });
  EXPECT_EQ(http.Get(server.url("/utf8")), sj("番組表"));
  EXPECT_EQ(http.LastPageEncoding(), PageEncoding::Utf8);
}

class TempFolder {
 public:
  TempFolder() : path_(fs::temp_directory_path() / ("mirabo_net_" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(TiehttpTest, DownloadReplacesTheFileWholeOrNotAtAll) {
  // Saved as received: a download is not a page, even when it looks gzipped.
  static const std::string payload = std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00 binary\r\n", 17) + '\0' + "data";
  server.route("/file.bin", [](const TestRequest&, Connection& c) { c.respond(200, payload); });
  server.route("/missing", [](const TestRequest&, Connection& c) { c.respond(404, "not here"); });
  TempFolder dir;
  const fs::path target = dir.path() / "file.bin";
  std::ofstream(target) << "old contents";
  // 22 is the payload length: 17 bytes from a literal given its length because it holds NULs, one
  // more NUL, and 4 for "data". The bytes are saved unchanged and replace the old contents.
  EXPECT_EQ(http.Download(server.url("/file.bin"), target.string()), 22);
  EXPECT_EQ(readFile(target), payload);
  const fs::path missing = dir.path() / "missing";
  EXPECT_EQ(http.Download(server.url("/missing"), missing.string()), 0);
  // A 404 returns 0 and creates no file at the target.
  EXPECT_FALSE(fs::exists(missing));
  // Only file.bin is left in the folder, so neither download leaves a temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(TiehttpTest, SavedPagesAreFetchedFromFileAddresses) {
  TempFolder dir;
  const fs::path page = dir.path() / "saved page.html";
  std::ofstream(page, std::ios::binary)
      << "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=EUC-JP\">\n\xC8\xD6\xC1\xC8";
  const std::string text = http.Get("file://" + page.string());
  // The two EUC-JP characters at the end come back as their Shift-JIS forms.
  EXPECT_EQ(text.substr(text.size() - 4), sj("番組"));
  // A missing file throws an error whose message starts with "Could not read file".
  EXPECT_EQ(errorOf([&] { http.Get("file://" + (dir.path() / "none.html").string()); }).rfind("tiehttp error: Could not read file", 0), 0u);
}

// The test server is named as the proxy, so it receives the full address as the request target.
TEST_F(TiehttpTest, ProxyFromTheEnvironmentIsUsed) {
  ::setenv("http_proxy", server.url("").c_str(), 1);
  const std::string text = http.Get("http://listing.example/guide");
  ::unsetenv("http_proxy");
  EXPECT_EQ(text, "root");
  EXPECT_EQ(server.lastRequest().target, "http://listing.example/guide");
}

// Stored variables come first, then one part per post-string pair. Values are sent as they stand,
// so "x%20y" is not decoded. The header's boundary is the delimiter without its leading two
// dashes.
TEST_F(TiehttpTest, MultipartPostSendsTheExactForm) {
  server.route("/mp", [](const TestRequest& r, Connection& c) { c.respond(200, r.body); });
  http.setMultipartPOST(true);
  http.AddMultipartVar("title", u"番組");
  http.Post(server.url("/mp"), "a=1&b=x%20y");
  const std::string delimiter = "-------------------------------7cf87224d2020a";
  const std::string part = "Content-Disposition: form-data; name=";
  EXPECT_EQ(server.lastRequest().body,
            delimiter + "\r\n" + part + "\"title\"\r\n\r\n" + sj("番組") + "\r\n" +
            delimiter + "\r\n" + part + "\"a\"\r\n\r\n1\r\n" +
            delimiter + "\r\n" + part + "\"b\"\r\n\r\nx%20y\r\n" + delimiter + "--\r\n");
  EXPECT_EQ(server.lastRequest().header("Content-Type"),
            "multipart/form-data; boundary=-----------------------------7cf87224d2020a");
  // A pair without '=' cannot become a part, and an empty post string gives a "no variables to
  // post" error.
  EXPECT_EQ(errorOf([&] { http.Post(server.url("/mp"), "novalue"); }),
            "tiehttp error: could not convert novalue to multipart");
  EXPECT_EQ(errorOf([&] { http.Post(server.url("/mp"), ""); }),
            "tiehttp error: multipart error: no variables to post");
}

// SetMethod refuses 3. AddMultipartVar outside multipart mode does not throw but sets ErrorText().
// Turning on multipart changes Method() to 1 and ContentType() to the multipart form with its
// boundary.
TEST_F(TiehttpTest, MethodAndModeRules) {
  EXPECT_EQ(errorOf([&] { http.SetMethod(3); }), "Unsupported method. Allowed methods: GET/POST/HEAD");
  http.AddMultipartVar("x", u"1");
  EXPECT_EQ(http.ErrorText(), "tiehttp not in multipart mode");
  http.setMultipartPOST(true);
  EXPECT_EQ(http.Method(), 1);
  EXPECT_EQ(http.ContentType(), "multipart/form-data; boundary=-----------------------------7cf87224d2020a");
}

}  // namespace
}  // namespace mirabo::net
