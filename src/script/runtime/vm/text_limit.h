#pragma once
// The longest text a script value may grow to. A script that keeps
// doubling a text (s := s + s in a loop, or REPLACE of a character by two)
// would otherwise exhaust memory within a few dozen instructions and take
// the whole program down; past the limit the run ends with an error
// instead, like a stack that overflows. 64 MiB is far beyond any page or
// listing a script handles, and keeps the peak of a runaway doubling (old
// text, new text and its spare capacity) near 200 MB.

#include <cstddef>

namespace mirabo::script {

inline constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;

// Ends the run with "文字列が長すぎます" and the sizes.
[[noreturn]] void throwTextTooLong(std::size_t bytes);

// Checks that a text of `have` bytes may grow by `add` more.
inline void checkTextGrowth(std::size_t have, std::size_t add) {
  if (add > kMaxTextBytes - (have < kMaxTextBytes ? have : kMaxTextBytes)) throwTextTooLong(have + add);
}

}  // namespace mirabo::script
