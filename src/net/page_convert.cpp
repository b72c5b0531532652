/*
 * Chooses how a fetched page is encoded and converts it to CP932 text. The choice tries, in order,
 * an http-equiv Content-Type meta tag, any meta tag with a charset, and then the Content-Type
 * header. Only EUC, Shift-JIS and UTF-8 names are used; otherwise byte patterns decide between
 * UTF-8, JIS, EUC-JP and Shift-JIS. Searches run on raw bytes with ASCII case folding, and every
 * public entry first cuts the page at its first NUL. Shift-JIS text passes through, moved rather
 * than copied when the caller gives up its string.
 */
#include "net/page_convert.h"

#include <cstring>

#include "net/page_decoders.h"

namespace mirabo::net {
namespace {

constexpr unsigned char kEsc = 0x1B;

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Compares a.size() bytes, so b must be at least that long; findAscii passes equal lengths.
bool equalsAsciiNoCase(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

// ASCII case-insensitive search over raw bytes (the page's encoding is not
// known yet, so no lead/trail byte logic applies). Pages are large and the
// needles short: candidates are found by their first byte.
std::size_t findAscii(std::string_view hay, std::string_view needle, std::size_t from = 0) {
  // This also rejects a needle longer than what remains after from.
  if (needle.empty() || from > hay.size() || hay.size() - from < needle.size())
    return std::string_view::npos;
  const char up = upperAscii(needle[0]);
  const char low = lowerAscii(needle[0]);
  const std::size_t last = hay.size() - needle.size();
  for (std::size_t i = from; i <= last; ++i) {
    // When the first byte has no case, like the '<' of "<META", memchr jumps to the next
    // candidate. Letters are instead checked byte by byte against both cases.
    if (up == low) {
      const void* hit = std::memchr(hay.data() + i, up, last - i + 1);
      if (!hit) break;
      i = static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
    } else if (hay[i] != up && hay[i] != low) {
      continue;
    }
    if (equalsAsciiNoCase(hay.substr(i + 1, needle.size() - 1), needle.substr(1))) return i;
  }
  return std::string_view::npos;
}

std::string_view trimControls(std::string_view s) {
  while (!s.empty() && at(s, 0) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && at(s, s.size() - 1) <= 0x20) s.remove_suffix(1);
  return s;
}

// The charset of the classic declaration
// <META HTTP-EQUIV="CONTENT-TYPE" ... CHARSET=xxx">, or empty.
std::string_view httpEquivCharset(std::string_view page) {
  static constexpr std::string_view kMeta = "<META HTTP-EQUIV=\"CONTENT-TYPE\"";
  const std::size_t start = findAscii(page, kMeta);
  if (start == std::string_view::npos) return {};
  const std::size_t end = page.find('>', start + kMeta.size());
  if (end == std::string_view::npos) return {};
  std::string_view tag = trimControls(page.substr(start + kMeta.size(), end - start - kMeta.size()));
  // In `<meta http-equiv="Content-Type" content="text/html; charset=EUC-JP">`, tag is
  // `content="text/html; charset=EUC-JP"`. The value runs from after "CHARSET=" to the next double
  // quote, giving "EUC-JP".
  const std::size_t cs = findAscii(tag, "CHARSET=");
  if (cs == std::string_view::npos) return {};
  const std::size_t quote = tag.find('"', cs + 8);
  if (quote == std::string_view::npos) return {};
  return trimControls(tag.substr(cs + 8, quote - cs - 8));
}

// A charset value after "charset=" in a tag or header: optional quotes,
// up to a quote, blank, ";" or ">".
std::string_view charsetValue(std::string_view text) {
  const std::size_t cs = findAscii(text, "CHARSET=");
  if (cs == std::string_view::npos) return {};
  std::string_view v = text.substr(cs + 8);
  while (!v.empty() && (v[0] == '"' || v[0] == '\'' || v[0] == ' ')) v.remove_prefix(1);
  // The value stops at a quote, blank, ';', '>', '/' or line end: `charset='utf-8'>` gives
  // "utf-8".
  const std::size_t end = v.find_first_of("\"' ;>\t\r\n/");
  return end == std::string_view::npos ? v : v.substr(0, end);
}

// The first <meta ... charset=...> of any form (HTML5 <meta charset=...>,
// attributes in another order).
std::string_view anyMetaCharset(std::string_view page) {
  std::size_t pos = 0;
  while ((pos = findAscii(page, "<META", pos)) != std::string_view::npos) {
    const std::size_t end = page.find('>', pos);
    if (end == std::string_view::npos) return {};
    std::string_view v = charsetValue(page.substr(pos, end - pos + 1));
    if (!v.empty()) return v;
    // The search resumes after this tag, so a meta tag without a charset does not end it.
    pos = end;
  }
  return {};
}

bool contains(std::string_view text, std::string_view word) {
  return findAscii(text, word) != std::string_view::npos;
}

enum class Declared { None, EucJp, ShiftJis, Utf8, Other };

Declared classify(std::string_view charset) {
  if (charset.empty()) return Declared::None;
  // The substring tests run in this order: "x-euc-jp" is EucJp, "Shift_JIS" and "x-sjis" are
  // ShiftJis, and "windows-31j" is Other.
  if (contains(charset, "EUC")) return Declared::EucJp;
  if (contains(charset, "SJIS") || contains(charset, "SHIFT_")) return Declared::ShiftJis;
  if (contains(charset, "UTF-8") || contains(charset, "UTF8")) return Declared::Utf8;
  return Declared::Other;
}

Declared declaredEncoding(std::string_view page, std::string_view contentType) {
  // A page's own declaration beats the header. Any non-empty charset, Other included, ends the
  // search; only an empty value moves on to the next source.
  Declared d = classify(httpEquivCharset(page));
  if (d == Declared::None) d = classify(anyMetaCharset(page));
  if (d == Declared::None) d = classify(charsetValue(contentType));
  return d;
}

bool shiftJisEvidence(std::string_view s) {
  bool seen = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = at(s, i);
    // Only lead bytes need a trail; other high bytes, such as half-width kana, pass as single
    // bytes. One lead without a trail in 0x40 to 0xFC rejects the whole text.
    if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC))) continue;
    if (i + 1 >= s.size()) return false;
    const unsigned char t = at(s, i + 1);
    if (t < 0x40 || t > 0xFC) return false;
    seen = true;
    ++i;
  }
  return seen;
}

