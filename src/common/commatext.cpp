#include "common/commatext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/sjis.h"

namespace mirabo {
namespace {

constexpr char kQuote = '"';

// What a byte means to the writers: kPlain bytes are copied as they are.
enum ByteKind : std::uint8_t { kPlain, kLead, kQuoted, kEscaped };

// kEscaped: the bytes appendEscaped replaces or stops at; kQuoted: the
// others that make a comma item need quotes; kLead: Shift-JIS lead bytes.
constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (unsigned b = 0; b <= 0x20; ++b) kinds[b] = kQuoted;
  for (unsigned char b : {'\0', '\t', '\n', '\r', ' ', '"', ',', '\\'}) kinds[b] = kEscaped;
  for (unsigned b = 0x80; b < 0x100; ++b)
    if (isLeadByte(static_cast<unsigned char>(b))) kinds[b] = kLead;
  return kinds;
}();

ByteKind kindOf(char c) { return static_cast<ByteKind>(kByteKinds[static_cast<unsigned char>(c)]); }

// The first byte from `p` that needs quotes wherever it stands (0x00-0x20,
// a double quote, a comma) or, with Backslash, is a backslash; `end` when
// there is none.
#if defined(__SSE2__)
// Sixteen bytes at a time. The last ones are read as the sixteen that end
// at `end` (those before `p` are known clean), a text shorter than that
// from a copy padded with a plain byte.
template <bool Backslash>
unsigned stopMask(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x20)), v),  // 0x00-0x20
                              _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                           _mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
  if (Backslash) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

template <bool Backslash>
const char* findStop(const char* p, const char* end) {
  constexpr std::ptrdiff_t kWidth = 16;
  if (end - p < kWidth) {
    if (p == end) return end;
    char padded[kWidth];
    std::memset(padded, 'A', sizeof padded);
    std::memcpy(padded, p, static_cast<std::size_t>(end - p));
    const unsigned mask = stopMask<Backslash>(padded);
    return mask ? p + std::countr_zero(mask) : end;
  }
  for (; end - p >= kWidth; p += kWidth)
    if (const unsigned mask = stopMask<Backslash>(p)) return p + std::countr_zero(mask);
  if (p == end) return end;
  const unsigned mask = stopMask<Backslash>(end - kWidth);
  return mask ? end - kWidth + std::countr_zero(mask) : end;
}
#else
bool quotedByte(char c) {
  const ByteKind k = kindOf(c);
  return k == kQuoted || (k == kEscaped && c != '\\');
}

// Eight bytes at a time: a word's flags are exact up to its first flagged
// byte (a borrow only runs upwards), which is all that is read.
template <bool Backslash>
const char* findStop(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = kOnes * 0x80;
    auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    for (; end - p >= 8; p += 8) {
      std::uint64_t w;
      std::memcpy(&w, p, sizeof w);
      std::uint64_t flags = ((w - kOnes * 0x21) & ~w & kHighs) | zeroBytes(w ^ (kOnes * '"')) |
                            zeroBytes(w ^ (kOnes * ','));
      if (Backslash) flags |= zeroBytes(w ^ (kOnes * '\\'));
      if (flags) return p + std::countr_zero(flags) / 8;
    }
  }
  for (; p < end; ++p)
    if (quotedByte(*p) || (Backslash && *p == '\\')) return p;
  return end;
}
#endif

// Whether `q` starts a character, given that `from` (not after q) does.
// The byte after one that cannot lead starts a character, so only the
// lead-range bytes just before q count: q starts one when they pair up.
bool startsCharacter(const char* from, const char* q) {
  std::size_t leads = 0;
  for (; q > from && isLeadByte(q[-1]); --q) ++leads;
  return leads % 2 == 0;
}

}  // namespace

// A byte 0x00-0x20, a quote or a comma anywhere (trail bytes included)
// needs quotes. So does a bare item ending in a lone lead byte: read back,
// it would take the comma after it as its trail byte; the quoted form ends
// at the quote.
bool commaItemNeedsQuotes(std::string_view item) {
  const char* const end = item.data() + item.size();
  return findStop<false>(item.data(), end) != end || !startsCharacter(item.data(), end);
}

bool escapedCommaItemIsPlain(std::string_view text) {
  const char* const end = text.data() + text.size();
  return findStop<true>(text.data(), end) == end && startsCharacter(text.data(), end);
}

namespace {

// What a kEscaped byte other than NUL becomes ("" for CR, which is dropped).
std::string_view escapeOf(char c) {
  switch (c) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "";
    case ' ': return "\\s";
    case '"': return "\\q";
    case ',': return "\\c";
    default: return "\\\\";  // the backslash
  }
}

// Escapes `text` into `line` and says whether the result can stand bare:
// false as soon as a byte shows that it would need quotes (a control byte
// that is not escaped, a lead byte whose trail byte needs quotes or that
// has none); `line` then holds a part and the caller takes it back. Only
// the bytes findStop stops at are looked at one by one.
bool appendEscapedBare(std::string& line, std::string_view text) {
  const char* const end = text.data() + text.size();
  const char* run = text.data();       // not yet appended
  const char* boundary = text.data();  // a character starts here
  for (const char* q; (q = findStop<true>(boundary, end)) != end;) {
    const bool trail = !startsCharacter(boundary, q);
    boundary = q + 1;
    if (trail && *q == '\\') continue;  // a trail byte 0x5C stays as it is
    if (trail || kindOf(*q) != kEscaped) return false;
    line.append(run, static_cast<std::size_t>(q - run));
    if (*q == '\0') return true;  // a NUL ends the text
    line += escapeOf(*q);
    run = boundary;
  }
  if (!startsCharacter(boundary, end)) return false;  // a lone lead byte at the end
  line.append(run, static_cast<std::size_t>(end - run));
  return true;
}

