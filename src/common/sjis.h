#pragma once
// Shift-JIS (CP932) byte helpers. Every text inside the program is a
// std::string of CP932 bytes; a lead byte and its trail byte are never split.

#include <cstddef>
#include <string>
#include <string_view>

namespace mirabo {

// True for a CP932 lead byte (0x81-0x9F, 0xE0-0xFC).
constexpr bool isLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool isLeadByte(char c) { return isLeadByte(static_cast<unsigned char>(c)); }

// Length in bytes of the character starting at s[i]: 2 for a lead byte with
// a byte after it, else 1 (a lone lead byte at the end counts as one).
inline std::size_t charLen(std::string_view s, std::size_t i) {
  return (isLeadByte(s[i]) && i + 1 < s.size()) ? 2 : 1;
}

// Index of the character after the one at i (never past s.size()).
inline std::size_t nextChar(std::string_view s, std::size_t i) { return i + charLen(s, i); }

// True when byte index i is the trail byte of a double-byte character.
bool isTrailAt(std::string_view s, std::size_t i);

// Number of characters (a double-byte character counts once).
std::size_t charCount(std::string_view s);

// ASCII-only case folding: CP932 double-byte characters are left alone.
std::string asciiUpper(std::string_view s);
std::string asciiLower(std::string_view s);

// Case-insensitive (ASCII letters) byte search that never matches from a
// trail byte; returns npos when not found.
std::size_t findNoCase(std::string_view hay, std::string_view needle, std::size_t from = 0);
// findNoCase from `from`, which must be a character boundary (see
// boundaryAfter for the end of an earlier match). Runs in time linear in
// the searched part, so a loop over every match stays linear overall.
std::size_t findNoCaseFrom(std::string_view hay, std::string_view needle, std::size_t from);
// The first character boundary at or after `p`, walking from `boundary`
// (a boundary not after p): where to search on after a match that began
// at `boundary` and may end inside a double-byte character.
inline std::size_t boundaryAfter(std::string_view s, std::size_t boundary, std::size_t p) {
  while (boundary < p) boundary = nextChar(s, boundary);
  return boundary;
}
// Case-sensitive search that never matches from a trail byte.
std::size_t findSjis(std::string_view hay, std::string_view needle, std::size_t from = 0);

bool equalsNoCase(std::string_view a, std::string_view b);

// Case-sensitive search from `from`, which must be a character boundary
// (the start of the text or the end of an earlier match). Runs in time
// linear in the searched part, so repeated searches along a text stay
// linear overall.
std::size_t findSjisFrom(std::string_view hay, std::string_view needle, std::size_t from);

// True when position p (>= from) is a character boundary, given that
// `from` is one.
bool isBoundaryFrom(std::string_view s, std::size_t from, std::size_t p);

// The text without leading and trailing blanks and control characters
// (bytes up to 0x20).
std::string_view trimBlanks(std::string_view s);

}  // namespace mirabo
