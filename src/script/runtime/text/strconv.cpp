#include "script/runtime/text/strconv.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

#include "common/encoding.h"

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

std::string strConv(std::string_view text, std::int32_t mode) {
  if ((mode & 63) == 0) return std::string(text);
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

}  // namespace mirabo::script
