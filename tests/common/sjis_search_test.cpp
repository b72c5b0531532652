#include <gtest/gtest.h>

#include <string>

#include "common/jtext.h"
#include "common/sjis.h"

namespace mirabo {
namespace {

TEST(SjisSearch, FindFromSkipsTrailBytes) {
  // "ソ" is 0x83 0x5C, "表" 0x95 0x5C, "日" 0x93 0xFA: all trail bytes that
  // a plain byte search would match.
  const std::string text = sj("ソ表日") + "\\" + sj("日");
  EXPECT_EQ(findSjisFrom(text, "\\", 0), 6u);
  EXPECT_EQ(findSjisFrom(text, "\xFA", 0), std::string::npos);
  EXPECT_EQ(findSjisFrom(text, sj("日"), 5), 7u);
  EXPECT_EQ(findSjisFrom(text, "", 3), 3u);
  EXPECT_EQ(findSjisFrom(text, "x", 99), std::string::npos);
  // A run of bytes that are all in the lead range pairs up from the start.
  const std::string run = "\x93\xFA\x93\xFA\xFA\x93";
  EXPECT_EQ(findSjisFrom(run, "\xFA\x93", 0), 4u);
  EXPECT_TRUE(isBoundaryFrom(run, 0, 2));
  EXPECT_FALSE(isBoundaryFrom(run, 0, 3));
}

TEST(SjisSearch, TrimBlanksDropsControlsButNotIdeographicSpace) {
  EXPECT_EQ(trimBlanks(" \t\r\nab c\r\n"), "ab c");
  EXPECT_EQ(trimBlanks(sj("　x　")), sj("　x　"));
  EXPECT_EQ(trimBlanks("   "), "");
}

}  // namespace
}  // namespace mirabo
