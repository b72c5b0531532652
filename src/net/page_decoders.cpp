#include "net/page_decoders.h"

#include <cstdint>

#include "net/cp932_table.h"

namespace mirabo::net {
namespace {

constexpr unsigned char kEsc = 0x1B;

// Appends to a string through a raw pointer: the decoders know an upper
// bound of their output (never longer than their input), so the string is
// sized once and cut to length at the end.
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
std::size_t utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
  const unsigned char c = at(s, i);
  std::size_t len;
  char32_t min;
  if (c < 0x80) { cp = c; return 1; }
  if (c >= 0xC2 && c <= 0xDF) { len = 2; min = 0x80; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; min = 0x800; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; min = 0x10000; cp = c & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char t = at(s, i + k);
    if ((t & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (t & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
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
    if (at(in, i) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = utf8Sequence(in, i, cp);
    if (len == 0) return false;
    multibyte = true;
    i += len;
  }
  return multibyte;
}

void decodeUtf8(std::string_view in, std::string& out) {
  const std::uint16_t* table = cp932UnicodeTable();
  Sink sink(out, in.size());
  std::size_t i = 0;
  const std::size_t n = in.size();
  while (i < n) {
    const unsigned char c = at(in, i);
    if (c < 0x80) {
      sink.put(static_cast<char>(c));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = utf8Sequence(in, i, cp);
    if (len == 0) {
      sink.put('?');
      ++i;
      continue;
    }
    sink.code(cp < 0x10000 ? table[cp] : 0);
    i += len;
  }
}

}  // namespace mirabo::net
