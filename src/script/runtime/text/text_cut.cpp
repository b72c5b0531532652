/*
 * Cuts text between pattern matches and finds where a pattern first starts, both built on
 * patternFind.
 */
#include "script/runtime/text/text_cut.h"

#include "script/runtime/pattern/pattern.h"

namespace mirabo::script {

std::string cutBetween(std::string_view text, std::string_view startPattern,
                       std::string_view endPattern, bool withMarkers) {
  PatternMatch start{0, 0};
  if (!startPattern.empty()) {
    auto m = patternFind(text, startPattern);
    // A start that isn't found moves both ends to the text's end, so the result is empty or the
    // end-marker search starts there.
    start = m ? *m : PatternMatch{text.size(), text.size()};
  }
  PatternMatch end{text.size(), text.size()};
  if (!endPattern.empty()) {
    // The end is searched from past the start match, so the two markers never overlap.
    auto m = patternFind(text, endPattern, start.end);
    if (!m) return {};
    end = *m;
  }
  if (withMarkers) return std::string(text.substr(start.start, end.end - start.start));
  return std::string(text.substr(start.end, end.start - start.end));
}

std::optional<std::size_t> skipTo(std::string_view text, std::string_view pattern) {
  auto m = patternFind(text, pattern);
  if (!m) return std::nullopt;
  return m->start;
}

}  // namespace mirabo::script
