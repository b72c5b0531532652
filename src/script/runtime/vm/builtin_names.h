#pragma once
// Names of the sub-functions of each built-in family, as the disassembler
// prints them; one table per family, shared with the family code. The
// index is the sub-function number (the instruction's A byte).

#include <array>
#include <cstdint>
#include <string_view>

#include "script/runtime/vm/machine.h"

namespace mirabo::script {

struct SubFunctionInfo {
  std::string_view name;
  // FSTR only: the sub-function sets CCR itself (no Z of A afterwards).
  bool setsOwnFlags = false;
};

inline constexpr std::array<SubFunctionInfo, 17> kXbltSubFunctions = {{
    {"PUT"}, {"GET"}, {"DEL"}, {"LOGRM"}, {"LOGSORT"}, {"SLEP"}, {"IMG"}, {"FRM"}, {"DECD"},
    {"ENCD"}, {"CLIP"}, {"CSVSORT"}, {"CSVCNT"}, {"DELCSV"}, {"RMCSV"}, {"DELF"}, {"RENF"},
}};

inline constexpr std::array<SubFunctionInfo, 22> kFstrSubFunctions = {{
    {"STRP"}, {"SUBS"}, {"POS"},  {"REPL"}, {"RCPY"}, {"RCMP", true}, {"RSTR"}, {"WRPS"},
    {"TST#", true}, {"TST$", true}, {"LENG"}, {"DELS"}, {"FDEL"}, {"HASH"}, {"TRIM"}, {"ISTR"},
    {"UPC"},  {"LOW"},  {"TAGU"}, {"EXPN"}, {"EXPO"}, {"CONV"},
}};

inline constexpr std::array<SubFunctionInfo, 12> kListSubFunctions = {{
    {"ARAY"}, {"LNKS"}, {"LNK2"}, {"SPLT"}, {"WRPS"}, {"TPIC"}, {"RECD"}, {"LINE"}, {"CSV"},
    {"IMG"}, {"EXPN"}, {"REMV"},
}};

inline constexpr std::array<SubFunctionInfo, 10> kHttpSubFunctions = {{
    {"GET"}, {"POST"}, {"HEAD"}, {"LNK@"}, {"BOPN"}, {"DLD"}, {"MSG1"}, {"MSG2"}, {"INFO"},
    {"CACH"},
}};

inline constexpr std::array<SubFunctionInfo, 3> kWinSubFunctions = {{{"MSG"}, {"SHOW"}, {"INP"}}};

// LDX system values by number.
inline constexpr std::array<std::string_view, 9> kSystemValueNames = {
    "@CLK", "@DOC", "@URL", "@APP", "@DAT", "@LIB", "@LOG", "@CLP", "@SMR"};

// The printed name of sub-function `sub` of a family with named
// sub-functions (XBLT, FSTR, LIST, HTTP, WIN); empty when it has none.
std::string_view subFunctionName(Family f, int sub);

inline bool fstrSetsOwnFlags(int sub) {
  return sub >= 0 && static_cast<std::size_t>(sub) < kFstrSubFunctions.size() &&
         kFstrSubFunctions[sub].setsOwnFlags;
}

}  // namespace mirabo::script
