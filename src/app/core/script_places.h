#pragma once
// Places in a script's text as the compiler and the editor count them. The
// compiler reports byte offsets into the CP932 text whose lines end with
// CR LF; the editor counts lines and UTF-16 characters within a line.

#include <cstddef>
#include <string_view>

namespace mirabo::app {

struct LinePlace {
  int line = 0;    // from 0
  int column = 0;  // UTF-16 units from the line's start
};

// The line and column of byte `offset` of `sjisText` (lines end with CR LF,
// LF or CR). An offset inside a line break or a double-byte character
// counts from its start; an offset past the end gives the end.
LinePlace placeOfOffset(std::string_view sjisText, std::size_t offset);

}  // namespace mirabo::app
