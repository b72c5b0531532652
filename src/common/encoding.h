#pragma once
// Conversion between CP932 (the program's inner text) and the encodings at
// its edges: UTF-8 for the terminal and file names, UTF-16 for widgets, and
// the page encodings. All go through ICU converters.

#include <string>
#include <string_view>

namespace mirabo {

// CP932 <-> UTF-8. Bytes that do not convert become "?" (U+FFFD on decode
// is replaced by "?" too, so the result is always valid).
std::string sjisToUtf8(std::string_view sjis);
std::string utf8ToSjis(std::string_view utf8);

// CP932 <-> UTF-16.
std::u16string sjisToUtf16(std::string_view sjis);
std::string utf16ToSjis(std::u16string_view utf16);

// Any ICU-known charset (e.g. "EUC-JP", "ISO-2022-JP", "UTF-8") to and from
// CP932.
std::string convertToSjis(std::string_view bytes, const char* fromCharset);
std::string convertFromSjis(std::string_view sjis, const char* toCharset);

// A path given by a script (CP932, maybe with "\" separators) as a UTF-8
// path for the operating system. "\" becomes "/" only after the
// conversion, since 0x5C can be the trail byte of a double-byte character.
std::string sjisPathToUtf8(std::string_view sjisPath);

}  // namespace mirabo
