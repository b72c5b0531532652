#pragma once
// Plain byte-string search, as std::string_view::find but faster on markup:
// candidates must match the needle's first and last bytes, tested sixteen
// positions at a time, before the bytes between are compared.

#include <cstddef>
#include <string_view>

namespace mirabo {

// First position at or after `from` where `needle` occurs in `hay`, or npos.
// An empty needle is found at `from` when from <= hay.size().
std::size_t findBytes(std::string_view hay, std::string_view needle, std::size_t from = 0);

}  // namespace mirabo
