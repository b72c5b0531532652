/*
 * Builds fixed tables that map each CP932 byte and each lead/trail pair to a UTF-16 code unit. The
 * constructor lays every candidate sequence end to end in one string, each followed by a line
 * feed, and converts the string in a single ICU call. It then uses the per-unit source offsets to
 * assign each output unit to its sequence. get() builds the tables once and hands out the shared
 * instance.
 */
#include "common/cp932_decode.h"

#include <unicode/ucnv.h>

#include <memory>
#include <string>
#include <vector>

namespace mirabo {
namespace {

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

}  // namespace

std::vector<char32_t> decodeEachAlone(UConverter* c, const std::string& seqs, std::size_t stride) {
  const std::size_t count = seqs.size() / stride;
  std::vector<char32_t> result(count, 0);
  std::vector<int> outputs(count, 0);
  std::vector<UChar> out(seqs.size() * 2 + 16);
  std::vector<std::int32_t> offsets(out.size());
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &err);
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
    // Output from the first byte adds 1 and output from any later byte adds 2, so a count of
    // exactly 1 means one character came from the first byte alone.
    outputs[k] += at % stride == 0 ? 1 : 2;   // a later byte spoils the sequence
    result[k] = out[i];
  }
  for (std::size_t k = 0; k < count; ++k)
    if (outputs[k] != 1 || result[k] == 0xFFFD) result[k] = 0;
  return result;
}


namespace {

// A code point the table can hold: in the BMP and not a surrogate.
char16_t bmp(char32_t cp) {
  // Code points above the BMP and surrogates map to 0, the table's value for no character.
  return cp < 0x10000 && (cp < 0xD800 || cp > 0xDFFF) ? static_cast<char16_t>(cp) : 0;
}

}  // namespace

// One conversion per table: building it costs a few milliseconds.
Cp932Decoding::Cp932Decoding() {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> c(ucnv_open("windows-31j", &err));
  if (U_FAILURE(err)) return;  // every entry 0: callers take the converter's way
  std::string seqs;
  for (unsigned b = 0; b < 256; ++b) seqs += {static_cast<char>(b), '\n'};
  const std::vector<char32_t> singles = decodeEachAlone(c.get(), seqs, 2);
  for (unsigned b = 0; b < 256; ++b) single_[b] = b == '\n' ? u'\n' : bmp(singles[b]);
  seqs.clear();
  for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead)
    for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail)
      seqs += {static_cast<char>(lead), static_cast<char>(trail), '\n'};
  const std::vector<char32_t> pairs = decodeEachAlone(c.get(), seqs, 3);
  // The loops run lead outer and trail inner, so sequence k sits at (lead - kFirstLead) * kTrails
  // + (trail - kFirstTrail), which is the index pair() reads.
  for (std::size_t k = 0; k < pairs.size(); ++k) pairs_[k] = bmp(pairs[k]);
}

const Cp932Decoding& Cp932Decoding::get() {
  static const Cp932Decoding table;
  return table;
}

}  // namespace mirabo
