#include "app/core/script_places.h"

#include <algorithm>

#include "common/encoding.h"
#include "common/sjis.h"

namespace mirabo::app {

LinePlace placeOfOffset(std::string_view sjisText, std::size_t offset) {
  offset = std::min(offset, sjisText.size());
  LinePlace place;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    const char c = sjisText[i];
    if (c != '\r' && c != '\n') continue;
    if (c == '\r' && i + 1 < sjisText.size() && sjisText[i + 1] == '\n') {
      if (i + 1 == offset) break;  // between CR and LF: still this line's end
      ++i;
    }
    ++place.line;
    lineStart = i + 1;
  }
  // Line breaks belong to the line before them.
  std::size_t end = offset;
  while (end > lineStart && (sjisText[end - 1] == '\r' || sjisText[end - 1] == '\n')) --end;
  std::string_view part = sjisText.substr(lineStart, end - lineStart);
  // A lead byte whose trail byte lies past the offset is not counted.
  std::size_t whole = 0;
  while (whole < part.size()) {
    const std::size_t step = isLeadByte(static_cast<unsigned char>(part[whole])) ? 2 : 1;
    if (whole + step > part.size()) break;
    whole += step;
  }
  place.column = static_cast<int>(sjisToUtf16(part.substr(0, whole)).size());
  return place;
}

}  // namespace mirabo::app
