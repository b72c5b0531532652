/*
 * Appends instructions to the shared code array and tracks the stack depth from each instruction's
 * fixed effect; dropLast undoes that effect when it removes an instruction. It also interns
 * strings into the shared pool through a map of first indexes, which is brought up to date lazily
 * before each lookup.
 */
#include "script/compiler/emitter.h"

namespace mirabo::script {

namespace {

// Slots one instruction adds to the stack (negative: removes).
std::int32_t stackEffect(const Instruction& i) {
  std::int32_t d = 0;
  switch (static_cast<Op>(i.op)) {
    case Op::PUSH: d = 1; break;
    case Op::POP: d = -1; break;
    // One slot for the saved register, plus the immediate count of local slots.
    case Op::SAVE: d = 1 + (modeOf(i.b) == kModeImm ? i.arg : 0); break;
    case Op::SUB:
      // Only SUB SP with an immediate operand counts, and it releases that many slots.
      if (modeOf(i.a) == kModeReg && regOf(i.a) == kRegSPP && modeOf(i.b) == kModeImm) d = -i.arg;
      break;
    default: break;
  }
  // A stepped operand on SP moves the stack top by one.
  if (modeOf(i.b) == kModeRegDisp && regOf(i.b) == kRegSPP) {
    // The low three bits hold the step kind.
    const std::uint8_t step = i.step & 7;
    if (step == kPreDec || step == kPostDec) --d;
    if (step == kPreInc || step == kPostInc) ++d;
  }
  return d;
}

}  // namespace

std::int32_t Emitter::emit(Op op, std::uint8_t a, std::uint8_t b, std::uint8_t step,
                           std::int32_t arg) {
  code_.push_back(Instruction{static_cast<std::uint8_t>(op), a, b, step, arg});
  depth_ += stackEffect(code_.back());
  return static_cast<std::int32_t>(code_.size()) - 1;
}

void Emitter::dropLast() {
  depth_ -= stackEffect(code_.back());
  code_.pop_back();
}

void Emitter::patch(std::int32_t index, std::int32_t target) {
  // Indexes outside the code are ignored.
  if (index >= 0 && index < count()) code_[index].arg = target;
}

void Emitter::patchCond(std::int32_t index, Cond c) {
  if (index >= 0 && index < count()) code_[index].a = c;
}

void Emitter::syncPoolIndex() {
  // When the pool shrank, for example after a reset, the map is rebuilt from scratch.
  if (pool_.size() < indexed_) {
    poolIndex_.clear();
    indexed_ = 0;
  }
  // emplace keeps the first index when a text repeats in the pool.
  for (; indexed_ < pool_.size(); ++indexed_)
    poolIndex_.emplace(pool_[indexed_], static_cast<std::int32_t>(indexed_));
}

std::int32_t Emitter::intern(const std::string& s) {
  syncPoolIndex();
  if (const auto it = poolIndex_.find(s); it != poolIndex_.end()) return it->second;
  // The new entry is added to the map on the next sync.
  pool_.push_back(s);
  return static_cast<std::int32_t>(pool_.size()) - 1;
}

}  // namespace mirabo::script
