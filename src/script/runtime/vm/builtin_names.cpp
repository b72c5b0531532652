/*
 * Gives the printed name of a sub-function by looking its number up in the family's table from
 * builtin_names.h.
 */
#include "script/runtime/vm/builtin_names.h"

namespace mirabo::script {

namespace {

template <std::size_t N>
std::string_view nameIn(const std::array<SubFunctionInfo, N>& table, int sub) {
  // A negative or too large number gives empty instead of reading outside the table.
  return sub >= 0 && static_cast<std::size_t>(sub) < N ? table[sub].name : std::string_view{};
}

}  // namespace

std::string_view subFunctionName(Family f, int sub) {
  switch (f) {
    case Family::XBLT: return nameIn(kXbltSubFunctions, sub);
    case Family::FSTR: return nameIn(kFstrSubFunctions, sub);
    case Family::LIST: return nameIn(kListSubFunctions, sub);
    case Family::HTTP: return nameIn(kHttpSubFunctions, sub);
    case Family::WIN: return nameIn(kWinSubFunctions, sub);
    // Families without named sub-functions give empty.
    default: return {};
  }
}

}  // namespace mirabo::script
