#pragma once
// A tiny assembler for tests: builds machine code from mnemonics, one
// instruction per line, with the operand forms the disassembler prints.
//
//   label:  MNEMONIC operand[, operand]   ; comment
//
// Operands:
//   #5  #-1  #0x10      immediate (mode 1)
//   @7                  slot 7 (mode 0)
//   'text'  "text"      pool string, plain (mode 2) or expanded (mode 3);
//                       interned into the machine's pool
//   %3  %%3             pool entry 3, plain or expanded
//   A  &A  +&IX  &IX-   register (mode 4), with step marks: pre-increment
//                       "+&", pre-decrement "-&", post "&R+" / "&R-"
//   CPP[1]  -&SPP[0]    register + displacement (mode 5), step marks on R
//   &BPP[IX]  &A[&IX+2] register + index (+ displacement) (modes 6, 7),
//                       step marks on the index register
// Other operand words: condition names (JCC EQ, target; LDZ FRZ, A),
// sub-function names or numbers (XBLT SLEP; FSTR TRIM, @3), system value
// names (LDX A, @CLK), built-in numbers (BLT 41), record fields
// (DGET 3, @5), labels or numbers as jump targets (JMP loop; CALL 12).
// The one-operand group takes its index register from the operand; SHL and
// SHR take a count "#n" or a count operand (bit 7 set).

#include <stdexcept>
#include <string_view>

#include "script/runtime/vm/machine.h"

namespace mirabo::testing {

class AsmError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Appends the instructions of `source` to m.code; returns the index of the
// first one.
int assemble(script::TMachine& m, std::string_view source);

// Code reset, `globals` global slots, the program, one spare final
// instruction (never executed), run reset.
void loadProgram(script::TMachine& m, std::string_view source, int globals = 0);

}  // namespace mirabo::testing
