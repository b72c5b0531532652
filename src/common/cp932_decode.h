#pragma once
// CP932 decoded without a converter call per text: the code point of every
// single byte and every lead/trail pair, as ICU's "windows-31j" decodes
// them in isolation (the encoding keeps no state, so a text of such
// characters decodes to their concatenation). Built once, on first use.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct UConverter;

namespace mirabo {

// For building tables from an ICU converter in one conversion: each
// sequence of `seqs` (`stride` bytes apart, the last byte of each a line
// feed, which keeps a rejected sequence from taking bytes of the next) to
// the one character that comes from its first byte alone, else 0 (nothing,
// several characters, a later byte's output, or U+FFFD).
std::vector<char32_t> decodeEachAlone(UConverter* c, const std::string& seqs, std::size_t stride);

class Cp932Decoding {
 public:
  static constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFC;
  static constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFC;

  // The code point of a single byte, or 0 when it is a lead byte or does
  // not decode alone to one BMP character (NUL decodes to 0 as well).
  char16_t single(unsigned char b) const { return single_[b]; }
  // The code point of a lead/trail pair, or 0 when the pair does not
  // decode to one BMP character (bytes outside the pair ranges give 0).
  char16_t pair(unsigned char lead, unsigned char trail) const {
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return 0;
    return pairs_[(lead - kFirstLead) * kTrails + (trail - kFirstTrail)];
  }

  // The table (thread-safe, built on the first call).
  static const Cp932Decoding& get();

 private:
  static constexpr unsigned kLeads = kLastLead - kFirstLead + 1;
  static constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;
  Cp932Decoding();
  char16_t single_[256] = {};
  char16_t pairs_[kLeads * kTrails] = {};
};

}  // namespace mirabo
