// Setting and splitting request addresses.

#include "net/url.h"

#include <gtest/gtest.h>

namespace mirabo::net {
namespace {

TEST(Url, NormalizePutsHttpInFrontOnlyWithoutScheme) {
  EXPECT_EQ(normalizeUrl("example.jp/tv"), "http://example.jp/tv");
  EXPECT_EQ(normalizeUrl("HTTPS://example.jp/"), "HTTPS://example.jp/");
  EXPECT_EQ(normalizeUrl("file:///tmp/x.html"), "file:///tmp/x.html");
  EXPECT_EQ(normalizeUrl(""), "");
}

// Each row lists what crackUrl must fill in. The scheme comes back in lower case, and a missing
// port takes 80 for http, 443 for https and 0 for file. A missing path becomes "/", the user and
// password are dropped, and a bracketed host keeps its brackets. Percent escapes in the path are
// decoded, but the query keeps its escapes, and "+" in it comes back as "%2B", so "a+b%2Bc"
// becomes "a%2Bb%2Bc".
TEST(Url, CrackSplitsAndDecodes) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* extra;
  } cases[] = {
      {"http://tv.example.jp/guide/list.html?d=1&c=2", "http", "tv.example.jp", 80, "/guide/list.html", "?d=1&c=2"},
      {"HTTPS://tv.example.jp", "https", "tv.example.jp", 443, "/", ""},
      {"http://u:p@127.0.0.1:8080/a%20b/%E7%95%AA?q=a+b%2Bc%26d", "http", "127.0.0.1", 8080,
       "/a b/\xE7\x95\xAA", "?q=a%2Bb%2Bc%26d"},
      {"http://[::1]:81/x#top", "http", "[::1]", 81, "/x", "#top"},
      {"file:///home/u/saved%20page.html", "file", "", 0, "/home/u/saved page.html", ""},
  };
  for (const Case& c : cases) {
    UrlParts p;
    // ASSERT stops at the first address that fails to crack, so the field checks below never read
    // a UrlParts that was left unfilled; streaming c.url names the failing row.
    ASSERT_EQ(crackUrl(c.url, p), 0) << c.url;
    EXPECT_EQ(p.scheme, c.scheme) << c.url;
    EXPECT_EQ(p.host, c.host) << c.url;
    EXPECT_EQ(p.port, c.port) << c.url;
    EXPECT_EQ(p.path, c.path) << c.url;
    EXPECT_EQ(p.extra, c.extra) << c.url;
  }
}

TEST(Url, CrackRejectsMalformedAddresses) {
  UrlParts p;
  // A missing scheme, the out-of-range port 99999 and the port "8x" all give the same code, while
  // a space inside the scheme gives a different one.
  EXPECT_EQ(crackUrl("no scheme here", p), 12005);
  EXPECT_EQ(crackUrl("http://host:99999/", p), 12005);
  EXPECT_EQ(crackUrl("http://host:8x/", p), 12005);
  EXPECT_EQ(crackUrl("ht tp://host/", p), 12006);
}

TEST(Url, AssembleEscapesWhatMayNotAppearRaw) {
  UrlParts p;
  ASSERT_EQ(crackUrl("http://h:8080/a%20b/%E7%95%AA?q=%25x", p), 0);
  // Reassembling from the cracked path and extra re-escapes the decoded space and bytes, so the
  // result matches the input character for character.
  EXPECT_EQ(assembleUrl(p, p.path + p.extra), "http://h:8080/a%20b/%E7%95%AA?q=%25x");
  // "<", ">", "|" and a bare "%" are percent-escaped, and everything from "#" onward is dropped.
  EXPECT_EQ(assembleUrl(p, "/x?a=<b>|100%#frag"), "http://h:8080/x?a=%3Cb%3E%7C100%25");
  ASSERT_EQ(crackUrl("http://h:80/", p), 0);
  // Port 80 with http is the default, so it is left out of the assembled address.
  EXPECT_EQ(assembleUrl(p, "/"), "http://h/");
}

TEST(Url, JoinQueryUsesAmpersandOnlyAfterAQuery) {
  EXPECT_EQ(joinQuery("/a?x=1", "y=2"), "/a?x=1&y=2");
  EXPECT_EQ(joinQuery("/a", "y=2"), "/a?y=2");
  // An empty query leaves the path untouched, with no "?" added.
  EXPECT_EQ(joinQuery("/a", ""), "/a");
}

}  // namespace
}  // namespace mirabo::net
