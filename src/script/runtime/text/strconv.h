#pragma once
// STRCONV: case, width and kana conversions of Shift-JIS text, through
// ICU transliterators on UTF-16.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/runtime/vm/stop_poll.h"

namespace mirabo::script {

// Mode bits, applied in this order: case, full-width, kana, half-width.
enum StrConvMode : std::int32_t {
  kConvUpper = 1,
  kConvLower = 2,
  kConvWide = 4,       // ASCII and katakana to full-width
  kConvNarrow = 8,     // ASCII and katakana to half-width
  kConvKatakana = 16,  // hiragana to katakana
  kConvHiragana = 32,  // katakana to hiragana
};

// The result obeys the text limit (the run ends with its error); `poll`
// lets Stop end a long conversion.
std::string strConv(std::string_view text, std::int32_t mode, StopPoll poll = StopPoll());

}  // namespace mirabo::script
