#pragma once
// Appends instructions to the machine's code array, patches jumps, and
// interns strings into the machine's string pool.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/runtime/vm/instruction.h"

namespace mirabo::script {

// An operand: a mode byte (mode and register) and the argument.
struct CodeOperand {
  std::uint8_t mode = 0;
  std::int32_t arg = 0;

  static CodeOperand reg(std::uint8_t r) { return {modeByte(kModeReg, r), 0}; }
  static CodeOperand imm(std::int32_t n) { return {modeByte(kModeImm, 0), n}; }
  static CodeOperand pool(std::int32_t i) { return {modeByte(kModePool, 0), i}; }
  static CodeOperand expanded(std::int32_t i) { return {modeByte(kModePoolExp, 0), i}; }
  static CodeOperand slot(std::int32_t s) { return {modeByte(kModeSlot, 0), s}; }
  static CodeOperand rel(std::uint8_t r, std::int32_t disp) { return {modeByte(kModeRegDisp, r), disp}; }
};

class Emitter {
 public:
  Emitter(std::vector<Instruction>& code, std::vector<std::string>& pool)
      : code_(code), pool_(pool) {}

  std::int32_t count() const { return static_cast<std::int32_t>(code_.size()); }

  // Raw form: writes one instruction and returns its index.
  std::int32_t emit(Op op, std::uint8_t a = 0, std::uint8_t b = 0, std::uint8_t step = 0,
                    std::int32_t arg = 0);

  // reg(A) := op(B) style: register first operand, operand second.
  std::int32_t regOp(Op op, std::uint8_t reg, CodeOperand src) {
    return emit(op, modeByte(kModeReg, reg), src.mode, 0, src.arg);
  }
  // One-operand forms (CLR, INC, PUSH, BRK...): the operand in the A byte.
  std::int32_t unary(Op op, CodeOperand x) { return emit(op, x.mode, 0, 0, x.arg); }
  // Sub-function forms (FSTR, LIST, HTTP...): sub-function in A, operand in B.
  std::int32_t sub(Op op, std::uint8_t fn, CodeOperand x) { return emit(op, fn, x.mode, 0, x.arg); }
  std::int32_t jump(Op op, std::int32_t target = 0) { return emit(op, 0, 0, 0, target); }
  std::int32_t jcc(Cond c, std::int32_t target = 0) { return emit(Op::JCC, c, 0, 0, target); }

  // Stack slots the code emitted so far has pushed, counted as it runs
  // straight on: PUSH, POP, SUB SP, SAVE and stepping on SP count; REST,
  // CALL and RET do not (a frame closes where its opener says so).
  std::int32_t stackDepth() const { return depth_; }
  void setStackDepth(std::int32_t d) { depth_ = d; }

  void patch(std::int32_t index, std::int32_t target);
  void patchCond(std::int32_t index, Cond c);
  void patchHere(std::int32_t index) { patch(index, count()); }
  // Drops the last instruction (only used right after emitting it).
  void dropLast();

  // Index of the first pool entry equal to s, appending it when absent.
  std::int32_t intern(const std::string& s);
  // Forget the interning index (after the pool was reset).
  void resetPoolIndex() { poolIndex_.clear(); indexed_ = 0; }

 private:
  void syncPoolIndex();

  std::vector<Instruction>& code_;
  std::vector<std::string>& pool_;
  // First index of each pool text; rebuilt when the pool shrank.
  std::unordered_map<std::string, std::int32_t> poolIndex_;
  std::size_t indexed_ = 0;
  std::int32_t depth_ = 0;
};

}  // namespace mirabo::script
