#pragma once
// The machine's value: a text form, a kind byte and a 32-bit integer form.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirabo::script {

enum ValueKind : std::uint8_t { kKindInt = 1, kKindString = 3 };

struct TValue {
  std::string Text;
  std::uint8_t Kind = kKindInt;
  std::int32_t Number = 0;

  static TValue integer(std::int32_t n) { return TValue{{}, kKindInt, n}; }
  static TValue string(std::string s) { return TValue{std::move(s), kKindString, 0}; }

  // Kinds 1, 7 and 8 are all integers.
  bool isInt() const { return Kind == 1 || Kind == 7 || Kind == 8; }
  bool isString() const { return Kind == kKindString; }
  // Integer kind with 0, or a string kind with empty text.
  bool isZero() const { return isInt() ? Number == 0 : Kind == kKindString && Text.empty(); }

  // In-place conversions; toInt may throw ScriptError (the conversion error).
  void toInt();
  void toStr();

  // The text as a script sees it: the string, or the decimal number.
  std::string asText() const;
};

// The integer a text converts to (trimmed; "-" and digits, else 0). Throws
// the conversion error for a lone "-" or digits beyond 64 bits.
std::int32_t textToInt(std::string_view text);

}  // namespace mirabo::script
