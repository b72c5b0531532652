#pragma once
// The string work of the FSTR built-ins on Shift-JIS text. Positions count
// bytes from 1; a double-byte character is never split by a search.

#include <cstdint>
#include <string>
#include <string_view>

#include "script/runtime/vm/stop_poll.h"

namespace mirabo::script {

// SUBSTR: `count` bytes from position `pos`; a start beyond the end, or a
// count of 0 or less, gives empty; a start below 1 counts from 1.
std::string subText(std::string_view text, std::int32_t pos, std::int32_t count);

// DELETE: `text` without `count` bytes from `pos`; a position outside the
// text or a count of 0 or less changes nothing.
std::string deleteText(std::string_view text, std::int32_t pos, std::int32_t count);

// TEXTPOS: the position of the first `needle` in `text`, 0 when absent or
// when `needle` is empty. Case-sensitive; never matches from a trail byte.
std::int32_t textPos(std::string_view needle, std::string_view text);

// REPLACE: `from` replaced by `to`, ASCII letters compared without regard
// to case; every occurrence when `all`, else the first. A result longer
// than kMaxTextBytes ends the run (text_limit.h).
std::string replaceText(std::string_view text, std::string_view from, std::string_view to,
                        bool all, StopPoll poll = StopPoll());

// TRIM: without leading and trailing blanks, tabs, CR, LF and ideographic
// spaces.
std::string trimText(std::string_view text);

// INT2STR: decimal, padded on the left with "0" to `width` characters
// (after the sign of a negative number); never cut.
std::string intToPadded(std::int32_t value, std::int32_t width);

// HASH: 0 for the empty text; else a 59-bit rotate-and-xor over the bytes,
// times 16, low 32 bits.
std::int32_t textHash(std::string_view text);

// ISDIGIT: an optional "-" followed only by digits (the empty text too).
bool isDigitText(std::string_view text);

// ISSJIS: holds a double-byte lead byte.
bool hasDoubleByte(std::string_view text);

}  // namespace mirabo::script
