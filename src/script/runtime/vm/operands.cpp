// Operand access and the value stack, for built-ins and debug views.

#include <string>

#include "common/jtext.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/operand_access.h"

namespace mirabo::script {

void throwNegativeSlot(std::int64_t index) {
  throw ScriptError(sj("スタックの位置が負です (") + std::to_string(index) + ")");
}

void throwStackOverflow(std::int64_t index) {
  throw ScriptError(sj("スタックがあふれました (位置 ") + std::to_string(index) + sj("、上限 ") +
                    std::to_string(TMachine::kMaxStackSlots) + ")");
}

// An out-of-line wrapper, so callers outside the runtime sources get the same code as the
// interpreter's inline form.
Operand TMachine::locate(std::uint8_t modeByte, std::uint8_t xReg, std::uint8_t step,
                         std::int32_t arg, bool stepping) {
  return locateFast(modeByte, xReg, step, arg, stepping);
}

const TValue& TMachine::get(const Operand& o, TValue& scratch) const { return getFast(o, scratch); }

void TMachine::put(const Operand& o, const TValue& v) { putFast(o, v); }

// With the stack at 10 slots and end 20, the stack grows to 70 (20 plus the 50-slot slack). An end
// of 4'000'000 grows it to the cap, and 4'000'001 throws naming index 4'000'000.
void TMachine::ensureSlots(std::int64_t end) {
  if (end <= static_cast<std::int64_t>(stack.size())) return;
  if (end > kMaxStackSlots) throwStackOverflow(end - 1);
  const auto size = static_cast<std::size_t>(std::min<std::int64_t>(end + kStackGrowthSlack, kMaxStackSlots));
  if (size > stack.capacity()) {
    // Grow geometrically, but never reserve beyond the cap.
    stack.reserve(std::min<std::size_t>(std::max(size, stack.capacity() * 2), kMaxStackSlots));
  }
  stack.resize(size);
}

TValue& TMachine::slot(std::int32_t index) {
  // The common case of an existing slot takes one bounds check; negative indices throw, and larger
  // ones grow the stack.
  if (index >= 0 && static_cast<std::size_t>(index) < stack.size()) [[likely]] return stack[index];
  if (index < 0) throwNegativeSlot(index);
  ensureSlots(std::int64_t{index} + 1);
  return stack[index];
}

const TValue& TMachine::slotValue(std::int32_t index) const {
  if (index < 0) throwNegativeSlot(index);
  return static_cast<std::size_t>(index) < stack.size() ? stack[index] : emptyValue();
}

void TMachine::push(const TValue& v) {
  // A negative SP throws rather than writing below the stack.
  if (SP < 0) throwNegativeSlot(SP);
  if (static_cast<std::size_t>(SP) < stack.size()) {
    stack[SP] = v;
  } else {
    // Copied because v may itself be a stack slot that the resize moves.
    TValue copy = v;
    ensureSlots(std::int64_t{SP} + 1);
    stack[SP] = std::move(copy);
  }
  ++SP;
}

void TMachine::pushInt(std::int32_t n) {
  // Overwrites the existing slot in place, with no temporary TValue; only a push that grows the
  // stack goes through push.
  if (SP >= 0 && static_cast<std::size_t>(SP) < stack.size()) {
    TValue& s = stack[SP];
    s.Kind = kKindInt;
    s.Number = n;
    s.Text.clear();
    ++SP;
  } else {
    push(TValue::integer(n));
  }
}

TValue TMachine::pop() {
  // When the stack is empty, and also when SP is negative, SP is reset to 0 and the empty value is
  // returned.
  if (SP <= 0) {
    SP = 0;
    return {};
  }
  --SP;
  return slotValue(SP);
}

// Slots [from, to) become the empty value (fresh locals of a frame).
void TMachine::clearSlots(std::int32_t from, std::int32_t to) {
  // There is no bounds check, so the caller must already have made slots [from, to) exist.
  for (std::int32_t j = from; j < to; ++j) {
    TValue& s = stack[j];
    s.Kind = kKindInt;
    s.Number = 0;
    s.Text.clear();
  }
}

}  // namespace mirabo::script
