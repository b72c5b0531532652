// What the script editor needs without a window: compile-error offsets as
// editor places, and the value dialog's text.

#include <gtest/gtest.h>

#include "app/core/script_places.h"
#include "app/core/value_text.h"
#include "common/jtext.h"

namespace mirabo::app {
namespace {

TEST(ScriptPlaces, ByteOffsetsBecomeLinesAndCharacters) {
  // Line 0 holds a Japanese comment: its 13 bytes are 8 characters.
  const std::string text = sj("// 日本語です\r\nx := (1;\r\n\r\ny\nz\rw");
  const std::size_t semicolon = text.find(';');
  struct Case {
    std::size_t offset;
    int line, column;
  };
  const Case cases[] = {
      {0, 0, 0},
      {5, 0, 4},                // after "// " and one double-byte character
      {6, 0, 4},                // inside a double-byte character: its start
      {13, 0, 8},               // the CR ends line 0
      {14, 0, 8},               // between CR and LF too
      {15, 1, 0},
      {semicolon, 1, 7},
      {semicolon + 3, 2, 0},    // the empty line
      {semicolon + 5, 3, 0},    // "y" after CR LF CR LF
      {semicolon + 7, 4, 0},    // "z" after a bare LF
      {semicolon + 9, 5, 0},    // "w" after a bare CR
      {text.size() + 40, 5, 1}, // past the end: the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    const LinePlace p = placeOfOffset(text, c.offset);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.column, c.column);
  }
}

TEST(ValueText, StringsShowBothEncodingsAndNumbersTheirDigits) {
  EXPECT_EQ(valueDialogText(script::TValue::string("ab")), "ab\r\nYWI=\r\nYWJ=\r\nab");
  EXPECT_EQ(valueDialogText(script::TValue::string("")), "\r\n\r\n\r\n");
  EXPECT_EQ(valueDialogText(script::TValue::integer(-42)), "-42");
}

}  // namespace
}  // namespace mirabo::app
