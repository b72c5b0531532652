#pragma once
// FMTSTR: printf-like formatting of script values.

#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/vm/value.h"

namespace mirabo::script {

// "%%" gives "%"; "%d" and "%s" take the next value, with optional flags
// "-" (align left) and "0" (zeros, "%d" only) and a minimum width; a value
// is never cut. "%d" of a string converts it like the machine (which may
// fail with the conversion error); "%s" of an integer writes its decimal
// form. Any other letter after "%" gives nothing. A conversion with no value
// left writes the empty text (padded to its width). Widths are capped at
// 65536. A result longer than kMaxTextBytes ends the run (text_limit.h).
std::string formatValues(std::string_view format, const std::vector<TValue>& values);

}  // namespace mirabo::script
