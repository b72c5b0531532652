#pragma once
// Base64 as the debugger's value dialog shows it: the standard form
// (RFC 4648 alphabet, "=" padding), a second form whose padding bits come
// from the text itself, and a decoder that reads both.

#include <string>
#include <string_view>

namespace mirabo {

std::string base64Encode(std::string_view bytes);

// The last group is filled up to three bytes with bytes copied from the
// end of the input (cycling when it is shorter) before encoding, and the
// one or two characters those bytes gave are then overwritten with "=".
// It differs from base64Encode at most in the last character before the
// padding.
std::string base64EncodeFilled(std::string_view bytes);

// Decodes either form: padding and any bits beyond the last whole byte are
// ignored, as are characters outside the alphabet (line breaks, blanks).
std::string base64Decode(std::string_view text);

}  // namespace mirabo
