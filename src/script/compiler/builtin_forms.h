#pragma once
// How each built-in is compiled: its argument form, the family opcode and
// sub-function it ends in, and where it may be called. One row per
// built-in number of cmd_table.def; the built-in call compiler dispatches
// on these rows and nothing else holds these numbers.

#include <array>
#include <cstdint>

#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/vm/instruction.h"

namespace mirabo::script {

// The argument forms (the code layouts are in builtin_calls*.cpp).
enum class CallForm : std::uint8_t {
  SystemVariable,  // no argument list: LDX A, #arg
  OneArg,          // argument 1 -> A
  OneOrTwo,        // A, B
  TwoOrThree,      // A, B, IX (`minArgs` 2 or 3)
  ThreeOrFour,     // stack top, A, B, IX
  Generic,         // pushed arguments, count, BLT number
  ListOnly,        // reached only through FOREACH
  MinMax, IncDec, Strip, Swap, Init, DecodeDate, Pack, Unpack, TargetAfterA, Input, PageClip,
  Clip, ImageSource, ReadLink, Submit,
};

// Where a call may stand.
enum class CallPlace : std::uint8_t {
  Anywhere,
  StatementOnly,  // only as a call statement, never inside an expression
  ForeachOnly,    // never callable; only a FOREACH list
};

struct CallFormRow {
  std::uint8_t number;  // built-in number
  CallForm form;
  Op op;                // the instruction the form ends in
  std::uint8_t sub;     // its sub-function (A byte), or the LDX value number
  std::int32_t arg = 0; // its argument (EXITMESSAGE: 1)
  CallPlace place = CallPlace::Anywhere;
  std::uint8_t minArgs = 0;  // fewer arguments give "パラメータエラー"
  // FOREACH: the LIST sub-function that builds the list (list functions only).
  std::uint8_t listSub = 0;
};

namespace forms_detail {
using F = CallForm;
using P = CallPlace;
constexpr P kAny = P::Anywhere, kStmt = P::StatementOnly, kEach = P::ForeachOnly;
}  // namespace forms_detail

// clang-format off
inline constexpr std::array<CallFormRow, 93> kCallForms = [] {
  using namespace forms_detail;
  return std::array<CallFormRow, 93>{{
    // system variables: LDX A, #k
    {bnSV_SYSDATE,    F::SystemVariable, Op::LDX,  0},
    {bnSV_DOCDATE,    F::SystemVariable, Op::LDX,  1},
    {bnSV_URL,        F::SystemVariable, Op::LDX,  2},
    {bnSV_APPFOLDER,  F::SystemVariable, Op::LDX,  3},
    {bnSV_DATAFOLDER, F::SystemVariable, Op::LDX,  4},
    {bnSV_LIBFOLDER,  F::SystemVariable, Op::LDX,  5},
    {bnSV_LOGCOUNT,   F::SystemVariable, Op::LDX,  6},
    {bnSV_CLIPBOARD,  F::SystemVariable, Op::LDX,  7},
    // one argument in A
    {bnHEAD,        F::OneArg, Op::HTTP, 2},
    {bnBROWSE,      F::OneArg, Op::HTTP, 4},
    {bnREMOVECACHE, F::OneArg, Op::HTTP, 9},
    {bnSTATUSMSG2,  F::OneArg, Op::HTTP, 7},
    {bnSTATUSINFO,  F::OneArg, Op::HTTP, 8},
    {bnLOADF,       F::OneArg, Op::LDF,  0},
    {bnISDIGIT,     F::OneArg, Op::FSTR, 8},
    {bnISSJIS,      F::OneArg, Op::FSTR, 9},
    {bnLENGTH,      F::OneArg, Op::FSTR, 10},
    {bnHASH,        F::OneArg, Op::FSTR, 13},
    {bnTRIM,        F::OneArg, Op::FSTR, 14},
    {bnUPPER,       F::OneArg, Op::FSTR, 16},
    {bnLOWER,       F::OneArg, Op::FSTR, 17},
    {bnEXPANDSTR,   F::OneArg, Op::FSTR, 19},
    {bnTABLESTRIP,  F::OneArg, Op::LDD,  0, 0, kStmt},  // LDD SM, A
    {bnMESSAGE,     F::OneArg, Op::WIN,  0, 0, kStmt},
    {bnEXITMESSAGE, F::OneArg, Op::WIN,  0, 1, kStmt},
    {bnSHOWWINDOW,  F::OneArg, Op::WIN,  1},
    {bnLOGDEL,      F::OneArg, Op::XBLT, 2, 0, kStmt},
    {bnSLEEP,       F::OneArg, Op::XBLT, 5, 0, kStmt},
    {bnDECODEURL,   F::OneArg, Op::XBLT, 8},
    {bnCSVCOUNT,    F::OneArg, Op::XBLT, 12},
    {bnABS,         F::OneArg, Op::ABS,  0},
    // one or two arguments in A, B
    {bnGET,        F::OneOrTwo, Op::HTTP, 0,  0, kAny,  1},
    {bnDOWNLOAD,   F::OneOrTwo, Op::HTTP, 5,  0, kAny,  1},
    {bnSTATUSMSG1, F::OneOrTwo, Op::HTTP, 6,  0, kAny,  1},
    {bnTEXTPOS,    F::OneOrTwo, Op::FSTR, 2,  0, kAny,  1},
    {bnREGEXPR,    F::OneOrTwo, Op::FSTR, 4,  0, kAny,  1},
    {bnREGCOMP,    F::OneOrTwo, Op::FSTR, 6,  0, kAny,  1},
    {bnINT2STR,    F::OneOrTwo, Op::FSTR, 15, 0, kAny,  1},
    {bnLOGREMOVE,  F::OneOrTwo, Op::XBLT, 3,  0, kStmt, 1},
    {bnLOGSORT,    F::OneOrTwo, Op::XBLT, 4,  0, kStmt, 1},
    {bnCLIPBOARD,  F::OneOrTwo, Op::XBLT, 10, 0, kStmt, 1},
    {bnSORTCSV,    F::OneOrTwo, Op::XBLT, 11, 0, kAny,  1},
    {bnDELCSV,     F::OneOrTwo, Op::XBLT, 13, 0, kAny,  1},
    {bnRMCSV,      F::OneOrTwo, Op::XBLT, 14, 0, kAny,  1},
    // two or three arguments in A, B, IX
    {bnSAVEF,      F::TwoOrThree, Op::STF,  0,  0, kStmt, 2},
    {bnRENAMEFILE, F::TwoOrThree, Op::XBLT, 16, 0, kStmt, 2},
    {bnSUBSTR,     F::TwoOrThree, Op::FSTR, 1,  0, kAny,  3},
    {bnDELETE,     F::TwoOrThree, Op::FSTR, 11, 0, kAny,  3},
    // three or four: the text on the stack, A, B, IX
    {bnREPLACE,    F::ThreeOrFour, Op::FSTR, 3, 0, kAny, 3},
    {bnWRAPSTR,    F::ThreeOrFour, Op::FSTR, 7, 0, kAny, 3},
    // own forms
    {bnMIN,          F::MinMax,       Op::MIN,  0},
    {bnMAX,          F::MinMax,       Op::MAX,  0},
    {bnINC,          F::IncDec,       Op::INC,  0},
    {bnDEC,          F::IncDec,       Op::DEC,  0},
    {bnSTRIP,        F::Strip,        Op::FSTR, 0,  0, kStmt},
    {bnSWAP,         F::Swap,         Op::SWAP, 0,  0, kStmt},
    {bnINIT,         F::Init,         Op::STD,  0,  0, kStmt},
    {bnDECODEDATE,   F::DecodeDate,   Op::BLT,  bnDECODEDATE, 0, kStmt},
    {bnPACK,         F::Pack,         Op::XBLT, 0,  0, kStmt},
    {bnUNPACK,       F::Unpack,       Op::DGET, 15, 0, kStmt},
    {bnTAGUPPERCASE, F::TargetAfterA, Op::FSTR, 18, 0, kAny, 1},
    {bnSKIPTO,       F::TargetAfterA, Op::FSTR, 12, 0, kAny, 1},
    {bnINPUT,        F::Input,        Op::WIN,  2,  0, kAny, 2},
    {bnPAGECLIP,     F::PageClip,     Op::FSTR, 7,  0, kAny, 2},
    {bnCLIP,         F::Clip,         Op::LIST, 0},
    {bnIMGSRC,       F::ImageSource,  Op::BLT,  6},
    {bnFRAMESRC,     F::ImageSource,  Op::BLT,  7},
    {bnREADLINK,     F::ReadLink,     Op::HTTP, 3},
    {bnSUBMIT,       F::Submit,       Op::HTTP, 1,  0, kAny, 2},
    // generic: pushed arguments and their count, then BLT number
    {bnDELETEFILE,  F::Generic, Op::BLT, bnDELETEFILE, 0, kStmt},
    {bnTAGSTRIPSET, F::Generic, Op::BLT, bnTAGSTRIPSET, 0, kStmt},
    {bnFMTSTR,      F::Generic, Op::BLT, bnFMTSTR},
    {bnSTRCONV,     F::Generic, Op::BLT, bnSTRCONV},
    {bnPRINT,       F::Generic, Op::BLT, bnPRINT, 0, kStmt},
    {bnDATEFORMAT,  F::Generic, Op::BLT, bnDATEFORMAT},
    {bnFORMATDATE,  F::Generic, Op::BLT, bnFORMATDATE},
    {bnURLNUM,      F::Generic, Op::BLT, bnURLNUM},
    {bnHREF,        F::Generic, Op::BLT, bnHREF},
    {bnLINKS,       F::Generic, Op::BLT, bnLINKS},
    {bnENCODEURL,   F::Generic, Op::BLT, bnENCODEURL},
    {bnCSV,         F::Generic, Op::BLT, bnCSV},
    {bnSHIFTCSV,    F::Generic, Op::BLT, bnSHIFTCSV},
    {bnEXCHGCSV,    F::Generic, Op::BLT, bnEXCHGCSV},
    // list functions; @IMGSRC and @READLINK are generic calls elsewhere
    {bnL_IMGSRC,    F::Generic,  Op::BLT, bnL_IMGSRC,   0, kAny,  0, 9},
    {bnL_READLINK,  F::Generic,  Op::BLT, bnL_READLINK, 0, kAny,  0, 2},
    {bnL_CLIP,      F::ListOnly, Op::LIST, 0, 0, kEach, 0, 0},
    {bnL_INDEXLINK, F::ListOnly, Op::LIST, 0, 0, kEach, 0, 1},
    {bnL_WRAPSTR,   F::ListOnly, Op::LIST, 0, 0, kEach, 0, 4},
    {bnL_SPLIT,     F::ListOnly, Op::LIST, 0, 0, kEach, 0, 3},
    {bnL_TOPICS,    F::ListOnly, Op::LIST, 0, 0, kEach, 0, 5},
    {bnL_RECORDS,   F::ListOnly, Op::LIST, 0, 0, kEach, 0, 6},
    {bnL_LINES,     F::ListOnly, Op::LIST, 0, 0, kEach, 0, 7},
    {bnL_CSV,       F::ListOnly, Op::LIST, 0, 0, kEach, 0, 8},
  }};
}();
// clang-format on

// The row of built-in `number`, or nullptr when it has none.
constexpr const CallFormRow* callForm(std::uint8_t number) {
  for (const CallFormRow& r : kCallForms)
    if (r.number == number) return &r;
  return nullptr;
}

}  // namespace mirabo::script
