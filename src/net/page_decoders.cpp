#include "net/page_decoders.h"

#include <cstdint>
#include <cstring>

#include "net/arib_marks.h"
#include "net/cp932_table.h"

namespace mirabo::net {
namespace {

constexpr unsigned char kEsc = 0x1B;

// Appends to a string through a raw pointer: the decoders know an upper
// bound of their output (never longer than their input, but for a mark in
// brackets, which makes its own room), so the string is sized once and cut to
// length at the end.
class Sink {
 public:
  Sink(std::string& out, std::size_t maxAdded) : out_(out) {
    const std::size_t base = out.size();
    out.resize(base + maxAdded);
    p_ = out.data() + base;
  }
  ~Sink() { out_.resize(static_cast<std::size_t>(p_ - out_.data())); }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  void put(char c) { *p_++ = c; }
  void put(const char* bytes, std::size_t n) {
    std::memcpy(p_, bytes, n);
    p_ += n;
  }
  // Writes `text` in place of `consumed` input bytes, making room when it is
  // the longer (the room reserved is one output byte per input byte).
  void replace(std::string_view text, std::size_t consumed) {
    if (text.size() > consumed) {
      const std::size_t at = static_cast<std::size_t>(p_ - out_.data());
      out_.resize(out_.size() + text.size() - consumed);
      p_ = out_.data() + at;
    }
    put(text.data(), text.size());
  }
  // A CP932 code from the tables: 0 is "?", below 0x100 one byte.
  void code(std::uint16_t code) {
    if (code == 0) {
      *p_++ = '?';
    } else if (code < 0x100) {
      *p_++ = static_cast<char>(code);
    } else {
      *p_++ = static_cast<char>(code >> 8);
      *p_++ = static_cast<char>(code & 0xFF);
    }
  }
  void jisPair(unsigned char b1, unsigned char b2) {
    const unsigned j1 = b1 & 0x7F;
    const unsigned j2 = b2 & 0x7F;
    const unsigned first = j1 <= 94 ? (j1 + 1) / 2 + 112 : (j1 + 1) / 2 + 176;
    unsigned second;
    if (j1 % 2 == 1) {
      second = j2 + 31;
      if (second > 126) ++second;
    } else {
      second = j2 + 126;
    }
    *p_++ = static_cast<char>(first & 0xFF);
    *p_++ = static_cast<char>(second & 0xFF);
  }

