// The interpreter loop over the decoded code. Each handler does exactly
// what the general interpreter does for its instruction(s), for the values
// it is made for; when the values at run time are of another sort it
// changes nothing and the instruction runs through the general path
// instead. A run of instructions executes only when the fetch counter has
// room for all of them, so the event cadence, Stop, single steps, BRK
// pauses and self-jumps are seen exactly where the general loop sees them.

#include <algorithm>
#include <limits>

#include "script/runtime/vm/decoded_code.h"
#include "script/runtime/vm/event_clock.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/vm/operand_access.h"
#include "script/runtime/vm/two_operand.h"

namespace mirabo::script {

// The handlers are small and run once per instruction: inline them all
// into the loop.
#if defined(__GNUC__)
#define MIRABO_INLINE [[gnu::always_inline]] inline
#else
#define MIRABO_INLINE inline
#endif

namespace {

using detail::applyTwoOperand;
using detail::wrapAdd;
using detail::wrapSub;

// Texts are cleared only when there is one: an integer slot usually has
// none, and skipping the store keeps the compiler from reloading the
// machine's registers after it.
MIRABO_INLINE void clearText(TValue& v) {
  if (!v.Text.empty()) [[unlikely]] v.Text.clear();
}

// TValue::isInt, always inlined into the (large) loop.
MIRABO_INLINE bool isIntKind(const TValue& v) {
  return v.Kind == kKindInt || static_cast<unsigned>(v.Kind - 7) <= 1;
}

// The integer kind the machine itself makes. The handlers' fast cases take
// only this one: kinds 7 and 8 (integers as well, but never made here) go
// the general way, which is exact for them, and one comparison is cheaper
// than three.
MIRABO_INLINE bool isPlainInt(const TValue& v) { return v.Kind == kKindInt; }

// A plain integer without a text (an integer may keep the text it was
// converted from): it moves as two numbers, with no text to copy.
MIRABO_INLINE bool isBareInt(const TValue& v) { return isPlainInt(v) && v.Text.empty(); }

MIRABO_INLINE void setInt(TValue& v, std::int32_t n) {
  v.Kind = kKindInt;
  v.Number = n;
  clearText(v);
}

// A value copy that skips the string copy when there is no text.
MIRABO_INLINE void copyValue(TValue& to, const TValue& from) {
  if (from.Text.empty()) [[likely]] {
    clearText(to);
    to.Kind = from.Kind;
    to.Number = from.Number;
  } else {
    to = from;
  }
}

// TValue::isZero, always inlined.
MIRABO_INLINE std::uint16_t zeroFlag(const TValue& v) {
  if (isPlainInt(v)) [[likely]] return v.Number == 0 ? kFlagZ : 0;
  return (isIntKind(v) ? v.Number == 0 : v.Kind == kKindString && v.Text.empty()) ? kFlagZ : 0;
}
MIRABO_INLINE std::uint16_t zeroFlag(std::int32_t n) { return n == 0 ? kFlagZ : 0; }
MIRABO_INLINE std::uint16_t compareFlags(std::int32_t a, std::int32_t b) {
  return static_cast<std::uint16_t>((a == b ? kFlagZ : 0) | (a < b ? kFlagL : 0));
}

// Destination integer registers are decoded only for real registers.
MIRABO_INLINE std::int32_t& intRegister(const FastRef& r) { return *const_cast<std::int32_t*>(r.base); }

// What a handler did: left the loop at once (BRK in step mode), declined
// (the general path executes the instruction), or executed that many
// instructions (a run may stop early, between two whole instructions).
constexpr std::int32_t kLeave = -1;
constexpr std::int32_t kGeneral = 0;

}  // namespace

class FastLoop {
 public:
  // Runs the machine from PC until the loop ends (the machine's loop).
  static void run(TMachine& m);

 private:
  explicit FastLoop(TMachine& m) : m_(m) {}

  // PC, SP, CCR and the fetch counter live in the loop (a local object,
  // so the compiler keeps them in host registers) and go back to the
  // machine whenever anything else may look at them: the general path,
  // the host's events, the loop's end and an exception. No decoded
  // operand addresses through SP (the decoder leaves those to the general
  // path), and PC and CCR read as zero, so nothing reads them behind the
  // loop's back.
  std::int32_t pc_ = 0;
  std::int32_t sp_ = 0;
  std::int32_t trap_ = 0;
  std::uint16_t ccr_ = 0;
  bool handedBack_ = false;  // the machine holds the current state
  MIRABO_INLINE void takeState() {
    pc_ = m_.PC;
    sp_ = m_.SP;
    ccr_ = m_.CCR;
    trap_ = m_.trap_;
    measureStack();
    handedBack_ = false;
  }
  MIRABO_INLINE void handBack() {
    settleA();
    m_.PC = pc_;
    m_.SP = sp_;
    m_.CCR = ccr_;
    m_.trap_ = trap_;
    handedBack_ = true;
  }
  // After an append whose value the next statement overwrites, A is owed
  // the text of slot staleA_ until the entry staleUntil_ loads A (see
  // appendInPlace); whatever else looks at A first gets it settled.
  std::int64_t staleA_ = -1;
  std::int32_t staleUntil_ = -1;
  MIRABO_INLINE void settleA() {
    if (staleA_ < 0) return;
    copyValue(m_.A, stack_[staleA_]);
    staleA_ = -1;
    staleUntil_ = -1;
  }
  // Whether the machine's next trap would call the host's events.
  MIRABO_INLINE bool eventsDue() const {
    return steadyMicros() - m_.lastEventsMicros_ >= static_cast<std::int64_t>(m_.eventPeriodMicros);
  }
  // The loop's end: the state goes back to the machine.
  MIRABO_INLINE void leave() {
    if (!handedBack_) handBack();
  }