// A byte between items that is skipped (NUL is the end, not a blank).
bool isGap(unsigned char b) { return b >= 0x01 && b <= 0x20; }

// Reads comma text byte by byte. NUL ends the text; double-byte characters
// are stepped over whole.
class CommaReader {
 public:
  explicit CommaReader(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  bool atEnd() const { return pos_ >= text_.size(); }

  void skipGap() {
    while (!atEnd() && isGap(byte())) ++pos_;
  }

  // After an item: blanks, then at most one comma and the blanks after it.
  void skipSeparator() {
    skipGap();
    if (!atEnd() && text_[pos_] == ',') {
      ++pos_;
      skipGap();
    }
  }

  std::size_t pos() const { return pos_; }
  std::string_view text() const { return text_; }

  void readItem(std::string& item) {
    item.clear();
    if (text_[pos_] == kQuote)
      readQuoted(item);
    else
      readBare(item);
  }

 private:
  unsigned char byte() const { return static_cast<unsigned char>(text_[pos_]); }

  void readBare(std::string& item) {
    const std::size_t start = pos_;
    while (!atEnd() && byte() > 0x20 && text_[pos_] != ',') pos_ = nextChar(text_, pos_);
    item.assign(text_.substr(start, pos_ - start));
  }

  void readQuoted(std::string& item) {
    ++pos_;  // opening quote
    while (!atEnd()) {
      const std::size_t quote = text_.find(kQuote, pos_);
      if (quote == std::string_view::npos) break;
      item.append(text_.substr(pos_, quote - pos_));
      pos_ = quote + 1;
      if (atEnd() || text_[pos_] != kQuote) return;  // closing quote
      item.push_back(kQuote);                        // "" stands for one quote
      ++pos_;
    }
    item.append(text_.substr(pos_));  // unclosed: runs to the end
    pos_ = text_.size();
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

void appendCommaItem(std::string& line, std::string_view item) {
  if (!commaItemNeedsQuotes(item)) {
    line.append(item);
    return;
  }
  line.push_back(kQuote);
  for (char c : item) {
    if (c == kQuote) line.push_back(kQuote);
    line.push_back(c);
  }
  line.push_back(kQuote);
}

void appendEscapedCommaItem(std::string& line, std::string_view text) {
  const std::size_t start = line.size();
  if (appendEscapedBare(line, text)) return;
  line.resize(start);
  std::string escaped;
  appendEscaped(escaped, text);
  appendCommaItem(line, escaped);
}

std::string toCommaText(const std::vector<std::string>& items) {
  if (items.size() == 1 && items[0].empty()) return "\"\"";
  std::string line;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line.push_back(',');
    appendCommaItem(line, items[i]);
  }
  return line;
}

void splitCommaText(std::string_view text, std::vector<std::string>& items) {
  CommaReader reader(text);
  std::size_t n = 0;
  reader.skipGap();
  while (!reader.atEnd()) {
    if (n == items.size()) items.emplace_back();
    reader.readItem(items[n++]);
    reader.skipSeparator();
  }
  items.resize(n);
}

void forEachCommaItem(std::string_view text,
                      const std::function<void(std::string_view raw, const std::string& item)>& visit) {
  CommaReader reader(text);
  std::string item;
  reader.skipGap();
  while (!reader.atEnd()) {
    const std::size_t start = reader.pos();
    reader.readItem(item);
    visit(reader.text().substr(start, reader.pos() - start), item);
    reader.skipSeparator();
  }
}

std::string commaItemAt(std::string_view text, std::size_t offset) {
  std::string item;
  CommaReader reader(text.substr(std::min(offset, text.size())));
  if (!reader.atEnd()) reader.readItem(item);
  return item;
}

std::vector<std::string> fromCommaText(std::string_view text) {
  std::vector<std::string> items;
  splitCommaText(text, items);
  return items;
}

// Runs of bytes that stay as they are go out in one piece; a lead byte
// takes its trail byte (unless that is the ending NUL) into the run unread.
void appendEscaped(std::string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t run = i;
    while (i < text.size()) {
      const ByteKind k = kindOf(text[i]);
      if (k == kEscaped) break;
      i += (k == kLead && i + 1 < text.size() && text[i + 1] != '\0') ? 2 : 1;
    }
    out.append(text.data() + run, i - run);
    if (i == text.size()) return;
    if (text[i] == '\0') return;  // a NUL ends the text
    out += escapeOf(text[i++]);
  }
}

void appendUnescaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (++i == text.size()) break;  // a backslash at the very end is dropped
      switch (text[i]) {
        case 'c': out.push_back(','); break;
        case 'n': out += "\r\n"; break;
        case 'q': out.push_back('"'); break;
        case 's': out.push_back(' '); break;
        case 't': out.push_back('\t'); break;
        default: out.push_back(text[i]);  // taken as it is, not examined further
      }
    } else {
      out.push_back(c);
      if (isLeadByte(c) && i + 1 < text.size()) out.push_back(text[++i]);
    }
  }
}

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  appendEscaped(out, text);
  return out;
}

std::string unescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendUnescaped(out, text);
  return out;
}

}  // namespace mirabo
