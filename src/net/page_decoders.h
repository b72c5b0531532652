#pragma once
// The byte-level decoders behind page text conversion, each appending CP932
// to `out`. Characters that CP932 lacks become "?".

#include <string>
#include <string_view>

namespace mirabo::net {

// JIS X 0208 row/cell bytes (low seven bits used) to a CP932 pair.
void appendJisPair(std::string& out, unsigned char b1, unsigned char b2);

void decodeEucJp(std::string_view in, std::string& out);
// ISO-2022-JP style escapes; bytes outside escapes are copied, so CP932 text
// without escapes passes unchanged.
void decodeJisEscaped(std::string_view in, std::string& out);
// True when the bytes are well-formed UTF-8 with at least one multi-byte
// sequence.
bool isMultibyteUtf8(std::string_view in);
// Invalid sequences become "?" one byte at a time; broadcast marks
// (U+1F100..U+1F2FF) their bracketed text (net/arib_marks.h).
void decodeUtf8(std::string_view in, std::string& out);
// Decodes `in` when it is well-formed UTF-8 with at least one multi-byte
// character (what isMultibyteUtf8 tests) and returns true; otherwise leaves
// `out` as it was and returns false. One pass instead of test + decode.
bool decodeIfMultibyteUtf8(std::string_view in, std::string& out);

}  // namespace mirabo::net
