/*
 * Converts bytes to and from RFC 4648 Base64. Both encoders run one template that encodes whole
 * three-byte groups, completes a short last group through a fill callback, and overwrites the
 * characters that came from fill bytes with "=". The decoder collects six bits per alphabet
 * character from a table built once.
 */
#include "common/base64.h"

#include <array>
#include <cstdint>

namespace mirabo {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Four characters for the three bytes of `group` (missing bytes are 0).
void encodeGroup(const unsigned char (&group)[3], std::string& out) {
  // The three bytes form one 24-bit number; each six-bit slice, high first (shifts 18, 12, 6, 0),
  // picks one alphabet character.
  const std::uint32_t n = (std::uint32_t{group[0]} << 16) | (std::uint32_t{group[1]} << 8) | group[2];
  for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(n >> shift) & 0x3F];
}

// `fill(i)` gives the i-th byte (0 or 1) that completes a short last group.
template <class Fill>
std::string encode(std::string_view bytes, Fill fill) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned char g[3] = {static_cast<unsigned char>(bytes[i]),
                                static_cast<unsigned char>(bytes[i + 1]),
                                static_cast<unsigned char>(bytes[i + 2])};
    encodeGroup(g, out);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 0) return out;
  unsigned char g[3] = {static_cast<unsigned char>(bytes[i]), 0, 0};
  if (rest == 2) g[1] = static_cast<unsigned char>(bytes[i + 1]);
  for (std::size_t k = rest; k < 3; ++k) g[k] = fill(k - rest);
  encodeGroup(g, out);
  // With rest 1 the last two characters are replaced, and with rest 2 only the last one: for "M"
  // the group {0x4D,0,0} gives four characters and "TQ==" results.
  out.replace(out.size() - (3 - rest), 3 - rest, 3 - rest, '=');
  return out;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  return encode(bytes, [](std::size_t) -> unsigned char { return 0; });
}

std::string base64EncodeFilled(std::string_view bytes) {
  const std::size_t missing = (3 - bytes.size() % 3) % 3;
  return encode(bytes, [&](std::size_t k) {
    // The last `missing` bytes of the input, in order, cycling when the
    // input is shorter than that.
    const std::size_t n = bytes.size();
    const std::size_t from = n >= missing ? n - missing : 0;
    return static_cast<unsigned char>(bytes[from + k % (n - from)]);
  });
}

std::string base64Decode(std::string_view text) {
  static const std::array<std::int8_t, 256> kValue = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
      v[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return v;
  }();
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char ch : text) {
    if (ch == '=') break;
    const std::int8_t v = kValue[static_cast<unsigned char>(ch)];
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    // Once eight bits are held, the top eight of the `count` newest bits form a byte; leftover
    // bits stay below them, and older bits above are cut off by the 0xFF mask.
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

}  // namespace mirabo
