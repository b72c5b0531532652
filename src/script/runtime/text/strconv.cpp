#include "script/runtime/text/strconv.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

#include "common/encoding.h"
#include "common/sjis.h"
#include "script/runtime/vm/text_limit.h"

namespace mirabo::script {
namespace {

// Transliterators are costly to build; one of each per thread.
const icu::Transliterator* transliterator(const char* id) {
  thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> cache;
  auto& slot = cache[id];
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id),
                                                   UTRANS_FORWARD, status));
    if (U_FAILURE(status)) slot.reset();
  }
  return slot.get();
}

void apply(icu::UnicodeString& s, const char* id) {
  if (const icu::Transliterator* t = transliterator(id)) t->transliterate(s);
}

}  // namespace

namespace {

std::string convertPiece(std::string_view text, std::int32_t mode) {
  const std::u16string utf16 = sjisToUtf16(text);
  icu::UnicodeString s(utf16.data(), static_cast<std::int32_t>(utf16.size()));
  if (mode & kConvUpper) s.toUpper();
  else if (mode & kConvLower) s.toLower();
  if (mode & kConvWide) apply(s, "Halfwidth-Fullwidth");
  if (mode & kConvKatakana) apply(s, "Hiragana-Katakana");
  else if (mode & kConvHiragana) apply(s, "Katakana-Hiragana");
  if (mode & kConvNarrow) apply(s, "Fullwidth-Halfwidth");
  return utf16ToSjis(std::u16string_view(reinterpret_cast<const char16_t*>(s.getBuffer()),
                                         static_cast<std::size_t>(s.length())));
}

// Where the piece from `from` ends: past about kPiece bytes, between two
// ASCII characters (no conversion joins or splits those; a half-width
// kana and its sound mark stay together), or at the end.
constexpr std::size_t kPiece = 64 * 1024;

bool asciiAt(std::string_view text, std::size_t i, std::size_t next) {
  return next == i + 1 && static_cast<unsigned char>(text[i]) < 0x80;
}

std::size_t pieceEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && i - from < kPiece) i = nextChar(text, i);
  bool prevAscii = false;
  while (i < text.size()) {
    const std::size_t next = nextChar(text, i);
    const bool ascii = asciiAt(text, i, next);
    if (ascii && prevAscii) return i;
    prevAscii = ascii;
    i = next;
  }
  return text.size();
}

}  // namespace

// A large text is converted a piece at a time, so the work space stays
// small, the result is held to the text limit as it grows, and Stop is
// seen between pieces.
std::string strConv(std::string_view text, std::int32_t mode, StopPoll poll) {
  if ((mode & 63) == 0) return std::string(text);
  std::string out;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = pieceEnd(text, from);
    const std::string piece = convertPiece(text.substr(from, end - from), mode);
    checkTextGrowth(out.size(), piece.size());
    out += piece;
    poll.tick(static_cast<std::uint32_t>(end - from));
    from = end;
  }
  return out;
}

}  // namespace mirabo::script
