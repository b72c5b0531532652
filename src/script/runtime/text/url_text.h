#pragma once
// Address texts: the escapes of DECODEURL and ENCODEURL, the address
// encoding used before requests, and URLNUM's numbers out of an address.

#include <cstdint>
#include <string>
#include <string_view>

namespace mirabo::script {

// "%" + two hex digits gives that byte, "+" a blank; all else is copied.
std::string urlDecode(std::string_view text);

// The address encoding. A byte that is "&" "-" "." "/" ":" "=", a digit or
// any byte from "A" up is copied, except that after the first "?" the
// characters "." "/" ":" are escaped too and a blank becomes "+" (before
// it "%20", or "+" for a form value). Escapes use lower-case hex digits.
// `sjis`: a double-byte character is written as two escapes (single-byte
// katakana are bytes from "A" up and stay as they are); otherwise the text
// is in another charset and every byte from 0x80 is escaped.
std::string encodeAddress(std::string_view text, bool formValue = false, bool sjis = true);

// ENCODEURL: the address encoding of the Shift-JIS text, or of the text
// converted first to "UTF-8" or "EUC-JP" when `charset` names one of them
// (any case; other names leave the text in Shift-JIS).
std::string encodeUrl(std::string_view text, std::string_view charset = {});

// URLNUM: the digit runs of the text (full-width digits too) folded as
// base-`base` digits by the "9"s of the template; "-" first keeps only the
// last runs. 32-bit arithmetic, as the machine's integers.
std::int32_t urlNumber(std::string_view text, std::string_view tmpl = "-9999",
                       std::int32_t base = 100);

}  // namespace mirabo::script
