#pragma once
// The program's own Japanese texts are written as UTF-8 literals in the
// source and turned into CP932 once, here.

#include <string>
#include <string_view>

namespace mirabo {

// UTF-8 literal -> CP932 bytes.
std::string sj(std::string_view utf8);

}  // namespace mirabo
