// Broadcast marks in UTF-8 pages: the squared and bracketed characters of
// U+1F100..U+1F2FF become their text in brackets, so titles stay readable
// in Shift-JIS and keywords such as "[新]" match.

#include <gtest/gtest.h>

#include "common/jtext.h"
#include "net/arib_marks.h"
#include "net/page_convert.h"

namespace mirabo::net {
namespace {

TEST(AribMarks, PagesCarryTheMarksAsBracketedText) {
  struct Case {
    const char* page;  // UTF-8
    const char* text;  // expected, as UTF-8 before the conversion to CP932
  } cases[] = {
      {"🈟ドラマ「港の灯」🈑🈓", "[新]ドラマ「港の灯」[字][デ]"},
      {"映画🈞 🈠 🈡 🈔 🈖 🈐", "映画[再] [初] [終] [二] [解] [手]"},
      {"🅊 🅋 🅌 🅍 🅎 🅏", "[HV] [MV] [SD] [SS] [PPV] [WC]"},
      {"🄐🄿🅂🅆🄫🄬", "(A)[P][S][W](C)(R)"},
      {"野球🉀🉇🉈", "野球〔本〕〔勝〕〔敗〕"},
      {"🈀 🈁 🈂", "[ほか] [ココ] [サ]"},
      {"🆕 🆓 🆗 🆙 🆚 🅰", "[NEW] [FREE] [OK] [UP!] [VS] [A]"},
      {"🉐🉑", "(得)(可)"},
      // Presentation selectors after a mark add nothing; other characters
      // outside CP932 stay "?".
      {"🈚\xEF\xB8\x8F料 😀", "[無]料 ?"},
  };
  for (const Case& c : cases) {
    const ConvertedPage page = convertPage(std::string(c.page), "text/html; charset=UTF-8");
    EXPECT_EQ(page.text, sj(c.text)) << c.page;
  }
}

TEST(AribMarks, EveryMarkIsBracketedAndOutsideTheBlockNothingIs) {
  int marks = 0;
  for (char32_t cp = kFirstAribMark; cp <= kLastAribMark; ++cp) {
    const std::string_view t = aribMarkText(cp);
    if (t.empty()) continue;
    ++marks;
    EXPECT_LE(t.size(), 12u) << std::hex << static_cast<unsigned>(cp);
  }
  EXPECT_GE(marks, 200);  // letters, squared words and the 44 squared ideographs
  EXPECT_TRUE(aribMarkText(kFirstAribMark - 1).empty());
  EXPECT_TRUE(aribMarkText(kLastAribMark + 1).empty());
  EXPECT_TRUE(aribMarkText(0x1F12F).empty());  // copyleft: no text of its own
}

// A page of nothing but marks grows in conversion: the room is made.
TEST(AribMarks, LongerTextThanThePageIsMadeRoomFor) {
  std::string page, expected;
  for (int i = 0; i < 2000; ++i) {
    page += "🉀🆒";  // 8 bytes become "〔本〕[COOL]": 12
    expected += "〔本〕[COOL]";
  }
  EXPECT_EQ(convertPage(page, "charset=utf-8").text, sj(expected));
}

}  // namespace
}  // namespace mirabo::net
