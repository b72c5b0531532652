/*
 * Checks text helpers on Shift-JIS strings: 1-based positions and counts for cutting and deleting,
 * searching, replacing, trimming, zero padding, a fixed hash, simple character tests and strConv's
 * mode bits. Several cases put an ASCII-looking trail byte after a lead byte to show that searches
 * step over whole characters.
 */
#include "script/runtime/text/text_ops.h"

#include <gtest/gtest.h>

#include "common/jtext.h"
#include "script/runtime/text/strconv.h"

namespace mirabo::script {
namespace {

TEST(TextOps, SubTextAndDeletePositions) {
  struct Case {
    std::int32_t pos, count;
    const char* sub;
    const char* deleted;
  };
  // Positions start at 1, and counts running past the end are clipped ("ef"). Position 0 cuts like
  // 1, but deleting at 0 leaves the text whole. A zero or negative count cuts nothing and deletes
  // nothing.
  const Case cases[] = {
      {1, 3, "abc", "def"}, {3, 2, "cd", "abef"}, {5, 9, "ef", "abcd"},
      {7, 1, "", "abcdef"},  // beyond the end
      {0, 2, "ab", "abcdef"}, {2, 0, "", "abcdef"}, {2, -1, "", "abcdef"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(subText("abcdef", c.pos, c.count), c.sub) << c.pos << "," << c.count;
    EXPECT_EQ(deleteText("abcdef", c.pos, c.count), c.deleted) << c.pos << "," << c.count;
  }
}

TEST(TextOps, TextPosIsDoubleByteSafe) {
  // The result is the 1-based byte offset of the first match, and 0 means none or an empty needle.
  EXPECT_EQ(textPos("cd", "abcdcd"), 3);
  EXPECT_EQ(textPos("CD", "abcd"), 0);  // case-sensitive
  EXPECT_EQ(textPos("", "abc"), 0);
  // Two double-byte characters take bytes 1 to 4, so "表" starts at byte 5.
  EXPECT_EQ(textPos(sj("表"), sj("番組表")), 5);
  // "ア" is 0x83 0x41: its trail byte is no "A".
  EXPECT_EQ(textPos("A", sj("アA")), 3);
}

TEST(TextOps, ReplaceFirstOrAllIgnoringCase) {
  // Both calls ignore case, so "B" matches "b". The last argument chooses all matches (true) or
  // only the first (false).
  EXPECT_EQ(replaceText("a-B-b-c", "b", "x", false), "a-x-b-c");
  EXPECT_EQ(replaceText("a-B-b-c", "b", "x", true), "a-x-x-c");
  EXPECT_EQ(replaceText("aaa", "a", "aa", true), "aaaaaa");  // no rescanning of inserted text
  // An empty search text replaces nothing.
  EXPECT_EQ(replaceText("abc", "", "x", true), "abc");
  EXPECT_EQ(replaceText(sj("アa"), "A", "z", true), sj("アz"));
  EXPECT_EQ(replaceText(sj("ＮＨＫ総合"), sj("総合"), "G", true), sj("ＮＨＫG"));
  // A match may end inside "ア" (0x83 0x41); the search goes on from the
  // next character, and the trail byte is kept.
  EXPECT_EQ(replaceText("x\x83" "Ax\x83" "A", "x\x83", "-", true), "-A-A");
  // The "A" inside "ア" is a trail byte and is skipped, so only the standalone "A" is replaced.
  EXPECT_EQ(replaceText("x\x83" "AA", "A", "-", true), "x\x83" "A-");
}

TEST(TextOps, TrimTakesIdeographicSpaces) {
  // Trimming strips CR, LF, tab, blank and ideographic space from both ends, and text made only of
  // them becomes empty.
  EXPECT_EQ(trimText(sj("\r\n\t 　番組　 \r\n")), sj("番組"));
  EXPECT_EQ(trimText(sj("　")), "");
  // "\x81\x81" + "@" ends in the bytes 0x81 0x40 without being a space.
  const std::string notSpace = std::string("\x81\x81", 2) + "@";
  // Only the trailing blank goes, because 0x81 0x81 is one character and the "@" after it is
  // single-byte.
  EXPECT_EQ(trimText(notSpace + " "), notSpace);
}

TEST(TextOps, IntToPadded) {
  // Zeros pad to the width and wider numbers are kept whole. The minus sign counts toward the
  // width, so -5 at width 3 is "-05".
  EXPECT_EQ(intToPadded(5, 3), "005");
  EXPECT_EQ(intToPadded(12345, 3), "12345");
  EXPECT_EQ(intToPadded(7, 0), "7");
  EXPECT_EQ(intToPadded(-5, 3), "-05");
}

TEST(TextOps, HashOfKnownInputs) {
  // These values are pinned so that any change to the hash shows up here.
  EXPECT_EQ(textHash(""), 0);
  EXPECT_EQ(textHash("a"), 1552);
  EXPECT_EQ(textHash("ab"), 2560);
  EXPECT_EQ(textHash("http://tv.example.jp/listing?date=20061205&area=13"), -2048434224);
  std::string hundred;
  for (int i = 0; i < 10; ++i) hundred += "0123456789";
  EXPECT_EQ(textHash(hundred), 1864091632);  // past 59 bits: the rotation wraps
  EXPECT_EQ(textHash(sj("番組表")), 113184);
}

TEST(TextOps, DigitAndDoubleByteTests) {
  // Empty text counts as digits, and a minus is allowed only as the first character. A leading
  // blank fails.
  EXPECT_TRUE(isDigitText(""));
  EXPECT_TRUE(isDigitText("-12"));
  EXPECT_FALSE(isDigitText("1-2"));
  EXPECT_FALSE(isDigitText(" 1"));
  EXPECT_TRUE(hasDoubleByte(sj("aあ")));
  // Half-width katakana are single bytes, so they count as no double-byte text.
  EXPECT_FALSE(hasDoubleByte(sj("abｱ")));  // single-byte katakana
}

TEST(StrConv, ModeBits) {
  struct Case {
    std::int32_t mode;
    const char* in;
    const char* out;
  };
  // Case changes reach full-width letters but not kana, and width changes turn voiced kana into
  // base plus mark, or back. Combined bits convert the script and the width in one call.
  const Case cases[] = {
      {kConvUpper, "abcｱ", "ABCｱ"},
      {kConvLower, "ABＣ", "abｃ"},
      {kConvWide, "Ab1ｱｶﾞ", "Ａｂ１アガ"},
      {kConvNarrow, "Ａｂ１アガ", "Ab1ｱｶﾞ"},
      {kConvKatakana, "ひらがなカナ", "ヒラガナカナ"},
      {kConvHiragana, "カタカナ", "かたかな"},
      {kConvNarrow | kConvKatakana, "ばす", "ﾊﾞｽ"},
      {kConvWide | kConvHiragana, "ﾊﾞｽ", "ばす"},
      {0, "abc", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(strConv(sj(c.in), c.mode), sj(c.out)) << c.mode;
}

}  // namespace
}  // namespace mirabo::script
