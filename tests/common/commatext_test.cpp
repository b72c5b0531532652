#include "common/commatext.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "common/jtext.h"
#include "common/sjis.h"

namespace mirabo {
namespace {

using List = std::vector<std::string>;

TEST(CommaText, Writing) {
  struct Case {
    List items;
    std::string line;
  };
  const Case cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", "b"}, "a,b"},
      {{"a", "", "c", ""}, "a,,c,"},
      {{"a b"}, "\"a b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"a,b", "c"}, "\"a,b\",c"},
      {{"tab\t", "\x01"}, "\"tab\t\",\"\x01\""},
      {{std::string("nul\0x", 5)}, std::string("\"nul\0x\"", 7)},
      {{sj("ソ表"), "x"}, sj("ソ表") + ",x"},  // trail byte 0x5C needs no quotes
      // A lone lead byte at the end is quoted, or the comma would read as
      // its trail byte; a whole double-byte character at the end is not.
      {{"a\x96", "b"}, "\"a\x96\",b"},
      {{sj("ア") + "\x96", "b"}, "\"" + sj("ア") + "\x96\",b"},
      {{sj("ソ"), "b"}, sj("ソ") + ",b"},
      // A comma or blank taken as a trail byte still needs quotes.
      {{"\x83,"}, "\"\x83,\""},
      {{"\x83 x"}, "\"\x83 x\""},
  };
  for (const Case& c : cases) EXPECT_EQ(toCommaText(c.items), c.line) << c.line;
}

TEST(CommaText, Reading) {
  struct Case {
    std::string line;
    List items;
  };
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"\"\"", {""}},
      {"a,b", {"a", "b"}},
      {"a b", {"a", "b"}},  // a bare blank separates too
      {"  a ,  b  ", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},  // a comma at the very end gives no item
      {"a,,", {"a", ""}},
      {"\"x \"\"y\"\" z\",w", {"x \"y\" z", "w"}},
      {"\"a,b\"", {"a,b"}},
      {"\"unclosed, to the end", {"unclosed, to the end"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"\r\n x,\ty", {"x", "y"}},
      {"\"line\r\nbreak\",z", {"line\r\nbreak", "z"}},
      {std::string("a\0b,c", 5), {"a"}},  // NUL ends the text
      {sj("番組,ソ"), {sj("番組"), sj("ソ")}},
      {"\x83", {"\x83"}},  // a lone lead byte at the end
  };
  for (const Case& c : cases) EXPECT_EQ(fromCommaText(c.line), c.items) << c.line;
}

TEST(CommaText, SplitReusesTheCallersVector) {
  List items = {"old", "old", "old", "old"};
  splitCommaText("a,b", items);
  EXPECT_EQ(items, (List{"a", "b"}));
  splitCommaText("x,y,z", items);
  EXPECT_EQ(items, (List{"x", "y", "z"}));
}

std::string randomText(std::mt19937& rng) {
  static const std::string pieces[] = {"a", "Z", " ", ",", "\"", "\t", "\r\n", "\\",
                                       "\x01", sj("ソ"), sj("表"), sj("＃"), "#12"};
  std::string s;
  const int n = static_cast<int>(rng() % 6);
  for (int i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
  return s;
}

TEST(CommaText, ItemsEndingInALoneLeadByteReadBack) {
  for (const List& items : {List{"\x96", "0", "x"}, List{"a\x81", "b"}, List{"\x96\x96\x96", "c"}})
    EXPECT_EQ(fromCommaText(toCommaText(items)), items) << toCommaText(items);
}

TEST(CommaText, RoundTripsListsWhoseLastItemIsNotEmpty) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    List items(1 + rng() % 5);
    for (auto& item : items) item = randomText(rng);
    if (items.back().empty() && items.size() > 1) items.back() = "end";
    EXPECT_EQ(fromCommaText(toCommaText(items)), items) << toCommaText(items);
  }
}

