/*
 * Splits a text at CR LF, LF or CR into line strings, without the breaks.
 */
#include "common/text_lines.h"

namespace mirabo {

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(i, end - i));
    // "a\r\n\nb" gives "a", "" and "b": CR LF counts as one break, and a final break adds no empty
    // line.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    i = end + 1;
  }
  return lines;
}

}  // namespace mirabo
