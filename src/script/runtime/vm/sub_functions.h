#pragma once
// The sub-functions of the built-in families, generated from one table per
// family (subs_<family>.def): an enum per family that the family code and
// the call forms use, and the rows the disassembler prints and the machine
// reads its flags from. The index of a row is its sub-function number (the
// instruction's A byte).

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "script/runtime/vm/instruction.h"

namespace mirabo::script {

// Row flags.
inline constexpr std::uint8_t kSubOwnFlags = 1;  // sets CCR itself (no Z of A afterwards)
inline constexpr std::uint8_t kSubSyntax = 2;    // compiled from the language's syntax, not a call
inline constexpr std::uint8_t kSubNoCall = 4;    // no call compiles to it; machine code may use it

struct SubFunctionInfo {
  std::uint8_t number;
  std::string_view name;
  std::uint8_t flags;
};

#define MIRABO_SUB_FILE "script/runtime/vm/subs_xblt.def"
#define MIRABO_SUB_TYPE XbltSub
#define MIRABO_SUB_ROWS kXbltSubFunctions
#include "script/runtime/vm/sub_family.inc"

#define MIRABO_SUB_FILE "script/runtime/vm/subs_fstr.def"
#define MIRABO_SUB_TYPE FstrSub
#define MIRABO_SUB_ROWS kFstrSubFunctions
#include "script/runtime/vm/sub_family.inc"

#define MIRABO_SUB_FILE "script/runtime/vm/subs_list.def"
#define MIRABO_SUB_TYPE ListSub
#define MIRABO_SUB_ROWS kListSubFunctions
#include "script/runtime/vm/sub_family.inc"

#define MIRABO_SUB_FILE "script/runtime/vm/subs_http.def"
#define MIRABO_SUB_TYPE HttpSub
#define MIRABO_SUB_ROWS kHttpSubFunctions
#include "script/runtime/vm/sub_family.inc"

#define MIRABO_SUB_FILE "script/runtime/vm/subs_win.def"
#define MIRABO_SUB_TYPE WinSub
#define MIRABO_SUB_ROWS kWinSubFunctions
#include "script/runtime/vm/sub_family.inc"

// The number of a sub-function (the A byte) from its enum.
template <class E>
  requires std::is_enum_v<E>
constexpr std::uint8_t sub(E e) {
  return static_cast<std::uint8_t>(e);
}

// The rows of family `f` (XBLT, FSTR, LIST, HTTP, WIN); empty for the
// families without named sub-functions.
constexpr std::span<const SubFunctionInfo> subFunctions(Family f) {
  switch (f) {
    case Family::XBLT: return kXbltSubFunctions;
    case Family::FSTR: return kFstrSubFunctions;
    case Family::LIST: return kListSubFunctions;
    case Family::HTTP: return kHttpSubFunctions;
    case Family::WIN: return kWinSubFunctions;
    default: return {};
  }
}

// Every table lists its rows in number order from 0, so a row's index is
// its number.
constexpr bool rowsInOrder(std::span<const SubFunctionInfo> rows) {
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (rows[k].number != k) return false;
  return true;
}
static_assert(rowsInOrder(kXbltSubFunctions) && rowsInOrder(kFstrSubFunctions) &&
              rowsInOrder(kListSubFunctions) && rowsInOrder(kHttpSubFunctions) &&
              rowsInOrder(kWinSubFunctions), "sub-function rows are numbered 0, 1, 2... in order");

// The row of sub-function `number` of family `f`, or nullptr.
constexpr const SubFunctionInfo* subFunction(Family f, int number) {
  const auto rows = subFunctions(f);
  return number >= 0 && static_cast<std::size_t>(number) < rows.size() ? &rows[number] : nullptr;
}

// The printed name of sub-function `number` of family `f`; empty when it
// has none.
constexpr std::string_view subFunctionName(Family f, int number) {
  const SubFunctionInfo* row = subFunction(f, number);
  return row ? row->name : std::string_view{};
}

inline bool fstrSetsOwnFlags(int number) {
  const SubFunctionInfo* row = subFunction(Family::FSTR, number);
  return row && (row->flags & kSubOwnFlags) != 0;
}

// LDX system values by number.
inline constexpr std::array<std::string_view, 9> kSystemValueNames = {
    "@CLK", "@DOC", "@URL", "@APP", "@DAT", "@LIB", "@LOG", "@CLP", "@SMR"};

}  // namespace mirabo::script
