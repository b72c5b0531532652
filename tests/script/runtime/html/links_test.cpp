/*
 * Tests how link addresses are made absolute, how attribute values are read from inside a tag, and
 * how links, image and frame sources and HREF values are pulled out of whole pages. One shared
 * page packs the odd link forms together, so the address and text filters run against the same six
 * links. flatten reduces each result to "text|address" for comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/jtext.h"
#include "script/runtime/html/links.h"
#include "script/runtime/html/tag_attrs.h"
#include "script/runtime/text/url_resolve.h"

namespace mirabo::script {
namespace {

struct UrlCase {
  std::string link, base, expected;
};

TEST(AbsoluteUrl, Resolves) {
  const std::string base = "http://tv.example/guide/day/list.html?d=1#top";
  // The base carries a query and a fragment, and relative links resolve against its directory. A
  // javascript: link resolves only its single-quoted argument and gives empty text otherwise. A
  // link with its own scheme comes back unchanged, and an empty base leaves a link as it is.
  const UrlCase cases[] = {
      {"../ch/1.html", base, "http://tv.example/guide/ch/1.html"},
      {"/search", base, "http://tv.example/search"},
      {"./p.html", base, "http://tv.example/guide/day/p.html"},
      {"././../../x", base, "http://tv.example/x"},
      {"../../../../x", base, "http://tv.example/x"},  // never above the host
      {"p.html", "http://tv.example", "http://tv.example/p.html"},
      {"HTTP://Other.example/a", base, "HTTP://Other.example/a"},
      {"mailto:a@b", base, "mailto:a@b"},
      {"news:fj.tv", base, "news:fj.tv"},
      {"file:///c/x", base, "file:///c/x"},
      {"", base, ""},
      {"javascript:wopen('prog/7.html','w')", base, "http://tv.example/guide/day/prog/7.html"},
      {"JavaScript:void(window.open('/p?id=3'))", base, "http://tv.example/p?id=3"},
      {"javascript:history.back()", base, ""},
      {"javascript:wopen(\"x.html\")", base, ""},
      {"?d=2", base, "http://tv.example/guide/day/list.html?d=2"},
      {"#now", base, "http://tv.example/guide/day/list.html#now"},
      {"/s", "https://secure.example/a/b", "https://secure.example/s"},
      {"//cdn.example/i.png", "https://secure.example/a/b", "https://cdn.example/i.png"},
      {"x.html", "", "x.html"},
  };
  for (const UrlCase& c : cases) EXPECT_EQ(absoluteUrl(c.link, c.base), c.expected) << c.link;
  // cutQuery drops everything from the first "?" or "#", whichever comes first.
  EXPECT_EQ(cutQuery("http://h/a?b#c"), "http://h/a");
  EXPECT_EQ(cutQuery("http://h/a#c?b"), "http://h/a");
}

// Names match regardless of case. Values may be bare or in single or double quotes, and spaces
// around "=" are allowed.
TEST(Attributes, ValuesByName) {
  const std::string tag = "a class=HREFX title='say \"hi\"' HREF = \"X.html\" data-src=no src=p.png";
  EXPECT_EQ(attributeValue(tag, "HREF"), "X.html");
  EXPECT_EQ(attributeValue(tag, "TITLE"), "say \"hi\"");
  EXPECT_EQ(attributeValue(tag, "SRC"), "p.png");
  EXPECT_EQ(attributeValue(tag, "CLASS"), "HREFX");
  EXPECT_EQ(attributeValue(tag, "ALT"), "");
  // Names are matched whole and never inside values.
  const std::string meta = "meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\"";
  EXPECT_EQ(attributeValue(meta, "CONTENT"), "text/html; charset=EUC-JP");
  EXPECT_EQ(attributeValue(meta, "TYPE"), "");
  EXPECT_EQ(attributeValue("img alt=\"src=bad\" src=good.png", "SRC"), "good.png");
  EXPECT_EQ(attributeValue("a href=\"open", "HREF"), "");  // unclosed quote
  // Line feeds and tabs separate attributes just as spaces do.
  EXPECT_EQ(attributeValue("input\nvalue=v1\tname=n", "VALUE"), "v1");
  // hasAttribute wants a bare attribute name; a value equal to that name does not count.
  EXPECT_TRUE(hasAttribute("input checked", "CHECKED"));
  EXPECT_FALSE(hasAttribute("input value=checked", "CHECKED"));
}

// Reduces each link to "text|address".
std::vector<std::string> flatten(const std::vector<LinkItem>& items) {
  std::vector<std::string> out;
  for (const LinkItem& i : items) out.push_back(i.text + "|" + i.address);
  return out;
}

// Holds an entity in link text, upper-case tags and quotes, a line break inside text, an AREA in a
// MAP, an anchor with no address, an unclosed link, a ">" in text and an image inside a link.
const std::string kPage =
    "<p>Go <a href=\"ch/1.html\">Channel &amp; One</a>, "
    "<A HREF='/top'>  Top\r\n  page </A>"
    "<map><area href=\"map.html\" alt=m></map>"
    "<a name=anchor>no address</a>"
    "<abbr>x</abbr>"
    "<a href=p1.html>first<a href=p2.html>second</a>"
    "<a href=q.html>x > y</a>"
    "<a href=\"/ch/2.html\"><img src=\"i/2.png\" alt=\"two\">Two</a>";
// Relative links on kPage resolve against the directory "/guide/".
const std::string kBase = "http://tv.example/guide/index.html";

// AREA opens a link that the next "A" tag closes; ABBR also begins with "A"
// but opens nothing without HREF; the tag that closes "first" opens nothing;
// ">" in link text clears what came before it.
TEST(Links, AddressModeListsEveryLink) {
  const auto all = flatten(extractLinks(kPage, kBase, "", LinkFilter::Address));
  ASSERT_EQ(all.size(), 6u) << ::testing::PrintToString(all);
  EXPECT_EQ(all[0], "Channel & One|http://tv.example/guide/ch/1.html");
  // Surrounding whitespace is trimmed and the inner "\r\n  " becomes one space.
  EXPECT_EQ(all[1], "Top page|http://tv.example/top");
  EXPECT_EQ(all[2], "|http://tv.example/guide/map.html");
  EXPECT_EQ(all[3], "first|http://tv.example/guide/p1.html");
  EXPECT_EQ(all[4], "y|http://tv.example/guide/q.html");
  EXPECT_EQ(all[5], "Two|http://tv.example/ch/2.html");
}

TEST(Links, AddressFilterAndTextFilter) {
  // Address mode tests the address when the link opens.
  EXPECT_EQ(flatten(extractLinks(kPage, kBase, "/ch/", LinkFilter::Address)),
            (std::vector<std::string>{"Channel & One|http://tv.example/guide/ch/1.html",
                                      "Two|http://tv.example/ch/2.html"}));
  // Text mode tests the decoded text when it closes.
  EXPECT_EQ(flatten(extractLinks(kPage, kBase, "Top", LinkFilter::Text)),
            (std::vector<std::string>{"Top page|http://tv.example/top"}));
  // firstLinkByText returns only the address of the first link whose text passes the filter, or
  // empty text when none does.
  EXPECT_EQ(firstLinkByText(kPage, kBase, "T"), "http://tv.example/top");
  EXPECT_EQ(firstLinkByText(kPage, kBase, "nothing like it"), "");
}

// The text filter also works on double-byte link text; the base ends in "/", so the link lands in
// that directory.
TEST(Links, DoubleByteLinkText) {
  const std::string page = sj("<a href=\"prog.html\">　ニュース　７</a>");
  const auto items = extractLinks(page, "http://h/d/", sj("ニュース"), LinkFilter::Text);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, sj("　ニュース　７"));  // ideographic spaces are not trimmed
  EXPECT_EQ(items[0].address, "http://h/d/prog.html");
}

TEST(Sources, ImagesAndFrames) {
  const std::string page =
      "<img src=\"a.png\" alt=\"A\"><IMG SRC='/b.gif'><img alt=none>"
      "<frameset><frame src=\"top.html\" name=t><iframe src=no.html></frameset>";
  // An IMG without SRC gives no item, and the alt text becomes the item's text.
  EXPECT_EQ(flatten(extractSources(page, kBase, "", kImageTag)),
            (std::vector<std::string>{"A|http://tv.example/guide/a.png", "|http://tv.example/b.gif"}));
  // With the filter "gif", only the source whose address contains it is kept.
  EXPECT_EQ(flatten(extractSources(page, kBase, "gif", kImageTag)),
            (std::vector<std::string>{"|http://tv.example/b.gif"}));
  // firstSource gives only the resolved address of the first match, or empty text when nothing
  // matches.
  EXPECT_EQ(firstSource(page, kBase, "", kFrameTag), "http://tv.example/guide/top.html");
  EXPECT_EQ(firstSource(page, kBase, "jpg", kImageTag), "");
}

struct HrefCase {
  std::string prefix, page;
  int flag;
  std::string expected;
};

// Flag 0 cuts the prefix's length from the front of the value, while flag 1 keeps the whole value.
// If a value ends up empty, the search goes on to the next " HREF=".
TEST(Href, ValueAfterPrefix) {
  const HrefCase cases[] = {
      // flag 0 with a four-character prefix on a seven-character value
      {"prog", "<a href=\"prog123\">x</a>", 0, "123"},
      {"prog", "<a href=\"prog123\">x</a>", 1, "prog123"},
      {"", "<a HREF=abc.html>x</a>", 0, "abc.html"},
      // a value that ends up empty makes the search go on
      {"abcd", "<a href='abcd'>1</a> <a href=abcdef>2</a>", 0, "ef"},
      {"", "<a href=''> <a href=\"b\">", 1, "b"},
      {"", "<a href='open", 1, ""},  // unclosed quote
      {"", "<a\nhref=x>", 1, ""},  // only " HREF=" counts
      {"", "no links here", 0, ""},
      {sj("番"), sj("<a href=番組>"), 0, sj("組")},
  };
  // Each failure prints the page that caused it.
  for (const HrefCase& c : cases) EXPECT_EQ(hrefValue(c.prefix, c.page, c.flag), c.expected) << c.page;
}

}  // namespace
}  // namespace mirabo::script
