#include "net/cp932_table.h"

#include <unicode/ucnv.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirabo::net {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr open(const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr c(ucnv_open(name, &err));
  if (U_FAILURE(err)) return nullptr;
  err = U_ZERO_ERROR;
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  return c;
}

// The single code point that `bytes` decode to, or 0 when they decode to
// nothing, to several characters or to an error.
char32_t decodeOne(UConverter* c, const char* bytes, int len) {
  UChar out[4];
  UErrorCode err = U_ZERO_ERROR;
  ucnv_resetToUnicode(c);
  int32_t n = ucnv_toUChars(c, out, 4, bytes, len, &err);
  if (U_FAILURE(err) || n != 1 || out[0] == 0xFFFD) return 0;
  return out[0];
}

// decodeOne for many sequences in one conversion: `seqs` holds them
// `stride` bytes apart, each followed by a line feed, so a sequence the
// converter rejects cannot take bytes of the next one with it. A result
// counts only when exactly one character comes from the sequence's first
// byte and nothing from its other bytes.
std::vector<char32_t> decodeEach(UConverter* c, const std::string& seqs, std::size_t stride) {
  const std::size_t count = seqs.size() / stride;
  std::vector<char32_t> result(count, 0);
  std::vector<int> outputs(count, 0);
  std::vector<UChar> out(seqs.size() * 2 + 16);
  std::vector<std::int32_t> offsets(out.size());
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &err);
  ucnv_resetToUnicode(c);
  UChar* target = out.data();
  const char* source = seqs.data();
  ucnv_toUnicode(c, &target, out.data() + out.size(), &source, seqs.data() + seqs.size(),
                 offsets.data(), true, &err);
  if (U_FAILURE(err)) return std::vector<char32_t>(count, 0);
  for (std::ptrdiff_t i = 0; i < target - out.data(); ++i) {
    if (offsets[i] < 0) continue;
    const auto at = static_cast<std::size_t>(offsets[i]);
    const std::size_t k = at / stride;
    if (at % stride == stride - 1) continue;  // the line feed
    outputs[k] += at % stride == 0 ? 1 : 2;   // a later byte spoils the sequence
    result[k] = out[i];
  }
  for (std::size_t k = 0; k < count; ++k)
    if (outputs[k] != 1 || result[k] == 0xFFFD) result[k] = 0;
  return result;
}

constexpr bool isLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// NEC-selected IBM extensions duplicate the IBM extensions at 0xFA-0xFC;
// Windows (and iconv) encode the shared characters with the latter.
constexpr bool isNecSelectedIbm(int lead) { return lead == 0xED || lead == 0xEE; }

using UnicodeTable = std::vector<std::uint16_t>;

void fillDoubleBytes(UConverter* c, UnicodeTable& table, bool necSelected) {
  std::string seqs;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLead(lead) || isNecSelectedIbm(lead) != necSelected) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      seqs += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
    }
  }
  const std::vector<char32_t> cps = decodeEach(c, seqs, 3);
  for (std::size_t k = 0; k < cps.size(); ++k) {
    // The first (lowest) code for a character wins, as in CP932's best-fit
    // encoder.
    const char32_t cp = cps[k];
    if (cp != 0 && table[cp] == 0)
      table[cp] = static_cast<std::uint16_t>(static_cast<unsigned char>(seqs[k * 3]) << 8 |
                                             static_cast<unsigned char>(seqs[k * 3 + 1]));
  }
}

// Characters that text produced on other systems carries where CP932 has a
// look-alike: WAVE DASH, DOUBLE VERTICAL LINE, MINUS SIGN, CENT, POUND, NOT
// SIGN and EM DASH appear where a Japanese user sees ～ ∥ － ￠ ￡ ￢ ―.
struct Alias {
  char32_t from;
  char32_t to;
};
constexpr Alias kJapaneseAliases[] = {
    {0x301C, 0xFF5E}, {0x2016, 0x2225}, {0x2212, 0xFF0D}, {0x00A2, 0xFFE0},
    {0x00A3, 0xFFE1}, {0x00AC, 0xFFE2}, {0x2014, 0x2015},
};

UnicodeTable buildUnicodeTable() {
  UnicodeTable table(0x10000, 0);
  ConverterPtr c = open("windows-31j");
  if (!c) return table;
  for (int b = 0x01; b <= 0xDF; ++b) {
    if (b >= 0x80 && b < 0xA1) continue;
    const char one = static_cast<char>(b);
    char32_t cp = decodeOne(c.get(), &one, 1);
    if (cp != 0 && table[cp] == 0) table[cp] = static_cast<std::uint16_t>(b);
  }
  fillDoubleBytes(c.get(), table, false);
  fillDoubleBytes(c.get(), table, true);
  for (const Alias& a : kJapaneseAliases)
    if (table[a.from] == 0) table[a.from] = table[a.to];
  return table;
}

using X0212Table = std::array<std::uint16_t, 94 * 94>;

X0212Table buildX0212Table() {
  X0212Table table{};
  ConverterPtr c = open("EUC-JP");
  if (!c) return table;
  std::string seqs;
  for (int row = 0; row < 94; ++row)
    for (int col = 0; col < 94; ++col)
      seqs += {'\x8F', static_cast<char>(0xA1 + row), static_cast<char>(0xA1 + col), '\n'};
  const std::vector<char32_t> cps = decodeEach(c.get(), seqs, 4);
  for (std::size_t k = 0; k < cps.size(); ++k)
    if (cps[k] != 0 && cps[k] < 0x10000) table[k] = cp932FromUnicode(cps[k]);
  return table;
}

}  // namespace

const std::uint16_t* cp932UnicodeTable() {
  static const UnicodeTable table = buildUnicodeTable();
  return table.data();
}

std::uint16_t cp932FromUnicode(char32_t cp) { return cp < 0x10000 ? cp932UnicodeTable()[cp] : 0; }

std::uint16_t cp932FromJisX0212(unsigned char b1, unsigned char b2) {
  static const X0212Table table = buildX0212Table();
  if (b1 < 0xA1 || b1 > 0xFE || b2 < 0xA1 || b2 > 0xFE) return 0;
  return table[(b1 - 0xA1) * 94 + (b2 - 0xA1)];
}

}  // namespace mirabo::net
