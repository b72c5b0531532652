#pragma once
// The squared and bracketed marks that Japanese broadcasters put in titles
// (U+1F100..U+1F2FF: 🈑 subtitles, 🈟 new, 🈞 rerun, 🅊 HV...). CP932 has
// none of them, so a page's mark becomes its text in brackets ("[字]"), which
// keeps titles readable and lets keywords such as "[新]" match.

#include <string_view>

namespace mirabo::net {

inline constexpr char32_t kFirstAribMark = 0x1F100, kLastAribMark = 0x1F2FF;

// The CP932 text for a mark, or "" when `cp` is not one.
std::string_view aribMarkText(char32_t cp);

}  // namespace mirabo::net
