/*
 * Implements the basic text built-ins on Shift-JIS byte strings: 1-based substring and deletion,
 * position search, replacement, trimming, zero padding, hashing and character tests. Positions and
 * counts are in bytes. Trimming and searching step by whole characters, so they don't match inside
 * a two-byte character. replaceText checks the output against the text limit before each append
 * and ticks the Stop poll for each replacement.
 */
#include "script/runtime/text/text_ops.h"

#include <algorithm>

#include "common/sjis.h"
#include "script/runtime/vm/text_limit.h"

namespace mirabo::script {

// pos below 1 counts as 1, and substr clamps an over-long count: subText("abc", 0, 5) gives "abc".
std::string subText(std::string_view text, std::int32_t pos, std::int32_t count) {
  if (pos < 1) pos = 1;
  const auto start = static_cast<std::size_t>(pos) - 1;
  if (count <= 0 || start >= text.size()) return {};
  return std::string(text.substr(start, static_cast<std::size_t>(count)));
}

std::string deleteText(std::string_view text, std::int32_t pos, std::int32_t count) {
  std::string out(text);
  // Out-of-range input returns the text unchanged; erase clamps a count past the end.
  if (pos < 1 || static_cast<std::size_t>(pos) > text.size() || count <= 0) return out;
  out.erase(static_cast<std::size_t>(pos) - 1, static_cast<std::size_t>(count));
  return out;
}

std::int32_t textPos(std::string_view needle, std::string_view text) {
  // An empty needle gives 0; otherwise the result is the 1-based byte position, or 0 when not
  // found.
  if (needle.empty()) return 0;
  const std::size_t at = findSjis(text, needle);
  return at == std::string_view::npos ? 0 : static_cast<std::int32_t>(at + 1);
}

std::string replaceText(std::string_view text, std::string_view from, std::string_view to,
                        bool all, StopPoll poll) {
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t done = 0, next = 0;  // copied up to `done`; search on from `next`
  // Matching ignores case; `next` comes from boundaryAfter, so the next search starts at a
  // character boundary past the match.
  for (std::size_t at; (at = findNoCaseFrom(text, from, next)) != std::string_view::npos;) {
    checkTextGrowth(out.size(), at - done + to.size());
    out.append(text.substr(done, at - done));
    out.append(to);
    done = at + from.size();
    next = boundaryAfter(text, at, done);
    if (!all) break;
    // The tick is capped so it fits in 32 bits.
    poll.tick(static_cast<std::uint32_t>(std::min<std::size_t>(to.size() + from.size(), 1u << 30)));
  }
  out.append(text.substr(done));
  return out;
}

namespace {
// Bytes of a trimmed character at i (blank, tab, CR, LF, ideographic space).
std::size_t spaceLen(std::string_view s, std::size_t i) {
  const char c = s[i];
  if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 1;
  if (charLen(s, i) == 2 && static_cast<unsigned char>(c) == 0x81 && s[i + 1] == 0x40) return 2;
  return 0;
}
}  // namespace

std::string trimText(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && spaceLen(text, begin)) begin += spaceLen(text, begin);
  std::size_t end = begin;  // end of the last character that is not a space
  // `end` remembers where the last non-space character ends, so trailing spaces drop off in one
  // pass.
  for (std::size_t i = begin; i < text.size(); i = nextChar(text, i))
    if (!spaceLen(text, i)) end = nextChar(text, i);
  return std::string(text.substr(begin, end - begin));
}

std::string intToPadded(std::int32_t value, std::int32_t width) {
  const bool negative = value < 0;
  // Negating through 64 bits keeps INT32_MIN representable.
  std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(value) : value);
  const std::int64_t room = static_cast<std::int64_t>(width) - negative - static_cast<std::int64_t>(digits.size());
  // A negative value's sign counts toward the width, so -5 with width 4 gives "-005"; the zeros
  // are capped at 2^20.
  if (room > 0) digits.insert(0, static_cast<std::size_t>(std::min<std::int64_t>(room, 1 << 20)), '0');
  return negative ? "-" + digits : digits;
}

std::int32_t textHash(std::string_view text) {
  if (text.empty()) return 0;
  constexpr std::uint64_t kMask = (std::uint64_t{1} << 59) - 1;
  std::uint64_t v = static_cast<unsigned char>(text[0]);
  for (std::size_t i = 1; i < text.size(); ++i) {
    // Rotates the value left by one within 59 bits, then folds in the next byte; the final
    // multiply by 16 keeps the low 32 bits.
    v = ((v << 1) | (v >> 58)) & kMask;
    v ^= static_cast<unsigned char>(text[i]);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v * 16));
}

bool isDigitText(std::string_view text) {
  // The empty text and "-" alone both count as digit text.
  if (!text.empty() && text[0] == '-') text.remove_prefix(1);
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool hasDoubleByte(std::string_view text) {
  for (char c : text)
    if (isLeadByte(c)) return true;
  return false;
}

}  // namespace mirabo::script