 private:
  std::string& out_;
  char* p_;
};

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// EUC-JP's half-width katakana (0x8E 0xA1-0xDF) are CP932's single bytes;
// its JIS X 0212 plane (0x8F and two bytes) needs the table.
std::size_t decodeEucSpecial(std::string_view in, std::size_t i, Sink& out) {
  const unsigned char lead = at(in, i);
  if (lead == 0x8E && i + 1 < in.size() && at(in, i + 1) >= 0xA1 && at(in, i + 1) <= 0xDF) {
    out.put(in[i + 1]);
    return 2;
  }
  if (lead == 0x8F && i + 2 < in.size() && at(in, i + 1) >= 0xA1 && at(in, i + 2) >= 0xA1) {
    out.code(cp932FromJisX0212(at(in, i + 1), at(in, i + 2)));
    return 3;
  }
  return 0;
}

enum class JisMode { Single, Double, Katakana };

// Length of the escape sequence at i and the mode it selects (the current
// one for sequences that do not switch).
std::size_t jisEscape(std::string_view in, std::size_t i, JisMode& mode) {
  const unsigned char a = i + 1 < in.size() ? at(in, i + 1) : 0;
  const unsigned char b = i + 2 < in.size() ? at(in, i + 2) : 0;
  if (a == '$' && (b == 'B' || b == '@')) mode = JisMode::Double;
  else if (a == '(' && (b == 'B' || b == 'J')) mode = JisMode::Single;
  else if (a == '(' && b == 'I') mode = JisMode::Katakana;
  return 3;
}

// Length of a well-formed UTF-8 sequence at i (shortest form, no
// surrogates, at most U+10FFFF) and its code point; 0 when ill-formed.
// Three-byte sequences (all of kana and kanji) take the short path.
inline std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + i;
  const std::size_t left = s.size() - i;
  const unsigned c = p[0];
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  if ((c & 0xF0) == 0xE0 && left >= 3) {
    const unsigned t1 = p[1], t2 = p[2];
    if ((t1 & 0xC0) != 0x80 || (t2 & 0xC0) != 0x80) return 0;
    cp = (c & 0x0F) << 12 | (t1 & 0x3F) << 6 | (t2 & 0x3F);
    return cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : 3;
  }
  std::size_t len;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) { len = 2; min = 0x80; cp = c & 0x1F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; min = 0x10000; cp = c & 0x07; }
  else return 0;
  if (len > left) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned t = p[k];
    if ((t & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (t & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF) return 0;
  return len;
}

// Number of ASCII bytes from i on, eight at a time where it can.
std::size_t asciiRun(std::string_view s, std::size_t i) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t k = i;
  for (; k + 8 <= n; k += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + k, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (k < n && static_cast<unsigned char>(p[k]) < 0x80) ++k;
  return k - i;
}

}  // namespace

void appendJisPair(std::string& out, unsigned char b1, unsigned char b2) {
  Sink sink(out, 2);
  sink.jisPair(b1, b2);
}

void decodeEucJp(std::string_view in, std::string& out) {
  Sink sink(out, in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const unsigned char c = at(in, i);
    if (c < 0x80) {
      sink.put(static_cast<char>(c));
      ++i;
    } else if (std::size_t len = decodeEucSpecial(in, i, sink)) {
      i += len;
    } else if (i + 1 < n) {
      sink.jisPair(c, at(in, i + 1));
      i += 2;
    } else {
      sink.put('?');  // a lone byte at the very end
      ++i;
    }
  }
}

void decodeJisEscaped(std::string_view in, std::string& out) {
  Sink sink(out, in.size());
  JisMode mode = JisMode::Single;
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = at(in, i);
    if (c == kEsc) {
      i += jisEscape(in, i, mode);
    } else if (mode == JisMode::Double && c > 0x20 && i + 1 < in.size()) {
      sink.jisPair(c, at(in, i + 1));
      i += 2;
    } else if (mode == JisMode::Katakana && c >= 0x21 && c <= 0x5F) {
      sink.put(static_cast<char>(c + 0x80));
      ++i;
    } else {
      // Control bytes (line ends) pass through even in double-byte mode,
      // so a missing switch-back cannot swallow the rest of the page.
      sink.put(static_cast<char>(c));
      ++i;
    }
  }
}

bool isMultibyteUtf8(std::string_view in) {
  bool multibyte = false;
  std::size_t i = 0;
  while (i < in.size()) {
    i += asciiRun(in, i);
    if (i == in.size()) break;
    char32_t cp = 0;
    const std::size_t len = utf8Sequence(in, i, cp);
    if (len == 0) return false;
    multibyte = true;
    i += len;
  }
  return multibyte;
}

namespace {

// Decodes UTF-8 into CP932. Lenient: an ill-formed byte becomes "?".
// Strict: an ill-formed byte stops the decoding with false.
template <bool Strict>
bool decodeUtf8Into(std::string_view in, std::string& out, bool& multibyte) {
  const std::uint16_t* table = cp932UnicodeTable();
  Sink sink(out, in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const std::size_t ascii = asciiRun(in, i);
    sink.put(in.data() + i, ascii);
    i += ascii;
    if (i == n) break;
    char32_t cp = 0;
    const std::size_t len = utf8Sequence(in, i, cp);
    if (len == 0) {
      if constexpr (Strict) return false;
      sink.put('?');
      ++i;
      continue;
    }
    multibyte = true;
    if (cp == 0xFE0E || cp == 0xFE0F) {
      // Text or emoji presentation of the character before: nothing to show.
    } else if (cp < 0x10000) {
      sink.code(table[cp]);
    } else if (const std::string_view mark = aribMarkText(cp); !mark.empty()) {
      sink.replace(mark, len);
    } else {
      sink.put('?');
    }
    i += len;
  }
  return true;
}

}  // namespace

void decodeUtf8(std::string_view in, std::string& out) {
  bool multibyte = false;
  decodeUtf8Into<false>(in, out, multibyte);
}

bool decodeIfMultibyteUtf8(std::string_view in, std::string& out) {
  const std::size_t base = out.size();
  bool multibyte = false;
  if (decodeUtf8Into<true>(in, out, multibyte) && multibyte) return true;
  out.resize(base);
  return false;
}

}  // namespace mirabo::net
