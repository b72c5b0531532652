#include "script/runtime/text/format.h"

#include <gtest/gtest.h>

#include "common/jtext.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {
namespace {

TValue str(const char* s) { return TValue::string(s); }
TValue num(std::int32_t n) { return TValue::integer(n); }

TEST(FormatValues, Conversions) {
  struct Case {
    const char* format;
    std::vector<TValue> values;
    const char* expected;
  };
  const Case cases[] = {
      {"%-5s|%05d", {str("ab"), num(42)}, "ab   |00042"},
      {"%5s|%-4d|%3d", {str("ab"), num(7), num(12345)}, "   ab|7   |12345"},
      {"%05d", {num(-42)}, "-0042"},
      {"%05s", {str("ab")}, "   ab"},      // zeros only for %d
      {"%-05d|", {num(3)}, "3    |"},     // left alignment wins
      {"%d%%", {str(" 12 ")}, "12%"},     // a string converted like the machine
      {"%s", {num(-7)}, "-7"},
      {"a%xb%3qc", {num(1)}, "abc"},      // other letters give nothing, take no value
      {"%s-%s", {str("x")}, "x-"},        // no value left: empty
      {"%3d|", {}, "   |"},
      {"50%", {}, "50"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatValues(c.format, c.values), c.expected) << c.format;
}

TEST(FormatValues, DoubleByteTextCopiedWhole) {
  EXPECT_EQ(formatValues(sj("%s時%2d分"), {TValue::string(sj("午後")), TValue::integer(5)}),
            sj("午後時 5分"));
}

TEST(FormatValues, LoneMinusFailsLikeTheMachine) {
  EXPECT_THROW(formatValues("%d", {TValue::string("-")}), ScriptError);
}

}  // namespace
}  // namespace mirabo::script
