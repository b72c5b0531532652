#pragma once
// How each built-in is compiled: its argument form, the family opcode and
// sub-function it ends in, and where it may be called. One row per
// built-in number of cmd_table.def; the built-in call compiler dispatches
// on these rows and nothing else holds these numbers.

#include <array>
#include <cstdint>

#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/vm/instruction.h"
#include "script/runtime/vm/sub_functions.h"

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
inline constexpr auto kCallForms = [] {
  using namespace forms_detail;
  return std::to_array<CallFormRow>({
    // system variables: LDX A, #k
    {bnSV_SYSDATE,    F::SystemVariable, Op::LDX, 0},
    {bnSV_DOCDATE,    F::SystemVariable, Op::LDX, 1},
    {bnSV_URL,        F::SystemVariable, Op::LDX, 2},
    {bnSV_APPFOLDER,  F::SystemVariable, Op::LDX, 3},
    {bnSV_DATAFOLDER, F::SystemVariable, Op::LDX, 4},
    {bnSV_LIBFOLDER,  F::SystemVariable, Op::LDX, 5},
    {bnSV_LOGCOUNT,   F::SystemVariable, Op::LDX, 6},
    {bnSV_CLIPBOARD,  F::SystemVariable, Op::LDX, 7},
    // one argument in A
    {bnHEAD,        F::OneArg, Op::HTTP, sub(HttpSub::HEAD)},
    {bnBROWSE,      F::OneArg, Op::HTTP, sub(HttpSub::BOPN)},
    {bnREMOVECACHE, F::OneArg, Op::HTTP, sub(HttpSub::CACH)},
    {bnSTATUSMSG2,  F::OneArg, Op::HTTP, sub(HttpSub::MSG2)},
    {bnSTATUSINFO,  F::OneArg, Op::HTTP, sub(HttpSub::INFO)},
    {bnLOADF,       F::OneArg, Op::LDF,  0},
    {bnISDIGIT,     F::OneArg, Op::FSTR, sub(FstrSub::TSTN)},
    {bnISSJIS,      F::OneArg, Op::FSTR, sub(FstrSub::TSTS)},
    {bnLENGTH,      F::OneArg, Op::FSTR, sub(FstrSub::LENG)},
    {bnHASH,        F::OneArg, Op::FSTR, sub(FstrSub::HASH)},
    {bnTRIM,        F::OneArg, Op::FSTR, sub(FstrSub::TRIM)},
    {bnUPPER,       F::OneArg, Op::FSTR, sub(FstrSub::UPC)},
    {bnLOWER,       F::OneArg, Op::FSTR, sub(FstrSub::LOW)},
    {bnEXPANDSTR,   F::OneArg, Op::FSTR, sub(FstrSub::EXPN)},
    {bnTABLESTRIP,  F::OneArg, Op::LDD,  0,                  0, kStmt},  // LDD SM, A
    {bnMESSAGE,     F::OneArg, Op::WIN,  sub(WinSub::MSG),   0, kStmt},
    {bnEXITMESSAGE, F::OneArg, Op::WIN,  sub(WinSub::MSG),   1, kStmt},
    {bnSHOWWINDOW,  F::OneArg, Op::WIN,  sub(WinSub::SHOW)},
    {bnLOGDEL,      F::OneArg, Op::XBLT, sub(XbltSub::DEL),  0, kStmt},
    {bnSLEEP,       F::OneArg, Op::XBLT, sub(XbltSub::SLEP), 0, kStmt},
    {bnDECODEURL,   F::OneArg, Op::XBLT, sub(XbltSub::DECD)},
    {bnCSVCOUNT,    F::OneArg, Op::XBLT, sub(XbltSub::CSVCNT)},
    {bnABS,         F::OneArg, Op::ABS,  0},
    // one or two arguments in A, B
    {bnGET,        F::OneOrTwo, Op::HTTP, sub(HttpSub::GET),     0, kAny,  1},
    {bnDOWNLOAD,   F::OneOrTwo, Op::HTTP, sub(HttpSub::DLD),     0, kAny,  1},
    {bnSTATUSMSG1, F::OneOrTwo, Op::HTTP, sub(HttpSub::MSG1),    0, kAny,  1},
    {bnTEXTPOS,    F::OneOrTwo, Op::FSTR, sub(FstrSub::POS),     0, kAny,  1},
    {bnREGEXPR,    F::OneOrTwo, Op::FSTR, sub(FstrSub::RCPY),    0, kAny,  1},
    {bnREGCOMP,    F::OneOrTwo, Op::FSTR, sub(FstrSub::RSTR),    0, kAny,  1},
    {bnINT2STR,    F::OneOrTwo, Op::FSTR, sub(FstrSub::ISTR),    0, kAny,  1},
    {bnLOGREMOVE,  F::OneOrTwo, Op::XBLT, sub(XbltSub::LOGRM),   0, kStmt, 1},
    {bnLOGSORT,    F::OneOrTwo, Op::XBLT, sub(XbltSub::LOGSORT), 0, kStmt, 1},
    {bnCLIPBOARD,  F::OneOrTwo, Op::XBLT, sub(XbltSub::CLIP),    0, kStmt, 1},
    {bnSORTCSV,    F::OneOrTwo, Op::XBLT, sub(XbltSub::CSVSORT), 0, kAny,  1},
    {bnDELCSV,     F::OneOrTwo, Op::XBLT, sub(XbltSub::DELCSV),  0, kAny,  1},
    {bnRMCSV,      F::OneOrTwo, Op::XBLT, sub(XbltSub::RMCSV),   0, kAny,  1},
    // two or three arguments in A, B, IX
    {bnSAVEF,      F::TwoOrThree, Op::STF,  0,                  0, kStmt, 2},
    {bnRENAMEFILE, F::TwoOrThree, Op::XBLT, sub(XbltSub::RENF), 0, kStmt, 2},
    {bnSUBSTR,     F::TwoOrThree, Op::FSTR, sub(FstrSub::SUBS), 0, kAny,  3},
    {bnDELETE,     F::TwoOrThree, Op::FSTR, sub(FstrSub::DELS), 0, kAny,  3},
    // three or four: the text on the stack, A, B, IX
    {bnREPLACE, F::ThreeOrFour, Op::FSTR, sub(FstrSub::REPL), 0, kAny, 3},
    {bnWRAPSTR, F::ThreeOrFour, Op::FSTR, sub(FstrSub::WRPS), 0, kAny, 3},
    // own forms
    {bnMIN,          F::MinMax,       Op::MIN,  0},
    {bnMAX,          F::MinMax,       Op::MAX,  0},
    {bnINC,          F::IncDec,       Op::INC,  0},
    {bnDEC,          F::IncDec,       Op::DEC,  0},
    {bnSTRIP,        F::Strip,        Op::FSTR, sub(FstrSub::STRP), 0, kStmt},
    {bnSWAP,         F::Swap,         Op::SWAP, 0,                  0, kStmt},
    {bnINIT,         F::Init,         Op::STD,  0,                  0, kStmt},
    {bnDECODEDATE,   F::DecodeDate,   Op::BLT,  bnDECODEDATE,       0, kStmt},
    {bnPACK,         F::Pack,         Op::XBLT, sub(XbltSub::PUT),  0, kStmt},
    {bnUNPACK,       F::Unpack,       Op::DGET, 15,                 0, kStmt},
    {bnTAGUPPERCASE, F::TargetAfterA, Op::FSTR, sub(FstrSub::TAGU), 0, kAny, 1},
    {bnSKIPTO,       F::TargetAfterA, Op::FSTR, sub(FstrSub::FDEL), 0, kAny, 1},
    {bnINPUT,        F::Input,        Op::WIN,  sub(WinSub::INP),   0, kAny, 2},
    {bnPAGECLIP,     F::PageClip,     Op::FSTR, sub(FstrSub::WRPS), 0, kAny, 2},
    {bnCLIP,         F::Clip,         Op::LIST, sub(ListSub::ARAY)},
    {bnIMGSRC,       F::ImageSource,  Op::BLT,  kBltImageSource},
    {bnFRAMESRC,     F::ImageSource,  Op::BLT,  kBltFrameSource},
    {bnREADLINK,     F::ReadLink,     Op::HTTP, sub(HttpSub::LNKA)},
    {bnSUBMIT,       F::Submit,       Op::HTTP, sub(HttpSub::POST), 0, kAny, 2},
    // generic: pushed arguments and their count, then BLT number
    {bnDELETEFILE,  F::Generic, Op::BLT, bnDELETEFILE,  0, kStmt},
    {bnTAGSTRIPSET, F::Generic, Op::BLT, bnTAGSTRIPSET, 0, kStmt},
    {bnFMTSTR,      F::Generic, Op::BLT, bnFMTSTR},
    {bnSTRCONV,     F::Generic, Op::BLT, bnSTRCONV},
    {bnPRINT,       F::Generic, Op::BLT, bnPRINT,       0, kStmt},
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
    {bnL_IMGSRC,    F::Generic,  Op::BLT,  bnL_IMGSRC,   0, kAny,  0, sub(ListSub::IMG)},
    {bnL_READLINK,  F::Generic,  Op::BLT,  bnL_READLINK, 0, kAny,  0, sub(ListSub::LNK2)},
    {bnL_CLIP,      F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::ARAY)},
    {bnL_INDEXLINK, F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::LNKS)},
    {bnL_WRAPSTR,   F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::WRPS)},
    {bnL_SPLIT,     F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::SPLT)},
    {bnL_TOPICS,    F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::TPIC)},
    {bnL_RECORDS,   F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::RECD)},
    {bnL_LINES,     F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::LINE)},
    {bnL_CSV,       F::ListOnly, Op::LIST, 0,            0, kEach, 0, sub(ListSub::CSV)},
  });
}();
// clang-format on

// The row of built-in `number`, or nullptr when it has none.
constexpr const CallFormRow* callForm(std::uint8_t number) {
  for (const CallFormRow& r : kCallForms)
    if (r.number == number) return &r;
  return nullptr;
}

}  // namespace mirabo::script
