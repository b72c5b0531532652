#pragma once
// Tables for turning other Japanese encodings into CP932 without a round
// trip through UTF-16: every BMP code point to its CP932 bytes, and every
// JIS X 0212 character (EUC-JP's 0x8F plane) to CP932 where it exists.
// Both are built once from ICU's "windows-31j" and "EUC-JP" converters.

#include <cstdint>

namespace mirabo::net {

// CP932 code for a BMP code point: 0 when CP932 lacks it, a value below
// 0x100 for a single byte, else lead byte * 256 + trail byte. U+0000 maps
// to 0 as well; callers handle NUL themselves.
std::uint16_t cp932FromUnicode(char32_t cp);
// The whole table behind cp932FromUnicode: 0x10000 entries.
const std::uint16_t* cp932UnicodeTable();

// CP932 code for a JIS X 0212 character given by its two EUC bytes (0xA1 to
// 0xFE each, after the 0x8F prefix); 0 when CP932 lacks it.
std::uint16_t cp932FromJisX0212(unsigned char b1, unsigned char b2);

}  // namespace mirabo::net
