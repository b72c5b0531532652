/*
 * Escaping and unescaping of address text, byte by byte. urlDecode undoes "%XX" and "+".
 * encodeAddress walks the bytes with a flag set at the first "?". Each byte becomes two escapes
 * when it opens a double-byte character, "+" or "%20" when it is a blank, itself when copiedAsIs
 * allows, and one escape otherwise. encodeUrl converts the charset before encoding, and urlNumber
 * folds the digit runs of a text by a template.
 */
#include "script/runtime/text/url_text.h"

#include <cstdio>
#include <vector>

#include "common/encoding.h"
#include "common/sjis.h"
#include "script/runtime/text/digit_runs.h"

namespace mirabo::script {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendEscape(std::string& out, unsigned char b) {
  char buf[4];
  // Always "%" and two lower-case hex digits for a byte; the four-byte buffer holds these three
  // and the terminator.
  std::snprintf(buf, sizeof buf, "%%%2.2x", b);
  out += buf;
}

bool copiedAsIs(unsigned char b, bool afterQuery) {
  if (b == '.' || b == '/' || b == ':') return !afterQuery;
  // From "A" up also covers "[", "_", "~" and every byte from 0x80; the caller escapes the high
  // bytes when the text is not Shift-JIS.
  return b == '&' || b == '-' || b == '=' || (b >= '0' && b <= '9') || b >= 'A';
}

}  // namespace

std::string urlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both hex digits must be present and valid: "%4" at the end or "%zz" is copied as it stands.
    // Example: "%41+b" gives "A b".
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      // The decoded byte is not scanned again, so "%2541" gives "%41".
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

std::string encodeAddress(std::string_view text, bool formValue, bool sjis) {
  std::string out;
  out.reserve(text.size() * 3);
  bool afterQuery = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The trail byte is taken with ++i, so it is never mistaken for "?" or a blank.
    if (sjis && charLen(text, i) == 2) {
      appendEscape(out, b);
      appendEscape(out, static_cast<unsigned char>(text[++i]));
    } else if (b == '?') {
      out += '?';
      afterQuery = true;
    } else if (b == ' ') {
      // Example: "a b?c d" gives "a%20b?c+d".
      out += (afterQuery || formValue) ? "+" : "%20";
    } else if (copiedAsIs(b, afterQuery) && (sjis || b < 0x80)) {
      out += static_cast<char>(b);
    } else {
      appendEscape(out, b);
    }
  }
  return out;
}

std::string encodeUrl(std::string_view text, std::string_view charset) {
  if (equalsNoCase(charset, "UTF-8") || equalsNoCase(charset, "UTF8"))
    return encodeAddress(sjisToUtf8(text), false, false);
  if (equalsNoCase(charset, "EUC-JP") || equalsNoCase(charset, "EUC"))
    return encodeAddress(convertFromSjis(text, "EUC-JP"), false, false);
  return encodeAddress(text);
}

std::int32_t urlNumber(std::string_view text, std::string_view tmpl, std::int32_t base) {
  std::vector<std::int64_t> numbers = digitRuns(text);
  tmpl = dropLeadingRuns(tmpl, numbers);
  std::uint32_t a = 0;  // wraps like the machine's 32-bit integers
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] != '9') continue;
    // The digit run is picked by the "9"'s position in the template, so other characters use up a
    // run too. A "9" past the last run still multiplies, adding 0.
    const std::uint64_t n = i < numbers.size() ? static_cast<std::uint64_t>(numbers[i]) : 0;
    // Example: runs {12, 5}, template "99", base 100: 12, then 12*100+5 = 1205.
    a = a * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(n);
  }
  return static_cast<std::int32_t>(a);
}

}  // namespace mirabo::script
