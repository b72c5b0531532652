#pragma once
// A text as lines, the way a multi-line text box or a string list reads it:
// CR LF, a bare LF or a bare CR ends a line; a last line without a line
// break counts; an empty text has no lines.

#include <string>
#include <string_view>
#include <vector>

namespace mirabo {

std::vector<std::string> splitLines(std::string_view text);

}  // namespace mirabo
