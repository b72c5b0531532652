#include <gtest/gtest.h>

#include "common/collate.h"
#include "common/encoding.h"
#include "common/encoding_checked.h"
#include "common/jtext.h"
#include "common/sjis.h"

namespace mirabo {
namespace {

TEST(Sjis, LeadBytesAndStepping) {
  // "ソ" is 0x83 0x5C: its trail byte is a backslash.
  const std::string so = sj("ソ");
  ASSERT_EQ(so, std::string("\x83\x5C"));
  const std::string text = "a" + so + "b";
  EXPECT_EQ(charLen(text, 1), 2u);
  EXPECT_EQ(nextChar(text, 1), 3u);
  EXPECT_TRUE(isTrailAt(text, 2));
  EXPECT_FALSE(isTrailAt(text, 3));
  EXPECT_EQ(charCount(text), 3u);
  // A lone lead byte at the end counts as one character.
  EXPECT_EQ(charCount(std::string("a\x83")), 2u);
  // Searching for "\" never matches the trail byte.
  EXPECT_EQ(findSjis(text, "\\"), std::string::npos);
  EXPECT_EQ(findNoCase("xxABc", "abc"), 2u);
}

TEST(Sjis, CaseFoldingLeavesDoubleByteCharactersAlone) {
  const std::string a = sj("ア");  // 0x83 0x41: trail byte looks like "A"
  EXPECT_EQ(asciiLower("X" + a), "x" + a);
  EXPECT_FALSE(equalsNoCase(a, std::string("\x83\x61")));
  EXPECT_TRUE(equalsNoCase("AbC" + a, "aBc" + a));
}

TEST(Encoding, RoundTripsAndEdges) {
  const std::string utf8 = "番組表 ｱｲｳ ①～";
  const std::string s = utf8ToSjis(utf8);
  EXPECT_EQ(sjisToUtf8(s), utf8);
  EXPECT_EQ(sjisToUtf16(s), u"番組表 ｱｲｳ ①～");
  EXPECT_EQ(utf16ToSjis(u"番組表 ｱｲｳ ①～"), s);
  EXPECT_EQ(sjisToUtf8("\\"), "\\");  // 0x5C stays a backslash
  EXPECT_EQ(utf8ToSjis("😀"), "?");    // not in CP932
  EXPECT_EQ(convertToSjis(convertFromSjis(sj("番組表 ｱｲｳ"), "EUC-JP"), "EUC-JP"), sj("番組表 ｱｲｳ"));
  // "\" becomes "/" only outside double-byte characters.
  EXPECT_EQ(sjisPathToUtf8(sj("dir\\ソフト.pss")), "dir/ソフト.pss");
}

// CP932 to UTF-8 goes through a table for the common characters and
// through the converter for the rest; both ways must give the converter's
// text for every byte, every pair and the broken forms around them.
TEST(Encoding, Cp932ToUtf8AgreesWithTheConverterEverywhere) {
  auto converter = [](const std::string& s) { return convertFromSjis(s, "UTF-8"); };
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    ASSERT_EQ(sjisToUtf8(one), converter(one)) << "byte " << b;
    ASSERT_EQ(sjisToUtf8("ab" + one + "c"), converter("ab" + one + "c")) << "byte " << b;
  }
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(sjisToUtf8(pair), converter(pair)) << "pair " << lead << " " << trail;
    }
  }
  const std::string mixed[] = {
      sj("番組表 ｱｲｳ ①～ ソ\\表"), std::string("plain ASCII, long enough for whole words"),
      sj("末尾") + "\x83", std::string("nul\0inside", 11), sj("全角") + "\x85\x40" + sj("後"),
      std::string("\xFD\xFE\xFF\x80\xA0"), std::string()};
  for (const std::string& s : mixed) EXPECT_EQ(sjisToUtf8(s), converter(s)) << s;
}

TEST(Encoding, CheckedConversionNamesWhatCp932Lacks) {
  // Each missing character once, in order; the plain conversion is unchanged.
  const CheckedSjis bad = utf16ToSjisChecked(u"a😀番¥😀\u00e9");
  EXPECT_FALSE(bad.exact());
  EXPECT_EQ(bad.unconvertible, U"😀¥é");
  EXPECT_EQ(bad.sjis, utf16ToSjis(u"a😀番¥😀\u00e9"));
  const CheckedSjis lone = utf16ToSjisChecked(std::u16string(1, u'\xD800'));
  EXPECT_EQ(lone.unconvertible, std::u32string(1, U'\xD800'));
  const CheckedSjis good = utf16ToSjisChecked(u"番組表 ｱｲｳ ①～?\r\n");
  EXPECT_TRUE(good.exact());
  EXPECT_EQ(good.sjis, sj("番組表 ｱｲｳ ①～?\r\n"));
  // The converter goes back to substituting silently afterwards.
  EXPECT_EQ(utf16ToSjis(u"😀"), "?");
}

TEST(Collate, JapaneseOrderAndCase) {
  EXPECT_LT(compareLocale(sj("あ"), sj("い")), 0);
  EXPECT_LT(compareLocale("abc", "abd"), 0);
  EXPECT_NE(compareLocale("abc", "ABC"), 0);
  EXPECT_EQ(compareLocaleNoCase("abc", "ABC"), 0);
  EXPECT_EQ(compareLocale("x", "x"), 0);
  EXPECT_LT(localeSortKey(sj("あ")), localeSortKey(sj("い")));
  EXPECT_EQ(localeSortKeyNoCase("abc"), localeSortKeyNoCase("ABC"));
}

TEST(Collate, IgnoringCaseKeepsWidthAndKanaType) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"nhk", "NHK", true},       {"ｎｈｋ", "ＮＨＫ", true},  {"NHK", "ＮＨＫ", false},
      {"ア", "ｱ", false},         {"あ", "ア", false},         {"ガ", "ｶﾞ", false},
      {"テレビ", "テレビ", true}, {"abc", "abd", false},
  };
  for (const Case& c : cases) {
    const std::string a = sj(c.a), b = sj(c.b);
    const int r = compareLocaleNoCase(a, b);
    EXPECT_EQ(r == 0, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(-compareLocaleNoCase(b, a), r) << c.a << " / " << c.b;
    // The sort keys order exactly as the comparison does.
    const int byKey = localeSortKeyNoCase(a) < localeSortKeyNoCase(b) ? -1 : localeSortKeyNoCase(a) == localeSortKeyNoCase(b) ? 0 : 1;
    EXPECT_EQ(byKey, r) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace mirabo
