#pragma once
// UTF-16 to CP932 for callers that must not lose a character, such as
// saving a file a user typed. The plain conversion (encoding.h) puts "?"
// in their places silently; this one names them.

#include <string>
#include <string_view>

namespace mirabo {

// The CP932 bytes, and every character CP932 cannot hold (each once, in
// order of first appearance; a lone surrogate counts as one). When
// `unconvertible` is not empty, `sjis` holds "?" in their places and
// should not be written anywhere.
struct CheckedSjis {
  std::string sjis;
  std::u32string unconvertible;
  bool exact() const { return unconvertible.empty(); }
};
CheckedSjis utf16ToSjisChecked(std::u16string_view utf16);

}  // namespace mirabo
