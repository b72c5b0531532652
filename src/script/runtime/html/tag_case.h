#pragma once
// TAGUPPERCASE: letters inside tags to one case.

#include <string>
#include <string_view>

namespace mirabo::script {

// The page with the letters inside tags in upper case (`upper`) or lower
// case. Quoted attribute values, comments, declarations ("<!...>") and the
// text outside tags stay as they are.
std::string changeTagCase(std::string_view html, bool upper);

}  // namespace mirabo::script
