#pragma once
// The decoded form of the code array that the machine's fast loop runs:
// one entry per instruction with its operands resolved (register pointers,
// displacements, immediates) and a handler chosen for the common shapes the
// compiler emits, some of which cover a short run of instructions at once.
// Anything unusual keeps the General handler, which executes the original
// instruction; every handler falls back to it when the values at run time
// leave its fast case (strings, missing stack room, negative addresses).

#include <cstdint>
#include <vector>

#include "script/runtime/vm/instruction.h"

namespace mirabo::script {

class TMachine;

// Handlers of the fast loop, one row each in fast_ops.def (the loop
// switches on it).
enum class FastOp : std::uint8_t {
#define FAST_OP(name) name,
#include "script/runtime/vm/fast_ops.def"
#undef FAST_OP
};

// Where a decoded operand lives. The two number kinds come first: both
// read as *base + arg, so one comparison tells a number from a value.
enum class RefKind : std::uint8_t {
  Imm,     // the integer `arg` (base: the zero register)
  IntReg,  // an integer register, *base (writable unless it is the zero)
  Slot,    // slot [*base + arg]
  RegA,    // register A (a whole value)
  RegB,    // register B
  Pool,    // pool entry `arg`, unexpanded
  None,    // not decoded (the general path handles it)
};

struct FastRef {
  const std::int32_t* base = nullptr;  // Imm, IntReg, Slot: the register added to arg
  std::int32_t arg = 0;
  RefKind kind = RefKind::None;
};

struct FastIns {
  FastRef x;                        // register or destination operand
  FastRef y;                        // source operand
  FastRef z;                        // runs: a further operand
  std::int32_t target = 0;          // jump target, BRK line, SAVE count
  FastOp op = FastOp::General;      // the handler, possibly a run
  FastOp single = FastOp::General;  // the handler for this instruction alone
  std::uint8_t length = 1;          // instructions `op` covers
  std::uint8_t cond = 0;            // JCC / LDZ condition
  std::uint8_t condTable = 0;       // bit (CCR & 3) set when `cond` holds; kCondOnLink: it tests LNK
  std::uint8_t jump = 0;            // CompareBranch: the JCC's condition
  FastOp arith = FastOp::Add;       // LoadOpPush, PopCombine: Add or Sub
  // StoreReturn, AssignJump: the return's load reads back the slot just
  // stored from A, so A already holds it.
  bool returnKeepsA = false;
  // EnterCompare, AssignJump: the jump inside lands on the run the chain
  // goes on with (a CallWithArgument, a ReturnValue), not on itself.
  bool jumpChains = false;
};
// condTable value of the conditions that test LNK rather than the flags.
inline constexpr std::uint8_t kCondOnLink = 0x80;

static_assert(sizeof(FastIns) <= 64, "a decoded instruction fits a cache line");

// Decodes `m.code` (register pointers point into `m`).
std::vector<FastIns> decodeCode(TMachine& m);

// The interpreter loop over the decoded form (the machine's loop when
// useDecodedCode is set).
void runDecoded(TMachine& m);

}  // namespace mirabo::script