  // A run executes only when the fetch counter has room for all of it.
  MIRABO_INLINE bool room(const FastIns& d) const { return trap_ >= d.length; }
  // Whether slots [0, end) exist (end >= 0).
  MIRABO_INLINE bool fits(std::int64_t end) const { return static_cast<std::uint64_t>(end) <= stackSlots_; }
  // Only the general path and the host's event handling can resize the
  // stack; the loop looks at its size again after them.
  MIRABO_INLINE void measureStack() {
    stack_ = m_.stack.data();
    stackSlots_ = m_.stack.size();
  }
  std::uint64_t stackSlots_ = 0;
  TValue* stack_ = nullptr;
  MIRABO_INLINE std::int64_t address(const FastRef& r) const { return std::int64_t{*r.base} + r.arg; }
  // Slot a exists (a negative address wraps to a huge one and fails too).
  MIRABO_INLINE bool inStack(std::int64_t a) const {
    return static_cast<std::uint64_t>(a) < stackSlots_;
  }
  // The number of slot `index` as a register load reads it (0 beyond the stack).
  MIRABO_INLINE std::int32_t slotNumber(std::int32_t index) const {
    return inStack(index) ? stack_[index].Number : 0;
  }

  // Whether d's condition holds for flags `ccr` (the decoded table; the
  // conditions on LNK look at it).
  MIRABO_INLINE bool holds(const FastIns& d, std::uint16_t ccr) const {
    if (d.condTable == kCondOnLink) return conditionHolds(d.cond, ccr, m_.LNK);
    return (d.condTable >> (ccr & (kFlagZ | kFlagL))) & 1;
  }

  MIRABO_INLINE TValue* whole(const FastRef& r) {
    return r.kind == RefKind::RegA ? &m_.A : r.kind == RefKind::RegB ? &m_.B : nullptr;
  }

  // The value a slot or A/B operand names (the empty value beyond the
  // stack); null for other operands and negative addresses.
  MIRABO_INLINE const TValue* valueOf(const FastRef& r) {
    if (r.kind == RefKind::Slot) {
      const std::int64_t a = address(r);
      if (inStack(a)) return &stack_[a];
      return a < 0 ? nullptr : &emptyValue();
    }
    return r.kind == RefKind::RegA ? &m_.A : r.kind == RefKind::RegB ? &m_.B : nullptr;
  }

  // An immediate or integer register operand (see RefKind).
  MIRABO_INLINE static bool isNumber(const FastRef& r) { return r.kind <= RefKind::IntReg; }
  MIRABO_INLINE static std::int32_t numberOf(const FastRef& r) { return wrapAdd(*r.base, r.arg); }

  // The number of an operand of an integer kind; false for strings and
  // for what the general path must read.
  MIRABO_INLINE bool intOf(const FastRef& r, std::int32_t& n) {
    if (isNumber(r)) {
      n = numberOf(r);
      return true;
    }
    const TValue* v = valueOf(r);
    if (v == nullptr || !isPlainInt(*v)) return false;
    n = v->Number;
    return true;
  }

  // `to` := the operand's value; false (nothing changed) when the general
  // path must read it.
  MIRABO_INLINE bool load(TValue& to, const FastRef& r) {
    if (isNumber(r)) {
      setInt(to, numberOf(r));
      return true;
    }
    if (r.kind == RefKind::Slot) {
      const TValue* v = valueOf(r);
      if (v == nullptr) return false;
      copyValue(to, *v);
      return true;
    }
    switch (r.kind) {
      case RefKind::Pool:
        to.Kind = kKindString;
        to.Number = 0;
        if (r.arg < 0 || static_cast<std::size_t>(r.arg) >= m_.pool.size()) {
          to.Text.clear();
        } else {
          to.Text = m_.pool[static_cast<std::size_t>(r.arg)];
        }
        return true;
      default: {
        const TValue* v = valueOf(r);
        if (v == nullptr) return false;
        copyValue(to, *v);
        return true;
      }
    }
  }

  // REST: SP := reg; reg := pop.
  MIRABO_INLINE void restore(const FastRef& reg) {
    const std::int32_t sp = *reg.base;
    if (sp <= 0) {
      sp_ = 0;
      intRegister(reg) = 0;
    } else {
      sp_ = sp - 1;
      intRegister(reg) = slotNumber(sp - 1);
    }
  }

