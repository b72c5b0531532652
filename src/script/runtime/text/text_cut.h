#pragma once
// Cutting text at pattern markers: PAGECLIP / WRAPSTR and SKIPTO.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mirabo::script {

// The text between the first match of `startPattern` and the first match of
// `endPattern` after it. An empty start pattern starts at the beginning; a
// start pattern without a match starts at the end. An empty end pattern
// runs to the end; an end pattern without a match gives the empty text.
// `withMarkers` includes both matches, otherwise both are left out.
std::string cutBetween(std::string_view text, std::string_view startPattern,
                       std::string_view endPattern, bool withMarkers);

// SKIPTO: where the first match of `pattern` starts, or nothing.
std::optional<std::size_t> skipTo(std::string_view text, std::string_view pattern);

}  // namespace mirabo::script
