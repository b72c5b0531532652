#include "net/cp932_table.h"

#include "common/cp932_decode.h"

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

constexpr bool isLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// NEC-selected IBM extensions duplicate the IBM extensions at 0xFA-0xFC;
// Windows (and iconv) encode the shared characters with the latter.
constexpr bool isNecSelectedIbm(int lead) { return lead == 0xED || lead == 0xEE; }

using UnicodeTable = std::vector<std::uint16_t>;

// Every double-byte code of the NEC-selected IBM rows or of the others,
// in code order: the first (lowest) code for a character wins, as in
// CP932's best-fit encoder.
void fillDoubleBytes(const Cp932Decoding& d, UnicodeTable& table, bool necSelected) {
  for (unsigned lead = Cp932Decoding::kFirstLead; lead <= Cp932Decoding::kLastLead; ++lead) {
    if (!isLead(static_cast<int>(lead)) || isNecSelectedIbm(static_cast<int>(lead)) != necSelected) continue;
    for (unsigned trail = Cp932Decoding::kFirstTrail; trail <= Cp932Decoding::kLastTrail; ++trail) {
      if (trail == 0x7F) continue;
      const char16_t cp = d.pair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (cp != 0 && table[cp] == 0) table[cp] = static_cast<std::uint16_t>(lead << 8 | trail);
    }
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

// The decoding table turned round: no converter call of its own.
UnicodeTable buildUnicodeTable() {
  UnicodeTable table(0x10000, 0);
  const Cp932Decoding& d = Cp932Decoding::get();
  for (int b = 0x01; b <= 0xDF; ++b) {
    if (b >= 0x80 && b < 0xA1) continue;
    const char16_t cp = d.single(static_cast<unsigned char>(b));
    if (cp != 0 && table[cp] == 0) table[cp] = static_cast<std::uint16_t>(b);
  }
  fillDoubleBytes(d, table, false);
  fillDoubleBytes(d, table, true);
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
  const std::vector<char32_t> cps = decodeEachAlone(c.get(), seqs, 4);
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