  MIRABO_INLINE void ret() {
    if (sp_ <= 0) {
      sp_ = 0;
      pc_ = 0;
    } else {
      --sp_;
      pc_ = slotNumber(sp_);
    }
  }

  MIRABO_INLINE std::int32_t step(FastOp op, const FastIns& d, std::int32_t i);
  MIRABO_INLINE bool finish(std::int32_t done, std::int32_t i, const Instruction* code);
  MIRABO_INLINE std::int32_t loadRegister(const FastIns& d);
  MIRABO_INLINE std::int32_t pop(const FastIns& d);
  MIRABO_INLINE std::int32_t save(const FastIns& d);
  MIRABO_INLINE std::int32_t oneOperand(FastOp op, const FastIns& d);
  MIRABO_INLINE std::int32_t compareRun(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t appendInPlace(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t textArithmetic(FastOp op, TValue& a, const FastRef& y);
  MIRABO_INLINE std::int32_t lendField(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t openFrame(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t callRoutine(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t returnValue(const FastIns& d, bool keepA = false);
  MIRABO_INLINE std::int32_t closeFrame(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t loadOpPush(const FastIns& d, std::int32_t i, bool setFlags = true);
  MIRABO_INLINE std::int32_t assign(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t store(const FastIns& d);
  MIRABO_INLINE std::int32_t push(const FastIns& d);
  MIRABO_INLINE std::int32_t popCombine(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t enterCompare(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t callWithArgument(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t afterCallPush(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t afterCallCombine(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t storeReturn(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t assignJump(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t pushThenCall(const FastIns& d, std::int32_t i);
  MIRABO_INLINE std::int32_t combineReturn(const FastIns& d, std::int32_t i);
  // Whether a chain that executed `done` instructions may go on with the
  // run at t (where its jump landed; the decoder checked what is there):
  // the fetch counter has room for both parts.
  MIRABO_INLINE bool roomAfter(std::int32_t done, std::int32_t t) const {
    return trap_ >= done + decodedAt(t).length;
  }
  // The last instruction a chain executed after a jump inside it (for the
  // self-jump check), or -1 when the chain ran straight on.
  std::int32_t jumpedLast_ = -1;
  // The decoded instruction at index i (a part of a chain).
  MIRABO_INLINE const FastIns& decodedAt(std::int32_t i) const { return decoded_[i]; }
  // The entry k places after d: a later part of the run d starts (no
  // index arithmetic from the array's start).
  MIRABO_INLINE static const FastIns& part(const FastIns& d, std::int32_t k) { return (&d)[k]; }

  TMachine& m_;
  const FastIns* const decoded_ = m_.decoded_.data();
};

// The handler `op` on the decoded instruction `d` at index i. The loop
// calls it with a constant `op`, so it folds to that one handler; the
// switch has no default, so the compiler names a handler without a case.
MIRABO_INLINE std::int32_t FastLoop::step(FastOp op, const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  switch (op) {
    case FastOp::Nop: return 1;
    case FastOp::Brk:
      m.line_ = d.target;
      return m.state_ == rsStep ? kLeave : 1;
    case FastOp::Jmp: pc_ = d.target; return 1;
    case FastOp::Jcc:
      if (holds(d, ccr_)) pc_ = d.target;
      return 1;
    case FastOp::Call:
      if (sp_ < 0 || !fits(std::int64_t{sp_} + 1)) [[unlikely]] return kGeneral;
      setInt(stack_[sp_++], pc_);
      pc_ = d.target;
      return 1;
    case FastOp::Ret: ret(); return 1;
    case FastOp::Load: return loadRegister(d);
    case FastOp::Store: return store(d);
    case FastOp::Push: return push(d);
    case FastOp::Pop: return pop(d);
    case FastOp::Save: return save(d);
    case FastOp::Rest: restore(d.x); return 1;
    case FastOp::Compare: {
      std::int32_t a, b;
      if (!intOf(d.x, a) || !intOf(d.y, b)) [[unlikely]] return kGeneral;
      ccr_ = compareFlags(a, b);
      return 1;
    }
    case FastOp::Test: {
      // TST against an immediate: Z of an integer, else of an empty text.
      const TValue& a = *whole(d.x);
      ccr_ = (isIntKind(a) ? a.Number == 0 : a.Text.empty()) ? kFlagZ : 0;
      return 1;
    }
    case FastOp::SetCond: {
      const std::int32_t v = holds(d, ccr_) ? 1 : 0;
      if (TValue* t = whole(d.x)) {
        setInt(*t, v);
      } else {
        intRegister(d.x) = v;
      }
      return 1;
    }
    case FastOp::Add:
    case FastOp::Sub: {
      TValue& a = *whole(d.x);
      std::int32_t b;
      if (!isPlainInt(a) || !intOf(d.y, b)) return textArithmetic(op, a, d.y);
      if (op == FastOp::Add) {
        a.Number = wrapAdd(a.Number, b);
        ccr_ = zeroFlag(a.Number);
      } else {
        const std::uint16_t less = a.Number < b ? kFlagL : 0;
        a.Number = wrapSub(a.Number, b);
        ccr_ = static_cast<std::uint16_t>(less | zeroFlag(a.Number));
      }
      return 1;
    }
    case FastOp::Inc:
    case FastOp::Dec:
    case FastOp::Clear: return oneOperand(op, d);
    case FastOp::RecordField: {
      const auto field = static_cast<std::uint8_t>(d.target);
      const FieldSetter setter = m.fieldSetter(field);
      if (setter == nullptr) return kGeneral;
      settleA();
      setter(m, field, field == kClearRecordField ? emptyValue() : m.A);
      return 1;
    }
    // Runs: only when the fetch counter has room for all of them.
    case FastOp::CompareBranch:
    case FastOp::CompareJump: return room(d) ? compareRun(d, i) : kGeneral;
    case FastOp::OpenFrame: return room(d) ? openFrame(d, i) : kGeneral;
    case FastOp::CallRoutine: return room(d) ? callRoutine(d, i) : kGeneral;
    case FastOp::ReturnValue: return room(d) ? returnValue(d) : kGeneral;
    case FastOp::CloseFrame: return room(d) ? closeFrame(d, i) : kGeneral;
    case FastOp::LoadOpPush: return room(d) ? loadOpPush(d, i) : kGeneral;
    case FastOp::Assign: return room(d) ? assign(d, i) : kGeneral;
    case FastOp::AppendInPlace: return room(d) ? appendInPlace(d, i) : kGeneral;
    case FastOp::PopCombine: return room(d) ? popCombine(d, i) : kGeneral;
    case FastOp::LendField: return room(d) ? lendField(d, i) : kGeneral;
    case FastOp::EnterCompare: return room(d) ? enterCompare(d, i) : kGeneral;
    case FastOp::CallWithArgument: return room(d) ? callWithArgument(d, i) : kGeneral;
    case FastOp::AfterCallPush: return room(d) ? afterCallPush(d, i) : kGeneral;
    case FastOp::AfterCallCombine: return room(d) ? afterCallCombine(d, i) : kGeneral;
    case FastOp::StoreReturn: return room(d) ? storeReturn(d, i) : kGeneral;
    case FastOp::AssignJump: return room(d) ? assignJump(d, i) : kGeneral;
    case FastOp::PushThenCall: return room(d) ? pushThenCall(d, i) : kGeneral;
    case FastOp::CombineReturn: return room(d) ? combineReturn(d, i) : kGeneral;
    case FastOp::General: return kGeneral;
  }
  return kGeneral;
}

// LDD into A or B (the whole value) or into an integer register.
MIRABO_INLINE std::int32_t FastLoop::loadRegister(const FastIns& d) {
  if (TValue* to = whole(d.x)) {
    if (!load(*to, d.y)) [[unlikely]] return kGeneral;
    ccr_ = zeroFlag(*to);
    return 1;
  }
  std::int32_t n;
  std::uint16_t z;
  if (isNumber(d.y)) {
    n = numberOf(d.y);
    z = zeroFlag(n);
  } else {
    const TValue* v = valueOf(d.y);
    if (v == nullptr) [[unlikely]] return kGeneral;
    n = v->Number;
    z = zeroFlag(*v);
  }
  intRegister(d.x) = n;
  ccr_ = z;
  return 1;
}

// POP: the destination is located before SP moves.
MIRABO_INLINE std::int32_t FastLoop::pop(const FastIns& d) {
  const std::int32_t sp = sp_;
  if (sp <= 0 || !fits(sp)) [[unlikely]] return kGeneral;
  const TValue& top = stack_[sp - 1];
  if (d.x.kind == RefKind::Slot) {
    const std::int64_t a = address(d.x);
    if (!inStack(a)) [[unlikely]] return kGeneral;
    sp_ = sp - 1;
    copyValue(stack_[a], top);
  } else if (TValue* to = whole(d.x)) {
    sp_ = sp - 1;
    copyValue(*to, top);
  } else {
    sp_ = sp - 1;
    intRegister(d.x) = top.Number;
  }
  return 1;
}

// SAVE reg, #n: push reg; reg := SP; n fresh slots.
MIRABO_INLINE std::int32_t FastLoop::save(const FastIns& d) {
  const std::int32_t sp = sp_;
  const std::int64_t top = std::int64_t{sp} + 1 + d.target;
  if (sp < 0 || !fits(top)) [[unlikely]] return kGeneral;
  TValue* slot = stack_ + sp;
  setInt(*slot, *d.x.base);
  intRegister(d.x) = sp + 1;
  for (TValue* const end = stack_ + top; ++slot != end;) setInt(*slot, 0);
  sp_ = static_cast<std::int32_t>(top);
  return 1;
}

// INC, DEC, CLR on a value of an integer kind (a string converts, and may
// fail, on the general path).
MIRABO_INLINE std::int32_t FastLoop::oneOperand(FastOp op, const FastIns& d) {
  TValue* t;
  if (d.x.kind == RefKind::Slot) {
    const std::int64_t a = address(d.x);
    if (!inStack(a)) [[unlikely]] return kGeneral;
    if (a == staleA_) [[unlikely]] settleA();
    t = &stack_[a];
  } else {
    t = whole(d.x);
  }
  if (!isPlainInt(*t)) [[unlikely]] return kGeneral;
  t->Kind = kKindInt;
  if (op == FastOp::Inc) {
    t->Number = wrapAdd(t->Number, 1);
  } else if (op == FastOp::Dec) {
    t->Number = wrapSub(t->Number, 1);
  } else {
    t->Number = 0;
    ccr_ = kFlagZ;
  }
  return 1;
}

// [LDD A,x;] CMP A,y; then JCC c,t, or LDZ c,A; TST A; JCC EQ|NE,t.
MIRABO_INLINE std::int32_t FastLoop::compareRun(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  std::int32_t a, b;
  const bool lead = d.x.kind != RefKind::None;
  if (lead ? !intOf(d.x, a) : !isPlainInt(m.A)) [[unlikely]] return kGeneral;
  if (!lead) a = m.A.Number;
  if (!intOf(d.y, b)) [[unlikely]] return kGeneral;
  const std::uint16_t flags = compareFlags(a, b);
  pc_ = i + d.length;
  if (d.op == FastOp::CompareJump) {
    if (lead) load(m.A, d.x);
    ccr_ = flags;
    if (holds(d, flags)) pc_ = d.target;
    return d.length;
  }
  const std::int32_t result = holds(d, flags) ? 1 : 0;
  setInt(m.A, result);
  ccr_ = zeroFlag(result);
  if ((d.jump == kEQ) == (result == 0)) pc_ = d.target;
  return d.length;
}

// ADD or SUB into A or B where a text is involved (concatenation, removal,
// the other integer kinds): the general arithmetic, on an operand the loop
// reads itself.
MIRABO_INLINE std::int32_t FastLoop::textArithmetic(FastOp op, TValue& a, const FastRef& y) {
  const TValue* b;
  if (y.kind == RefKind::Slot || y.kind == RefKind::RegA || y.kind == RefKind::RegB) {
    b = valueOf(y);
    if (b == nullptr || b == &a) [[unlikely]] return kGeneral;
  } else {
    load(m_.scratchB_, y);
    b = &m_.scratchB_;
  }
  std::uint16_t flags;
  if (op == FastOp::Add)
    applyTwoOperand<Op::ADD>(a, *b, flags);
  else
    applyTwoOperand<Op::SUB>(a, *b, flags);
  ccr_ = flags;
  return 1;
}

// LDD A,s; ADD A,y; STD A,s: the sum is built in s itself, then copied
// to A once, or not at all when the loop loads A again before anything
// reads it (A is settled from s if something looks at it first).
MIRABO_INLINE std::int32_t FastLoop::appendInPlace(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const std::int64_t at = address(d.x);
  if (!inStack(at)) [[unlikely]] return kGeneral;
  TValue& s = stack_[at];
  const TValue* b;
  if (d.y.kind == RefKind::Slot || d.y.kind == RefKind::RegB) {
    b = valueOf(d.y);
    if (b == nullptr || b == &s) [[unlikely]] return kGeneral;
  } else {
    load(m.scratchB_, d.y);
    b = &m.scratchB_;
  }
  std::uint16_t flags;  // a local: the loop's own state never escapes it
  applyTwoOperand<Op::ADD>(s, *b, flags);
  ccr_ = flags;
  if (d.target >= 0) {
    staleA_ = at;
    staleUntil_ = d.target;
  } else {
    copyValue(m.A, s);
  }
  pc_ = i + 3;
  return 3;
}

// LDD A,s; DSET n,A (PACK's field assignments): the field setter is
// handed s itself, and A stays owed s's value until the entry at d.target
// loads A (as after an append); with no such entry known, A gets its copy
// at once.
MIRABO_INLINE std::int32_t FastLoop::lendField(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const auto field = static_cast<std::uint8_t>(d.z.arg);
  const FieldSetter setter = m.fieldSetter(field);
  const std::int64_t at = address(d.y);
  if (setter == nullptr || !inStack(at)) [[unlikely]] return kGeneral;
  // This run loads A: a text A was owed until now is no longer wanted.
  if (i == staleUntil_) {
    staleA_ = -1;
    staleUntil_ = -1;
  }
  settleA();
  const TValue& s = stack_[at];
  ccr_ = zeroFlag(s);
  // A failing setter leaves PC, the fetch counter and A where the general
  // path does: past the DSET, with only the load counted, A loaded.
  pc_ = i + 2;
  --trap_;
  try {
    setter(m, field, s);
  } catch (...) {
    copyValue(m.A, s);
    throw;
  }
  ++trap_;  // finish counts both
  if (d.target >= 0) {
    staleA_ = at;
    staleUntil_ = d.target;
  } else {
    copyValue(m.A, s);
  }
  return 2;
}

// PUSH y; SAVE x,#n
MIRABO_INLINE std::int32_t FastLoop::openFrame(const FastIns& d, std::int32_t i) {
  const std::int32_t sp = sp_;
  const std::int64_t top = std::int64_t{sp} + 2 + d.target;
  if (sp < 0 || !fits(top)) [[unlikely]] return kGeneral;
  setInt(stack_[sp], *d.y.base);
  setInt(stack_[static_cast<std::size_t>(sp) + 1], *d.x.base);
  intRegister(d.x) = sp + 2;
  for (std::int64_t j = sp + 2; j < top; ++j) setInt(stack_[j], 0);
  sp_ = static_cast<std::int32_t>(top);
  pc_ = i + 2;
  return 2;
}

// PUSH z; LDD x,y; CALL t
MIRABO_INLINE std::int32_t FastLoop::callRoutine(const FastIns& d, std::int32_t i) {
  const std::int32_t sp = sp_;
  if (sp < 0 || !fits(std::int64_t{sp} + 2)) [[unlikely]] return kGeneral;
  setInt(stack_[sp], numberOf(d.z));
  sp_ = sp + 1;
  const std::int32_t v = *d.y.base;
  intRegister(d.x) = v;
  ccr_ = zeroFlag(v);
  setInt(stack_[static_cast<std::size_t>(sp) + 1], i + 3);
  sp_ = sp + 2;
  pc_ = d.target;
  return 3;
}

// LDD A,y; REST x; RET (`keepA`: A already holds slot y, so the load
// would change nothing)
MIRABO_INLINE std::int32_t FastLoop::returnValue(const FastIns& d, bool keepA) {
  if (!keepA && !load(m_.A, d.y)) [[unlikely]] return kGeneral;
  ccr_ = zeroFlag(m_.A);
  restore(d.x);
  ret();
  return 3;
}

// REST x; POP y
MIRABO_INLINE std::int32_t FastLoop::closeFrame(const FastIns& d, std::int32_t i) {
  restore(d.x);
  if (sp_ <= 0) {
    sp_ = 0;
    intRegister(d.y) = 0;
  } else {
    --sp_;
    intRegister(d.y) = slotNumber(sp_);
  }
  pc_ = i + 2;
  return 2;
}

// LDD A,y; ADD|SUB A,z; PUSH A
// (`setFlags` false: the caller knows an instruction that sets the flags
// follows at once and cannot decline.)
MIRABO_INLINE std::int32_t FastLoop::loadOpPush(const FastIns& d, std::int32_t i, bool setFlags) {
  TMachine& m = m_;
  const std::int32_t sp = sp_;
  if (sp < 0 || !fits(std::int64_t{sp} + 1)) [[unlikely]] return kGeneral;
  // The left operand is read once: a slot (or A, B) is copied whole, an
  // immediate or integer register becomes a plain integer.
  const TValue* left = nullptr;
  std::int32_t a, b;
  if (isNumber(d.y)) {
    a = numberOf(d.y);
  } else {
    left = valueOf(d.y);
    if (left == nullptr || !isPlainInt(*left)) [[unlikely]] return kGeneral;
    a = left->Number;
  }
  if (!intOf(d.z, b)) [[unlikely]] return kGeneral;
  const std::int32_t result = d.arith == FastOp::Add ? wrapAdd(a, b) : wrapSub(a, b);
  if (left == nullptr || left->Text.empty()) [[likely]] {
    setInt(m.A, result);
    setInt(stack_[sp], result);
  } else {
    copyValue(m.A, *left);
    m.A.Number = result;
    copyValue(stack_[sp], m.A);
  }
  if (setFlags) {
    const std::uint16_t less = d.arith == FastOp::Sub && a < b ? kFlagL : 0;
    ccr_ = static_cast<std::uint16_t>(less | zeroFlag(result));
  }
  sp_ = sp + 1;
  pc_ = i + 3;
  return 3;
}

// LDD A,y; STD A,x
MIRABO_INLINE std::int32_t FastLoop::assign(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const std::int64_t at = address(d.x);
  if (!inStack(at)) [[unlikely]] return kGeneral;
  const TValue* v = d.y.kind == RefKind::Slot ? valueOf(d.y) : nullptr;
  if (v != nullptr && isBareInt(*v)) [[likely]] {
    const std::int32_t n = v->Number;
    setInt(m.A, n);
    setInt(stack_[at], n);
    ccr_ = zeroFlag(n);
  } else {
    if (!load(m.A, d.y)) [[unlikely]] return kGeneral;
    ccr_ = zeroFlag(m.A);
    copyValue(stack_[at], m.A);
  }
  pc_ = i + 2;
  return 2;
}

// STD reg,slot
MIRABO_INLINE std::int32_t FastLoop::store(const FastIns& d) {
  const std::int64_t a = address(d.x);
  if (!inStack(a)) [[unlikely]] return kGeneral;
  TValue& to = stack_[a];
  if (d.y.kind == RefKind::IntReg) {
    setInt(to, *d.y.base);
  } else {
    copyValue(to, *whole(d.y));
  }
  return 1;
}

// PUSH y
MIRABO_INLINE std::int32_t FastLoop::push(const FastIns& d) {
  if (sp_ < 0 || !fits(std::int64_t{sp_} + 1)) [[unlikely]] return kGeneral;
  if (d.y.kind == RefKind::RegA) [[likely]] {
    copyValue(stack_[sp_], m_.A);  // the usual push: an expression's value
  } else if (!load(stack_[sp_], d.y)) [[unlikely]] {
    return kGeneral;
  }
  ++sp_;
  return 1;
}

// LDD B,A; POP A; ADD|SUB A,B: the right operand of a two-operand
// expression met the left one saved on the stack (integers).
MIRABO_INLINE std::int32_t FastLoop::popCombine(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const std::int32_t sp = sp_;
  if (!isBareInt(m.A) || sp <= 0 || !fits(sp)) [[unlikely]] return kGeneral;
  const TValue& left = stack_[sp - 1];
  if (!isBareInt(left)) [[unlikely]] return kGeneral;
  const std::int32_t a = left.Number, b = m.A.Number;
  const std::int32_t result = d.arith == FastOp::Add ? wrapAdd(a, b) : wrapSub(a, b);
  setInt(m.B, b);
  setInt(m.A, result);
  sp_ = sp - 1;
  const std::uint16_t less = d.arith == FastOp::Sub && a < b ? kFlagL : 0;
  ccr_ = static_cast<std::uint16_t>(less | zeroFlag(result));
  pc_ = i + 3;
  return 3;
}

// Chains: a handler followed by the run (or instruction) after it, each
// part whole or not at all; a chain that stops after its first part
// leaves PC on the next part, where the loop goes on.

// SAVE x,#n; then a compare run (a routine's entry testing its argument).
MIRABO_INLINE std::int32_t FastLoop::enterCompare(const FastIns& d, std::int32_t i) {
  if (save(d) == kGeneral) [[unlikely]] return kGeneral;
  const std::int32_t k = compareRun(part(d, 1), i + 1);
  if (k == kGeneral) {
    pc_ = i + 1;
    return 1;
  }
  // A jump to a call (a recursive routine's other case) goes on into it.
  const std::int32_t done = 1 + k;
  const std::int32_t t = pc_;
  if (t == i + done || !d.jumpChains || !roomAfter(done, t)) return done;
  const std::int32_t more = callWithArgument(decodedAt(t), t);
  if (more == kGeneral) return done;
  jumpedLast_ = t + more - 1;
  return done + more;
}

// PUSH BPP; SAVE CPP,#0; one argument (PUSH y, or LDD; ADD|SUB; PUSH A);
// PUSH #1; LDD BPP,CPP; CALL t.
MIRABO_INLINE std::int32_t FastLoop::callWithArgument(const FastIns& d, std::int32_t i) {
  if (openFrame(d, i) == kGeneral) [[unlikely]] return kGeneral;
  const FastIns& argument = part(d, 2);
  // The call after the argument sets the flags again; it declines only
  // for want of stack room, known before the argument is pushed.
  const bool callFits = fits(std::int64_t{sp_} + 3);
  const std::int32_t k = argument.op == FastOp::Push ? push(argument) : loadOpPush(argument, i + 2, !callFits);
  if (k == kGeneral) {
    pc_ = i + 2;
    return 2;
  }
  const std::int32_t at = i + 2 + k;
  if (callRoutine(part(d, 2 + k), at) == kGeneral) {
    pc_ = at;
    return 2 + k;
  }
  return 2 + k + 3;
}

// REST CPP; POP BPP; PUSH A (a call's value kept for the operator after it).
MIRABO_INLINE std::int32_t FastLoop::afterCallPush(const FastIns& d, std::int32_t i) {
  closeFrame(d, i);
  if (push(part(d, 2)) == kGeneral) return 2;
  pc_ = i + 3;
  return 3;
}

// REST CPP; POP BPP; LDD B,A; POP A; ADD|SUB A,B.
MIRABO_INLINE std::int32_t FastLoop::afterCallCombine(const FastIns& d, std::int32_t i) {
  closeFrame(d, i);
  return popCombine(part(d, 2), i + 2) == kGeneral ? 2 : 5;
}

// STD A,slot; LDD A,y; REST x; RET (result := ...; the function's exit).
MIRABO_INLINE std::int32_t FastLoop::storeReturn(const FastIns& d, std::int32_t i) {
  if (store(d) == kGeneral) [[unlikely]] return kGeneral;
  if (returnValue(part(d, 1), d.returnKeepsA) == kGeneral) {
    pc_ = i + 1;
    return 1;
  }
  return 4;
}

// LDD A,y; STD A,x; JMP t.
MIRABO_INLINE std::int32_t FastLoop::assignJump(const FastIns& d, std::int32_t i) {
  if (assign(d, i) == kGeneral) [[unlikely]] return kGeneral;
  const std::int32_t t = part(d, 2).target;
  pc_ = t;
  // A jump to the function's exit (result := ...; at the end of a branch).
  if (!d.jumpChains || !roomAfter(3, t) || returnValue(decodedAt(t), d.returnKeepsA) == kGeneral) return 3;
  jumpedLast_ = t + 2;
  return 6;
}

// REST CPP; POP BPP; PUSH A; then the next call with its argument.
MIRABO_INLINE std::int32_t FastLoop::pushThenCall(const FastIns& d, std::int32_t i) {
  if (afterCallPush(d, i) != 3) return 2;
  pc_ = i + 3;
  return 3 + callWithArgument(part(d, 3), i + 3);
}

// REST CPP; POP BPP; LDD B,A; POP A; ADD|SUB A,B; STD A,slot; then the
// function's exit.
MIRABO_INLINE std::int32_t FastLoop::combineReturn(const FastIns& d, std::int32_t i) {
  if (afterCallCombine(d, i) != 5) return 2;
  pc_ = i + 5;
  return 5 + storeReturn(part(d, 5), i + 5);
}

// After a handler: the general path when it declined, then the fetch
// counter (events, Stop, single steps) and the self-jump check, counted
// per instruction as the general loop does. False ends the loop.
MIRABO_INLINE bool FastLoop::finish(std::int32_t done, std::int32_t i, const Instruction* code) {
  TMachine& m = m_;
  if (done == kLeave) return false;
  if (done == kGeneral) {
    done = 1;
    pc_ = i + 1;
    handBack();
    const bool goOn = m.execute(code[i], i);
    takeState();
    if (!goOn) return false;
  }
  // The entry an append's value waited for has loaded A over it.
  if (i == staleUntil_) [[unlikely]] {
    staleA_ = -1;
    staleUntil_ = -1;
  }
  std::int32_t last = i + done - 1;
  if (jumpedLast_ >= 0) {
    last = jumpedLast_;
    jumpedLast_ = -1;
  }
  if ((trap_ -= done) <= 0) {
    if (staleA_ >= 0 && !eventsDue()) {
      // What trapped() does when the host's events are not due, without
      // handing the state back: A stays owed its text (nothing looks at
      // it before the next load), and a long text is not copied at every
      // trap.
      trap_ = static_cast<std::int32_t>(std::clamp<std::uint32_t>(m.eventInterval, 1, 1u << 30));
      if (m.state_ != rsRun && m.state_ != rsStep) return false;
    } else {
      handBack();
      const bool goOn = m.trapped();
      takeState();
      if (!goOn) return false;
    }
  }
  if (pc_ == last) {
    m.selfJump_ = true;
    return false;
  }
  return true;
}

// The loop is written once, in the manner of Lua's lvm.c: vmfetch takes
// the instruction at PC, vmdispatch goes to its handler, vmcase opens a
// handler and vmbreak ends it. They make a switch inside a for loop, or
// with GCC and Clang a threaded loop: every handler ends with its own
// fetch and indirect jump, so the processor predicts each handler's
// successor separately.
#if defined(__GNUC__)
#define MIRABO_THREADED_LOOP 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // labels as values
#endif
void FastLoop::run(TMachine& m) {
  const FastIns* const decoded = m.decoded_.data();
  const Instruction* const code = m.code.data();
  // The instruction at the last index is never executed: a PC from there
  // on ends the run.
  const std::uint32_t endIndex = static_cast<std::uint32_t>(std::min<std::size_t>(
      m.code.empty() ? 0 : m.code.size() - 1, std::numeric_limits<std::uint32_t>::max()));
  std::int32_t i;
  const FastIns* d;
  m.startLoop();
  FastLoop f(m);
  f.takeState();
#define vmfetch()                                  \
  i = f.pc_;                                       \
  if (static_cast<std::uint32_t>(i) >= endIndex) { \
    m.state_ = rsEnded;                            \
    goto leave;                                    \
  }                                                \
  d = &decoded[i];                                 \
  f.pc_ = i + 1;
#if MIRABO_THREADED_LOOP
  static void* const kHandlers[] = {
#define FAST_OP(name) &&handle##name,
#include "script/runtime/vm/fast_ops.def"
#undef FAST_OP
  };
#define vmdispatch(o) goto* kHandlers[static_cast<std::size_t>(o)];
#define vmcase(name) handle##name:
#define vmbreak   \
  vmfetch();      \
  vmdispatch(d->op)
#else
#define vmdispatch(o) switch (o)
#define vmcase(name) case FastOp::name:
#define vmbreak break
#endif
  try {
    for (;;) {
      vmfetch();
      vmdispatch(d->op) {
#define FAST_OP(name)                                                 \
  vmcase(name) {                                                      \
    if (!f.finish(f.step(FastOp::name, *d, i), i, code)) goto leave; \
    vmbreak;                                                          \
  }
#include "script/runtime/vm/fast_ops.def"
#undef FAST_OP
      }
    }
  } catch (...) {
    f.leave();
    throw;
  }
leave:
  f.leave();
#undef vmfetch
#undef vmdispatch
#undef vmcase
#undef vmbreak
}
#if MIRABO_THREADED_LOOP
#pragma GCC diagnostic pop
#endif

void runDecoded(TMachine& m) { FastLoop::run(m); }

}  // namespace mirabo::script
