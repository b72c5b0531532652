#include "script/runtime/vm/value.h"

#include <cstdint>
#include <string_view>

#include "common/jtext.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {

namespace {

// Blanks and control characters are trimmed before reading a number.
constexpr bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isTrimmed(s[b])) ++b;
  while (e > b && isTrimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}

}  // namespace

void throwNotAnInteger(std::string_view text) {
  throw ScriptError(sj("'") + std::string(text) + sj("' は整数ではありません"));
}

std::int32_t textToInt(std::string_view text) {
  const std::string_view t = trimmed(text);
  if (t.empty()) return 0;
  const bool negative = t[0] == '-';
  const std::string_view digits = negative ? t.substr(1) : t;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;  // not a number: reads as 0
  }
  if (digits.empty()) throwNotAnInteger(t);  // a lone "-"
  // Digits beyond what a 64-bit integer holds fail like the lone "-"; of a
  // number that fits, only the low 32 bits survive.
  std::uint64_t v = 0;
  for (char c : digits) {
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    if (v > (static_cast<std::uint64_t>(INT64_MAX) - d) / 10) throwNotAnInteger(t);
    v = v * 10 + d;
  }
  if (negative) v = ~v + 1;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

void TValue::toInt() {
  if (Kind == kKindString) Number = textToInt(Text);
  Kind = kKindInt;
}

void TValue::toStr() {
  if (isInt()) Text = std::to_string(Number);
  Kind = kKindString;
}

std::string TValue::asText() const { return isInt() ? std::to_string(Number) : Text; }

}  // namespace mirabo::script