TEST(EscapedText, Escaping) {
  struct Case {
    std::string text, escaped;
  };
  const Case cases[] = {
      {"", ""},
      {"a b", "a\\sb"},
      {"x,y\"z", "x\\cy\\qz"},
      {"1\r\n2\n3", "1\\n2\\n3"},
      {"\t", "\\t"},
      {"C:\\dir", "C:\\\\dir"},
      {std::string("ab\0cd", 5), "ab"},  // a NUL ends the text
      {sj("ソ"), sj("ソ")},              // the trail byte 0x5C is not escaped
      {"\x83", "\x83"},
      // Runs of double-byte text between the escapes; a lead byte takes
      // the next byte whatever it is, except the NUL that ends the text.
      {sj("番組 表,") + "\\", sj("番組") + "\\s" + sj("表") + "\\c\\\\"},
      {"\x83,", "\x83,"},
      {std::string("a\x83\0b", 4), "a\x83"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeText(c.text), c.escaped) << c.text;
}

// Every text of up to two bytes, then random texts rich in the bytes that
// matter to the writers: lead bytes, trail bytes that are escape or quote
// bytes, control bytes, NUL.
void forEachTrickyText(const std::function<void(const std::string&)>& visit) {
  visit("");
  for (int a = 0; a < 256; ++a) {
    visit(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) visit({static_cast<char>(a), static_cast<char>(b)});
  }
  const std::string bytes = std::string("\x81\x9F\xE0\xFC\x80\xA0\xDF\xFD\xFF\x40\x5C\x7F a,\"\t\n\r\\\x01\x1F") +
                            std::string(1, '\0') + sj("ソ表番組");
  // Plain texts of every length past the scanners' widths with one byte
  // that matters at each place, or a lead byte at the end.
  for (std::size_t n = 1; n <= 40; ++n)
    for (std::size_t at = 0; at < n; ++at)
      for (char stop : {',', '\\', '"', ' ', '\x01', '\x81'}) {
        std::string text(n, 'a');
        text[at] = stop;
        visit(text);
      }
  std::mt19937 rng(5);
  for (int round = 0; round < 50000; ++round) {
    std::string text(rng() % 40, ' ');
    for (char& c : text) c = bytes[rng() % bytes.size()];
    visit(text);
  }
}

// The quoting rule as first written, character by character: a byte
// 0x00-0x20, a quote or a comma anywhere, or a lone lead byte at the end.
bool needsQuotesByCharacters(std::string_view item) {
  auto quoted = [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == ','; };
  for (std::size_t i = 0; i < item.size(); ++i) {
    if (quoted(item[i])) return true;
    if (!isLeadByte(item[i])) continue;
    if (++i == item.size() || quoted(item[i])) return true;
  }
  return false;
}

TEST(CommaText, ItemsAreQuotedExactlyWhenTheRuleSays) {
  forEachTrickyText([](const std::string& item) {
    ASSERT_EQ(commaItemNeedsQuotes(item), needsQuotesByCharacters(item)) << testing::PrintToString(item);
  });
}

// Plain texts are written unchanged; of the others, only those with a
// trail byte 0x5C may be too.
TEST(EscapedText, PlainTextsAreWrittenUnchanged) {
  forEachTrickyText([](const std::string& text) {
    std::string line;
    appendEscapedCommaItem(line, text);
    if (escapedCommaItemIsPlain(text))
      ASSERT_EQ(line, text);
    else if (line == text)
      ASSERT_NE(text.find('\\'), std::string::npos) << testing::PrintToString(text);
  });
}

// The one-pass writer against the two steps it stands for.
TEST(EscapedText, EscapedCommaItemIsTheEscapedTextAsAnItem) {
  forEachTrickyText([](const std::string& text) {
    std::string expected = "x,", line = "x,";
    appendCommaItem(expected, escapeText(text));
    appendEscapedCommaItem(line, text);
    ASSERT_EQ(line, expected) << testing::PrintToString(text);
  });
}

TEST(EscapedText, Unescaping) {
  struct Case {
    std::string escaped, text;
  };
  const Case cases[] = {
      {"a\\sb", "a b"},
      {"\\c\\q\\t", ",\"\t"},
      {"1\\n2", "1\r\n2"},
      {"\\\\", "\\"},
      {"\\\\s", "\\s"},  // the byte after a backslash is not examined further
      {"\\x", "x"},
      {"abc\\", "abc"},  // a backslash at the very end is dropped
      {sj("ソ") + "\\s", sj("ソ") + " "},
  };
  for (const Case& c : cases) EXPECT_EQ(unescapeText(c.escaped), c.text) << c.escaped;
}

TEST(EscapedText, EscapedTextHasNoSeparatorsAndReadsBack) {
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text = randomText(rng);
    const std::string escaped = escapeText(text);
    EXPECT_EQ(escaped.find_first_of(" ,\"\t\r\n"), std::string::npos) << escaped;
    EXPECT_EQ(fromCommaText(toCommaText({escaped, "x"})), (List{escaped, "x"})) << escaped;
    std::string expected;
    for (std::size_t i = 0; i < text.size(); ++i)  // CR goes, LF comes back as CR LF
      if (text[i] == '\n') expected += "\r\n";
      else if (text[i] != '\r') expected += text[i];
    EXPECT_EQ(unescapeText(escaped), expected);
  }
}

}  // namespace
}  // namespace mirabo
