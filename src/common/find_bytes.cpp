/*
 * Finds a byte string within a longer one. Where SSE2 is available it screens sixteen start
 * positions per step by their first and last bytes. The remaining tail, and builds without SSE2,
 * fall back to string_view::find from the point where the scan stopped.
 */
#include "common/find_bytes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirabo {

std::size_t findBytes(std::string_view hay, std::string_view needle, std::size_t from) {
  constexpr auto npos = std::string_view::npos;
  const std::size_t n = needle.size();
  if (from > hay.size() || hay.size() - from < n) return npos;
  if (n < 2) return hay.find(needle, from);  // memchr already does one byte
  std::size_t i = from;
#if defined(__SSE2__)
  const char* s = hay.data();
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  // Positions i..i+15 start a window when the last of them still fits.
  for (const std::size_t lastStart = hay.size() - n; i <= lastStart && lastStart - i >= 15; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // b is offset by n-1, so lane k compares the byte where a match starting at i+k would end.
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      // The first and last bytes have already matched, so only the n-2 bytes between are compared;
      // the lowest lane is tried first, which keeps the earliest match.
      if (std::memcmp(s + at + 1, needle.data() + 1, n - 2) == 0) return at;
    }
  }
#endif
  return hay.find(needle, i);
}

}  // namespace mirabo
