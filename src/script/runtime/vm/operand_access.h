/*
 * Inline forms of operand location, reading and storing, which the public locate, get and put
 * forward to. locateFast turns a mode byte, registers and step byte into an Operand: a stack slot
 * address, or a register, immediate or pool entry that has no slot. getFast and putFast then read
 * or write that Operand. The shared state is postStepped_: locateFast stores a register's pre-step
 * value there, and getFast returns it. So each post-stepped operand must be read before the next
 * locate overwrites it, and references from getFast last only until the next store.
 */
#pragma once
// Inline operand access shared by the interpreter loop and the public
// operand functions; included only by runtime sources that define TMachine
// members.

#include <algorithm>
#include <limits>

#include "script/runtime/vm/machine.h"

namespace mirabo::script {

// Both are defined in operands.cpp, and each throws a ScriptError whose message carries the
// offending index.
[[noreturn]] void throwNegativeSlot(std::int64_t index);
[[noreturn]] void throwStackOverflow(std::int64_t index);

// The value every operand load starts from; reads beyond the stack give it.
inline const TValue& emptyValue() {
  // A function-local static, built once from the default TValue; every out-of-range slot read
  // returns a reference to this one object.
  static const TValue kEmpty;
  return kEmpty;
}

// Step byte -> +1, -1 or 0 (bit 0 increments, bit 1 decrements).
inline std::int32_t stepDelta(std::uint8_t step) {
  // Step 1 gives +1, step 2 gives -1, and step 3 gives 0 (1 - 1), so both bits set moves nothing;
  // bit 2 only chooses pre- or post-stepping.
  return static_cast<std::int32_t>(step & 1) - static_cast<std::int32_t>((step >> 1) & 1);
}
inline bool isPostStep(std::uint8_t step) { return (step & 4) != 0; }

// Negative addresses throw; anything above INT32_MAX clamps to INT32_MAX, so such a read gives the
// empty value and such a store fails the cap in ensureSlots.
inline std::int32_t slotAddress(std::int64_t address) {
  if (address < 0) throwNegativeSlot(address);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(address, std::numeric_limits<std::int32_t>::max()));
}

inline Operand TMachine::locateFast(std::uint8_t modeByte, std::uint8_t xReg, std::uint8_t step,
                                    std::int32_t arg, bool stepping) {
  Operand o;
  o.mode = modeOf(modeByte);
  o.reg = regOf(modeByte);
  o.arg = arg;
  // Without stepping no register moves; writeOperandB relies on this to store without stepping
  // again.
  const std::int32_t delta = stepping ? stepDelta(step) : 0;
  switch (o.mode) {
    case kModeSlot:
      o.slot = slotAddress(arg);
      break;
    case kModeReg:
      // The saved value and kPostStepped make getFast return the pre-step value, while putFast,
      // seeing no slot, still writes register reg.
      if (delta != 0) {
        if (isPostStep(step)) {
          postStepped_ = readReg(o.reg);
          o.mode = Operand::kPostStepped;
        }
        stepRegister(o.reg, delta);
      }
      break;
    case kModeRegDisp: {
      // A pre-step moves the base register before the address is taken, and a post-step moves it
      // after: with the register at 10, arg 2 and an increment, the pre-step gives slot 13 and the
      // post-step gives slot 12, leaving the register at 11 either way.
      if (delta != 0 && !isPostStep(step)) stepRegister(o.reg, delta);
      o.slot = slotAddress(std::int64_t{regNumber(o.reg)} + arg);
      if (delta != 0 && isPostStep(step)) stepRegister(o.reg, delta);
      break;
    }
    case kModeRegIdx:
    case kModeRegIdxDisp: {
      // In the indexed modes the step moves the index register xReg, not the base register in the
      // mode byte.
      if (delta != 0 && !isPostStep(step)) stepRegister(xReg, delta);
      // Summed in 64 bits, so two large registers plus arg cannot wrap before slotAddress checks
      // the sign.
      std::int64_t address = std::int64_t{regNumber(o.reg)} + regNumber(xReg);
      if (o.mode == kModeRegIdxDisp) address += arg;
      o.slot = slotAddress(address);
      if (delta != 0 && isPostStep(step)) stepRegister(xReg, delta);
      break;
    }
    default:  // immediate and pool operands have nothing to move
      break;
  }
  return o;
}

inline const TValue& TMachine::getFast(const Operand& o, TValue& scratch) const {
  // A slot beyond the stack reads as the empty value without growing the stack; only putFast grows
  // it.
  if (o.slot >= 0) {
    return static_cast<std::size_t>(o.slot) < stack.size() ? stack[o.slot] : emptyValue();
  }
  switch (o.mode) {
    case kModeImm:
      scratch.Kind = kKindInt;
      scratch.Number = o.arg;
      // The text is cleared because scratch may be reused from an earlier string read.
      scratch.Text.clear();
      return scratch;
    case kModePool:
    case kModePoolExp:
      scratch.Kind = kKindString;
      scratch.Number = 0;
      // An out-of-range pool index reads as an empty string value, not an error.
      if (o.arg < 0 || static_cast<std::size_t>(o.arg) >= pool.size()) {
        scratch.Text.clear();
      } else if (o.mode == kModePool) {
        scratch.Text = pool[o.arg];
      } else {
        scratch.Text = expand(pool[o.arg]);
      }
      return scratch;
    case Operand::kPostStepped:
      return postStepped_;
    default:
      // A and B are returned by reference; other registers are copied into scratch, which is why
      // the result lasts only until the next register change.
      if (o.reg == kRegA) return A;
      if (o.reg == kRegB) return B;
      scratch = readReg(o.reg);
      return scratch;
  }
}

inline void TMachine::putFast(const Operand& o, const TValue& v) {
  if (o.slot < 0) {
    writeReg(o.reg, v);
  } else if (static_cast<std::size_t>(o.slot) < stack.size()) {
    stack[o.slot] = v;
  } else {
    // ensureSlots may reallocate the stack, so a v that refers to a stack slot is copied first.
    TValue copy = v;  // v may live in the stack that is about to move
    ensureSlots(std::int64_t{o.slot} + 1);
    stack[o.slot] = std::move(copy);
  }
}

}  // namespace mirabo::script
