#pragma once
// Lenient number reading used by the store's files: an optional "-" and the
// decimal digits that follow it; anything else ends the number, and no
// digits give 0. Values too large for 64 bits saturate.

#include <cstdint>
#include <string_view>

namespace mirabo {

inline std::int64_t readLeadingInt(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::uint64_t value = 0;
  constexpr std::uint64_t kLimit = 9223372036854775807ull;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
  }
  const auto v = static_cast<std::int64_t>(value);
  return negative ? -v : v;
}

}  // namespace mirabo