bool eucJpEvidence(std::string_view s) {
  bool seen = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (at(s, i) < 0x80) continue;
    // Every byte from 0x80 up must pair with a following high byte; one left over rejects the
    // text.
    if (i + 1 >= s.size() || at(s, i + 1) < 0x80) return false;
    seen = true;
    ++i;
  }
  return seen;
}

bool jisEvidence(std::string_view s) {
  bool seen = false;
  for (std::size_t i = s.find(kEsc); i != std::string_view::npos; i = s.find(kEsc, i + 1)) {
    const std::string_view seq = s.substr(i + 1, 2);
    // Every escape must start one of these four sequences. An escape at the very end gives a short
    // seq, which rejects the text.
    if (seq != "$B" && seq != "$@" && seq != "(J" && seq != "(B") return false;
    seen = true;
  }
  return seen;
}

PageEncoding guess(std::string_view page) {
  if (isMultibyteUtf8(page)) return PageEncoding::Utf8;
  if (jisEvidence(page)) return PageEncoding::Jis;
  // Text that passes as both EUC-JP and Shift-JIS counts as Shift-JIS. So does text with no high
  // bytes and no escapes, through the fall-through.
  if (eucJpEvidence(page) && !shiftJisEvidence(page)) return PageEncoding::EucJp;
  return PageEncoding::ShiftJis;
}

std::string_view untilNul(std::string_view s) {
  const std::size_t nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

std::string_view withoutBom(std::string_view page) {
  return page.substr(0, 3) == "\xEF\xBB\xBF" ? page.substr(3) : page;
}

struct Decision {
  PageEncoding encoding;
  // Set when a declaration chose the encoding. convert looks for JIS escapes in Shift-JIS pages
  // only when this is set.
  bool declared;
};

Decision decide(std::string_view page, std::string_view contentType) {
  switch (declaredEncoding(page, contentType)) {
    case Declared::EucJp: return {PageEncoding::EucJp, true};
    case Declared::ShiftJis: return {PageEncoding::ShiftJis, true};
    case Declared::Utf8: return {PageEncoding::Utf8, true};
    case Declared::None:
    // Charsets outside the three known families get the byte-pattern guess.
    case Declared::Other: break;
  }
  return {guess(page), false};
}

}  // namespace

const char* pageEncodingName(PageEncoding e) {
  switch (e) {
    case PageEncoding::ShiftJis: return "Shift_JIS";
    case PageEncoding::EucJp: return "EUC-JP";
    case PageEncoding::Jis: return "ISO-2022-JP";
    case PageEncoding::Utf8: return "UTF-8";
  }
  // Reached only for a value outside the enumerators.
  return "Shift_JIS";
}

PageEncoding decidePageEncoding(std::string_view page, std::string_view contentType) {
  return decide(untilNul(page), contentType).encoding;
}

namespace {

// `owned`, when given, holds the page's bytes (`page` views them) and may
// be moved into the result.
ConvertedPage convert(std::string_view page, std::string_view contentType, std::string* owned) {
  page = untilNul(page);
  const Declared declared = declaredEncoding(page, contentType);
  if (declared == Declared::None || declared == Declared::Other) {
    // Undeclared: the guess tries UTF-8 first, so decoding it is the test.
    ConvertedPage utf8{{}, PageEncoding::Utf8};
    // On success, the UTF-8 text is returned and decide is never run. Otherwise decide repeats the
    // declaration search and guesses.
    if (decodeIfMultibyteUtf8(withoutBom(page), utf8.text)) return utf8;
  }
  const Decision d = decide(page, contentType);
  ConvertedPage result{{}, d.encoding};
  switch (d.encoding) {
    case PageEncoding::EucJp:
      decodeEucJp(page, result.text);
      break;
    case PageEncoding::Utf8:
      decodeUtf8(withoutBom(page), result.text);
      break;
    case PageEncoding::Jis:
      decodeJisEscaped(page, result.text);
      break;
    case PageEncoding::ShiftJis:
      // A page declared Shift-JIS may still carry JIS escapes; decoding
      // them leaves escape-free CP932 unchanged. Undeclared text that is
      // not clearly JIS is returned as it is.
      if (d.declared && page.find(kEsc) != std::string_view::npos) {
        decodeJisEscaped(page, result.text);
      } else if (owned) {
        // page views owned from its first byte. Resizing therefore keeps exactly the bytes before
        // any NUL, and the buffer is moved instead of copied.
        owned->resize(page.size());
        result.text = std::move(*owned);
      } else {
        result.text.assign(page);
      }
      break;
  }
  return result;
}

}  // namespace

ConvertedPage convertPage(std::string_view page, std::string_view contentType) {
  return convert(page, contentType, nullptr);
}

ConvertedPage convertPage(std::string&& page, std::string_view contentType) {
  // page becomes a view of the caller's string and its address goes along too. A Shift-JIS result
  // can take the buffer, leaving the caller's string moved-from.
  return convert(page, contentType, &page);
}

}  // namespace mirabo::net
