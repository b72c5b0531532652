// TValue: zero test and the conversions between integer and string.

#include <gtest/gtest.h>

#include "common/jtext.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/value.h"

namespace mirabo::script {
namespace {

// Sets the raw Kind byte directly, so kinds other than those the factories make can be tested.
TValue ofKind(std::uint8_t kind, std::int32_t n, std::string text = {}) {
  TValue v;
  v.Kind = kind;
  v.Number = n;
  v.Text = std::move(text);
  return v;
}

TEST(Value, EmptyValueIsIntegerZero) {
  const TValue v;
  EXPECT_EQ(v.Kind, kKindInt);
  EXPECT_EQ(v.Number, 0);
  EXPECT_TRUE(v.Text.empty());
  EXPECT_TRUE(v.isZero());
}

// Kinds 1, 7 and 8 test Number and ignore Text. Kind 3 tests only Text: empty is zero even with
// Number 5, and "0" is not zero. Kind 5 is never zero here.
TEST(Value, ZeroRules) {
  struct Case {
    TValue v;
    bool zero;
  } cases[] = {
      {ofKind(1, 0), true},       {ofKind(7, 0), true},         {ofKind(8, 0), true},
      {ofKind(1, 3), false},      {ofKind(3, 5, ""), true},     {ofKind(3, 0, "0"), false},
      {ofKind(5, 0, ""), false},  {ofKind(1, 0, "text"), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.isZero(), c.zero) << int(c.v.Kind) << " " << c.v.Number << " '" << c.v.Text << "'";
  }
}

// Only an optional minus and digits convert, with whitespace and control bytes around them
// trimmed. The result keeps the low 32 bits: 2^32+1 gives 1, and 2^63-1 gives -1.
TEST(Value, StringToIntegerConversion) {
  struct Case {
    const char* text;
    std::int32_t number;
  } cases[] = {
      {"42", 42},
      {"-17", -17},
      {"  12 \t\r\n", 12},
      {"\x01" "7\x1f", 7},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"12abc", 0},
      {"1 2", 0},
      {"+5", 0},
      {"--5", 0},
      {"0x10", 0},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},        // only the low 32 bits survive
      {"4294967297", 1},
      {"-2147483648", INT32_MIN},
      {"9223372036854775807", -1},      // the largest 64-bit number still converts
  };
  for (const auto& c : cases) {
    TValue v = TValue::string(c.text);
    v.toInt();
    EXPECT_EQ(v.Kind, kKindInt) << c.text;
    EXPECT_EQ(v.Number, c.number) << c.text;
    EXPECT_EQ(v.Text, c.text) << "text is kept";
  }
}

// A lone minus and digit runs beyond 64 bits throw ScriptError, and the message begins with the
// quoted text.
TEST(Value, LoneMinusAndHugeDigitRunsFailWithTheConversionError) {
  for (const char* text : {"-", "  - ", "9223372036854775808", "-99999999999999999999"}) {
    TValue v = TValue::string(text);
    try {
      v.toInt();
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const ScriptError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(sj("は整数ではありません")), std::string::npos) << text;
      EXPECT_EQ(msg.front(), '\'');
    }
  }
}

TEST(Value, ConversionErrorQuotesTheText) {
  TValue v = TValue::string("-");
  EXPECT_THROW(v.toInt(), ScriptError);
  try {
    v.toInt();
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), sj("'-' は整数ではありません"));
  }
}

// Kind 5 is neither integer nor string, so both conversions only relabel Kind and keep Number and
// Text.
TEST(Value, OtherKindsOnlyChangeKind) {
  TValue v = ofKind(5, 9, "xyz");
  v.toInt();
  EXPECT_EQ(v.Kind, kKindInt);
  EXPECT_EQ(v.Number, 9);
  TValue w = ofKind(5, 9, "xyz");
  w.toStr();
  EXPECT_EQ(w.Kind, kKindString);
  EXPECT_EQ(w.Text, "xyz");
}

// Integer kinds render Number in decimal, replacing the old Text.
TEST(Value, IntegerKindsToStringGiveTheDecimalForm) {
  for (std::uint8_t kind : {1, 7, 8}) {
    TValue v = ofKind(kind, -305, "old");
    v.toStr();
    EXPECT_EQ(v.Kind, kKindString);
    EXPECT_EQ(v.Text, "-305");
    EXPECT_EQ(v.Number, -305);
  }
}

TEST(Value, AsText) {
  EXPECT_EQ(TValue::integer(12).asText(), "12");
  EXPECT_EQ(TValue::string("ab").asText(), "ab");
  // asText for kind 7 prints Number, not its stale Text.
  EXPECT_EQ(ofKind(7, -1, "zz").asText(), "-1");
}

}  // namespace
}  // namespace mirabo::script
