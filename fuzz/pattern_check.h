#pragma once
// One fuzz input for the pattern matcher: the first byte gives the pattern's
// length, the rest is pattern then text. Every answer must lie inside the
// text; the fuzz target and the corpus replay test share this check.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/sjis.h"
#include "script/runtime/pattern/pattern.h"

namespace mirabo::fuzz {

inline void checkPatternInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::size_t patternLen = std::min<std::size_t>(data[0], size - 1);
  const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string_view pattern = all.substr(0, patternLen);
  const std::string_view text = all.substr(patternLen);
  const script::Pattern p(pattern);
  std::size_t middle = 0;  // a character boundary near the middle
  while (middle < text.size() / 2) middle = nextChar(text, middle);
  for (std::size_t from : {std::size_t{0}, middle}) {
    if (const auto m = p.find(text, from)) {
      if (m->start < from || m->start > m->end || m->end > text.size()) std::abort();
      if (isTrailAt(text, m->start) || (m->end < text.size() && isTrailAt(text, m->end)))
        std::abort();
    }
  }
  const std::string got = p.extract(text);
  if (got.size() > text.size()) std::abort();
  (void)p.whole(text);
}

}  // namespace mirabo::fuzz
