/*
 * Checks that splitLines breaks text at CR LF, LF and CR alike.
 */
#include "common/text_lines.h"

#include <gtest/gtest.h>

namespace mirabo {
namespace {

TEST(TextLines, EveryKindOfLineBreak) {
  using L = std::vector<std::string>;
  EXPECT_EQ(splitLines(""), L{});
  EXPECT_EQ(splitLines("a"), L{"a"});
  EXPECT_EQ(splitLines("a\r\n"), L{"a"});
  EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (L{"a", "b", "c", "d"}));
  EXPECT_EQ(splitLines("\r\n\r\nx"), (L{"", "", "x"}));
  // LF followed by CR is two breaks, so an empty line follows.
  EXPECT_EQ(splitLines("a\n\r"), (L{"a", ""}));
}

}  // namespace
}  // namespace mirabo
