#include "common/sjis.h"

#include "common/find_bytes.h"

#include <cctype>

namespace mirabo {

bool isTrailAt(std::string_view s, std::size_t i) {
  std::size_t p = 0;
  while (p < i) p = nextChar(s, p);
  return p > i;
}

std::size_t charCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i = nextChar(s, i)) ++n;
  return n;
}

namespace {
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

template <typename F>
std::string mapSingles(std::string_view s, F f) {
  std::string out(s);
  for (std::size_t i = 0; i < out.size();) {
    if (isLeadByte(out[i]) && i + 1 < out.size()) {
      i += 2;
    } else {
      out[i] = f(out[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b);

namespace {
// Searches character by character from `i`, which is a character boundary.
template <bool NoCase>
std::size_t findFromBoundary(std::string_view hay, std::string_view needle, std::size_t i) {
  for (; i + needle.size() <= hay.size(); i = nextChar(hay, i)) {
    if (NoCase ? equalsNoCase(hay.substr(i, needle.size()), needle)
               : hay.substr(i, needle.size()) == needle)
      return i;
  }
  return std::string_view::npos;
}

template <bool NoCase>
std::size_t findImpl(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  std::size_t i = 0;
  while (i < from && i < hay.size()) i = nextChar(hay, i);
  return findFromBoundary<NoCase>(hay, needle, i);
}
}  // namespace

std::string asciiUpper(std::string_view s) { return mapSingles(s, upperAscii); }
std::string asciiLower(std::string_view s) { return mapSingles(s, lowerAscii); }

std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
  return findImpl<true>(hay, needle, from);
}
std::size_t findNoCaseFrom(std::string_view hay, std::string_view needle, std::size_t from) {
  if (from > hay.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  return findFromBoundary<true>(hay, needle, from);
}
std::size_t findSjis(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty()) return findImpl<false>(hay, needle, from);
  // Let the library find byte matches, then walk character boundaries up to
  // each one; a match that starts on a trail byte is passed over.
  std::size_t i = 0;
  while (i < from && i < hay.size()) i = nextChar(hay, i);
  for (;;) {
    const std::size_t found = findBytes(hay, needle, i);
    if (found == std::string_view::npos) return found;
    while (i < found) i = nextChar(hay, i);
    if (i == found) return found;
  }
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (isLeadByte(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (upperAscii(a[i]) != upperAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::size_t findSjisFrom(std::string_view hay, std::string_view needle, std::size_t from) {
  if (from > hay.size()) return std::string_view::npos;
  if (needle.empty()) return from;
  // A first byte below 0x40 is never a trail byte, so any hit is a match.
  const bool mayBeTrail = static_cast<unsigned char>(needle[0]) >= 0x40;
  std::size_t known = from;  // latest position known to be a boundary
  for (std::size_t p = findBytes(hay, needle, from); p != std::string_view::npos;
       p = findBytes(hay, needle, p + 1)) {
    if (!mayBeTrail || isBoundaryFrom(hay, known, p)) return p;
    known = p + 1;  // p is a trail byte, so a character starts after it
  }
  return std::string_view::npos;
}

bool isBoundaryFrom(std::string_view s, std::size_t from, std::size_t p) {
  // Bytes in the lead-byte range right before p pair up from the last byte
  // that cannot be a lead byte: an odd run means p is a trail byte.
  std::size_t run = 0;
  while (p > from + run && isLeadByte(s[p - run - 1])) ++run;
  return run % 2 == 0;
}

std::string_view trimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

}  // namespace mirabo
