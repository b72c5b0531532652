#include "common/sjis.h"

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
template <bool NoCase>
std::size_t findImpl(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
  std::size_t i = 0;
  while (i < from && i < hay.size()) i = nextChar(hay, i);
  for (; i + needle.size() <= hay.size(); i = nextChar(hay, i)) {
    if (NoCase ? equalsNoCase(hay.substr(i, needle.size()), needle)
               : hay.substr(i, needle.size()) == needle)
      return i;
  }
  return std::string_view::npos;
}
}  // namespace

std::string asciiUpper(std::string_view s) { return mapSingles(s, upperAscii); }
std::string asciiLower(std::string_view s) { return mapSingles(s, lowerAscii); }

std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from) {
  return findImpl<true>(hay, needle, from);
}
std::size_t findSjis(std::string_view hay, std::string_view needle, std::size_t from) {
  return findImpl<false>(hay, needle, from);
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

}  // namespace mirabo
