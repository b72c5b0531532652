#pragma once
// The 8-byte instruction and the opcode table.
//
//   byte:   0        1        2        3        4  5  6  7
//         +--------+--------+--------+--------+-----------+
//         | opcode | A byte | B byte |  step  | argument  |
//         +--------+--------+--------+--------+-----------+
//                                               signed 32-bit, little-endian
//
// Operand mode byte (A or B):  bit 7: SHL/SHR count flag
//                              bits 4-6: addressing mode 0..7
//                              bits 0-3: register number
// Step byte, low three bits:   0 none, 1 pre-inc, 2 pre-dec, 5 post-inc, 6 post-dec

#include <array>
#include <cstdint>
#include <string_view>

namespace mirabo::script {

enum class Op : std::uint8_t {
#define OPCODE(code, name, text, form, family) name = code,
#include "script/runtime/vm/opcodes.def"
#undef OPCODE
};

inline constexpr int kOpcodeCount = 0
#define OPCODE(code, name, text, form, family) +1
#include "script/runtime/vm/opcodes.def"
#undef OPCODE
    ;

// The built-in families: the opcodes whose A byte selects a handler
// registered by number (LDF and STF have one handler, number 0). None
// marks the other opcodes.
enum class Family : std::uint8_t { BLT, XBLT, FSTR, LIST, DGET, DSET, HTTP, WIN, LDF, STF, Count, None };

// How the disassembler prints an opcode's operands.
enum class OperandForm : std::uint8_t { None, OpA, OpAB, Ldx, Jump, Jcc, Ldz, Blt, Sub, SubB, List, Field };

struct OpcodeInfo {
  std::string_view mnemonic;
  OperandForm form;
  Family family;
};

inline constexpr std::array<OpcodeInfo, kOpcodeCount> kOpcodes = {{
#define OPCODE(code, name, text, form, family) {text, OperandForm::form, Family::family},
#include "script/runtime/vm/opcodes.def"
#undef OPCODE
}};

// The built-in family of opcode `op`; None for the others and for codes
// beyond the table.
constexpr Family familyOf(Op op) {
  const auto code = static_cast<std::size_t>(op);
  return code < kOpcodes.size() ? kOpcodes[code].family : Family::None;
}

// Registers, by the number in the low four bits of an operand byte.
enum Reg : std::uint8_t {
  kRegA = 0, kRegB = 1, kRegIX = 2, kRegNone3 = 3, kRegNone4 = 4,
  kRegSPP = 5, kRegCPP = 6, kRegBPP = 7, kRegFPP = 8, kRegLNK = 9,
  kRegURL = 10, kRegREF = 11, kRegAGN = 12, kRegSMR = 13, kRegCCR = 14, kRegPCC = 15,
};
inline constexpr std::array<std::string_view, 16> kRegNames = {
    "A", "B", "IX", "", "", "SPP", "CPP", "BPP", "FPP", "LNK", "URL", "REF", "AGN", "SMR", "CCR", "PCC"};

// Addressing modes (bits 4-6 of an operand byte).
enum Mode : std::uint8_t {
  kModeSlot = 0,       // slot [arg]
  kModeImm = 1,        // the integer arg
  kModePool = 2,       // pool [arg]
  kModePoolExp = 3,    // pool [arg], expanded
  kModeReg = 4,        // register R
  kModeRegDisp = 5,    // slot [R + arg]
  kModeRegIdx = 6,     // slot [R + X]
  kModeRegIdxDisp = 7, // slot [R + X + arg]
};

// Condition numbers of JCC and LDZ.
enum Cond : std::uint8_t { kEQ = 0, kNE, kGT, kGE, kLT, kLE, kFRP, kFRZ };
inline constexpr std::array<std::string_view, 8> kCondNames = {"EQ", "NE", "GT", "GE",
                                                               "LT", "LE", "FRP", "FRZ"};

// Step byte values.
enum Step : std::uint8_t { kNoStep = 0, kPreInc = 1, kPreDec = 2, kPostInc = 5, kPostDec = 6 };

// CCR bits.
inline constexpr std::uint16_t kFlagZ = 1;
inline constexpr std::uint16_t kFlagL = 2;

// Whether JCC/LDZ condition `c` holds for flags `ccr` and link register
// `lnk`; numbers beyond FRZ never hold.
constexpr bool conditionHolds(std::uint8_t c, std::uint16_t ccr, std::int32_t lnk) {
  const unsigned zl = ccr & (kFlagZ | kFlagL);
  switch (c) {
    case kEQ: return zl == kFlagZ;
    case kNE: return (ccr & kFlagZ) == 0;
    case kGT: return zl == 0;
    case kGE: return (ccr & kFlagL) == 0;
    case kLT: return zl == kFlagL;
    case kLE: return zl == kFlagZ || zl == kFlagL;
    case kFRP: return lnk != 0;
    case kFRZ: return lnk == 0;
    default: return false;
  }
}

constexpr std::uint8_t modeByte(std::uint8_t mode, std::uint8_t reg) {
  return static_cast<std::uint8_t>(((mode & 7) << 4) | (reg & 15));
}
constexpr std::uint8_t modeOf(std::uint8_t b) { return (b >> 4) & 7; }
constexpr std::uint8_t regOf(std::uint8_t b) { return b & 15; }

// DSET's field number that resets the whole record buffer (PACK starts
// with it); the other numbers are the record's fields.
inline constexpr std::uint8_t kClearRecordField = 15;

// The one-operand group (CLR, INC, DEC, NEG, NOT, ABS) takes the index
// register of modes 6 and 7 from the B byte; every other opcode uses A.
constexpr bool isOneOperandGroup(Op op) {
  return op == Op::CLR || op == Op::INC || op == Op::DEC || op == Op::NEG || op == Op::NOT ||
         op == Op::ABS;
}

struct Instruction {
  std::uint8_t op = 0;
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  std::uint8_t step = 0;
  std::int32_t arg = 0;
};
static_assert(sizeof(Instruction) == 8, "instructions are 8 bytes");

}  // namespace mirabo::script
