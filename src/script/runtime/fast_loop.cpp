// The interpreter loop over the decoded code. Each handler does exactly
// what the general interpreter does for its instruction(s), for the values
// it is made for; when the values at run time are of another sort it
// changes nothing and the instruction runs through the general path
// instead. A run of instructions executes only when the fetch counter has
// room for all of them, so the event cadence, Stop, single steps, BRK
// pauses and self-jumps are seen exactly where the general loop sees them.

#include "script/runtime/decoded_code.h"
#include "script/runtime/machine.h"
#include "script/runtime/operand_access.h"
#include "script/runtime/two_operand.h"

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

MIRABO_INLINE void setInt(TValue& v, std::int32_t n) {
  v.Kind = kKindInt;
  v.Number = n;
  v.Text.clear();
}

// A value copy that skips the string copy when there is no text.
MIRABO_INLINE void copyValue(TValue& to, const TValue& from) {
  if (from.Text.empty()) {
    to.Text.clear();
    to.Kind = from.Kind;
    to.Number = from.Number;
  } else {
    to = from;
  }
}

std::uint16_t zeroFlag(const TValue& v) { return v.isZero() ? kFlagZ : 0; }
std::uint16_t zeroFlag(std::int32_t n) { return n == 0 ? kFlagZ : 0; }
std::uint16_t compareFlags(std::int32_t a, std::int32_t b) {
  return static_cast<std::uint16_t>((a == b ? kFlagZ : 0) | (a < b ? kFlagL : 0));
}

// Destination integer registers are decoded only for real registers.
std::int32_t& intRegister(const FastRef& r) { return *const_cast<std::int32_t*>(r.base); }

enum class Outcome { General, Done, Leave };

}  // namespace

class FastLoop {
 public:
  explicit FastLoop(TMachine& m) : m_(m) {}

  void run() {
    TMachine& m = m_;
    const FastIns* const decoded = m.decoded_.data();
    const Instruction* const code = m.code.data();
    const std::uint64_t count = m.code.size();
    m.startLoop();
    for (;;) {
      const std::int32_t i = m.PC;
      if (std::uint64_t{static_cast<std::uint32_t>(i)} + 1 >= count) {
        m.state_ = rsEnded;
        return;
      }
      const FastIns& d = decoded[i];
      m.PC = i + 1;
      std::int32_t done = 1;
      const Outcome outcome = step(d, i);
      if (outcome == Outcome::Leave) return;
      if (outcome == Outcome::General) {
        m.PC = i + 1;
        if (!m.execute(code[i], i)) return;
      } else {
        done = d.length;
      }
      if ((m.trap_ -= done) <= 0 && !m.trapped()) return;
      if (m.PC == i + done - 1) {
        m.selfJump_ = true;
        return;
      }
    }
  }

 private:
  // A run executes only when the fetch counter has room for all of it.
  bool room(const FastIns& d) const { return m_.trap_ >= d.length; }
  std::int64_t stackSize() const { return static_cast<std::int64_t>(m_.stack.size()); }
  std::int64_t address(const FastRef& r) const { return std::int64_t{*r.base} + r.arg; }
  bool inStack(std::int64_t a) const { return a >= 0 && a < stackSize(); }
  // The number of slot `index` as a register load reads it (0 beyond the stack).
  std::int32_t slotNumber(std::int32_t index) const {
    return index < stackSize() ? m_.stack[index].Number : 0;
  }

  TValue* whole(const FastRef& r) {
    return r.kind == RefKind::RegA ? &m_.A : r.kind == RefKind::RegB ? &m_.B : nullptr;
  }

  // The value a slot or A/B operand names (the empty value beyond the
  // stack); null for other operands and negative addresses.
  const TValue* valueOf(const FastRef& r) {
    switch (r.kind) {
      case RefKind::RegA: return &m_.A;
      case RefKind::RegB: return &m_.B;
      case RefKind::Slot: {
        const std::int64_t a = address(r);
        if (a < 0) return nullptr;
        return a < stackSize() ? &m_.stack[static_cast<std::size_t>(a)] : &emptyValue();
      }
      default: return nullptr;
    }
  }

  // The number of an operand of an integer kind; false for strings and
  // for what the general path must read.
  bool intOf(const FastRef& r, std::int32_t& n) {
    switch (r.kind) {
      case RefKind::Imm: n = r.arg; return true;
      case RefKind::IntReg: n = *r.base; return true;
      default: {
        const TValue* v = valueOf(r);
        if (v == nullptr || !v->isInt()) return false;
        n = v->Number;
        return true;
      }
    }
  }

  // `to` := the operand's value; false (nothing changed) when the general
  // path must read it.
  bool load(TValue& to, const FastRef& r) {
    switch (r.kind) {
      case RefKind::Imm: setInt(to, r.arg); return true;
      case RefKind::IntReg: setInt(to, *r.base); return true;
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
  void restore(const FastRef& reg) {
    const std::int32_t sp = *reg.base;
    if (sp <= 0) {
      m_.SP = 0;
      intRegister(reg) = 0;
    } else {
      m_.SP = sp - 1;
      intRegister(reg) = slotNumber(sp - 1);
    }
  }

  void ret() {
    if (m_.SP <= 0) {
      m_.SP = 0;
      m_.PC = 0;
    } else {
      --m_.SP;
      m_.PC = slotNumber(m_.SP);
    }
  }

  MIRABO_INLINE Outcome step(const FastIns& d, std::int32_t i);
  MIRABO_INLINE Outcome loadRegister(const FastIns& d);
  MIRABO_INLINE Outcome pop(const FastIns& d);
  MIRABO_INLINE Outcome save(const FastIns& d);
  MIRABO_INLINE Outcome oneOperand(const FastIns& d);
  MIRABO_INLINE bool compareRun(const FastIns& d, std::int32_t i);
  MIRABO_INLINE bool appendInPlace(const FastIns& d, std::int32_t i);
  MIRABO_INLINE bool openFrame(const FastIns& d, std::int32_t i);
  MIRABO_INLINE bool callRoutine(const FastIns& d, std::int32_t i);
  MIRABO_INLINE bool returnValue(const FastIns& d);
  MIRABO_INLINE bool closeFrame(const FastIns& d, std::int32_t i);
  MIRABO_INLINE bool loadOpPush(const FastIns& d, std::int32_t i);
  MIRABO_INLINE bool assign(const FastIns& d, std::int32_t i);

  TMachine& m_;
};

MIRABO_INLINE Outcome FastLoop::step(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  switch (d.op) {
    case FastOp::Nop: return Outcome::Done;
    case FastOp::Brk:
      m.line_ = d.target;
      return m.state_ == rsStep ? Outcome::Leave : Outcome::Done;
    case FastOp::Jmp: m.PC = d.target; return Outcome::Done;
    case FastOp::Jcc:
      if (conditionHolds(d.cond, m.CCR, m.LNK)) m.PC = d.target;
      return Outcome::Done;
    case FastOp::Call:
      if (m.SP < 0 || m.SP >= stackSize()) return Outcome::General;
      setInt(m.stack[m.SP++], m.PC);
      m.PC = d.target;
      return Outcome::Done;
    case FastOp::Ret: ret(); return Outcome::Done;
    case FastOp::Load: return loadRegister(d);
    case FastOp::Store: {
      const std::int64_t a = address(d.x);
      if (!inStack(a)) return Outcome::General;
      TValue& to = m.stack[static_cast<std::size_t>(a)];
      if (d.y.kind == RefKind::IntReg) {
        setInt(to, *d.y.base);
      } else {
        copyValue(to, *whole(d.y));
      }
      return Outcome::Done;
    }
    case FastOp::Push:
      if (m.SP < 0 || m.SP >= stackSize() || !load(m.stack[m.SP], d.y)) return Outcome::General;
      ++m.SP;
      return Outcome::Done;
    case FastOp::Pop: return pop(d);
    case FastOp::Save: return save(d);
    case FastOp::Rest: restore(d.x); return Outcome::Done;
    case FastOp::Compare: {
      std::int32_t a, b;
      if (!intOf(d.x, a) || !intOf(d.y, b)) return Outcome::General;
      m.CCR = compareFlags(a, b);
      return Outcome::Done;
    }
    case FastOp::Test: {
      // TST against an immediate: Z of an integer, else of an empty text.
      const TValue& a = *whole(d.x);
      m.CCR = (a.isInt() ? a.Number == 0 : a.Text.empty()) ? kFlagZ : 0;
      return Outcome::Done;
    }
    case FastOp::SetCond: {
      const std::int32_t v = conditionHolds(d.cond, m.CCR, m.LNK) ? 1 : 0;
      if (TValue* t = whole(d.x)) {
        setInt(*t, v);
      } else {
        intRegister(d.x) = v;
      }
      return Outcome::Done;
    }
    case FastOp::Add:
    case FastOp::Sub: {
      TValue& a = *whole(d.x);
      std::int32_t b;
      if (!a.isInt() || !intOf(d.y, b)) return Outcome::General;
      if (d.op == FastOp::Add) {
        a.Number = wrapAdd(a.Number, b);
        m.CCR = zeroFlag(a.Number);
      } else {
        const std::uint16_t less = a.Number < b ? kFlagL : 0;
        a.Number = wrapSub(a.Number, b);
        m.CCR = static_cast<std::uint16_t>(less | zeroFlag(a.Number));
      }
      return Outcome::Done;
    }
    case FastOp::Inc:
    case FastOp::Dec:
    case FastOp::Clear: return oneOperand(d);
    // Runs: only when the fetch counter has room for all of them.
    case FastOp::CompareBranch:
    case FastOp::CompareJump: return room(d) && compareRun(d, i) ? Outcome::Done : Outcome::General;
    case FastOp::OpenFrame: return room(d) && openFrame(d, i) ? Outcome::Done : Outcome::General;
    case FastOp::CallRoutine: return room(d) && callRoutine(d, i) ? Outcome::Done : Outcome::General;
    case FastOp::ReturnValue: return room(d) && returnValue(d) ? Outcome::Done : Outcome::General;
    case FastOp::CloseFrame: return room(d) && closeFrame(d, i) ? Outcome::Done : Outcome::General;
    case FastOp::LoadOpPush: return room(d) && loadOpPush(d, i) ? Outcome::Done : Outcome::General;
    case FastOp::Assign: return room(d) && assign(d, i) ? Outcome::Done : Outcome::General;
    case FastOp::AppendInPlace: return room(d) && appendInPlace(d, i) ? Outcome::Done : Outcome::General;
    default: return Outcome::General;
  }
}

// LDD into A or B (the whole value) or into an integer register.
MIRABO_INLINE Outcome FastLoop::loadRegister(const FastIns& d) {
  if (TValue* to = whole(d.x)) {
    if (!load(*to, d.y)) return Outcome::General;
    m_.CCR = zeroFlag(*to);
    return Outcome::Done;
  }
  std::int32_t n;
  std::uint16_t z;
  if (d.y.kind == RefKind::Imm || d.y.kind == RefKind::IntReg) {
    n = d.y.kind == RefKind::Imm ? d.y.arg : *d.y.base;
    z = zeroFlag(n);
  } else {
    const TValue* v = valueOf(d.y);
    if (v == nullptr) return Outcome::General;
    n = v->Number;
    z = zeroFlag(*v);
  }
  intRegister(d.x) = n;
  m_.CCR = z;
  return Outcome::Done;
}

// POP: the destination is located before SP moves.
MIRABO_INLINE Outcome FastLoop::pop(const FastIns& d) {
  TMachine& m = m_;
  const std::int32_t sp = m.SP;
  if (sp <= 0 || sp > stackSize()) return Outcome::General;
  const TValue& top = m.stack[static_cast<std::size_t>(sp - 1)];
  if (d.x.kind == RefKind::Slot) {
    const std::int64_t a = address(d.x);
    if (!inStack(a)) return Outcome::General;
    m.SP = sp - 1;
    copyValue(m.stack[static_cast<std::size_t>(a)], top);
  } else if (TValue* to = whole(d.x)) {
    m.SP = sp - 1;
    copyValue(*to, top);
  } else {
    m.SP = sp - 1;
    intRegister(d.x) = top.Number;
  }
  return Outcome::Done;
}

// SAVE reg, #n: push reg; reg := SP; n fresh slots.
MIRABO_INLINE Outcome FastLoop::save(const FastIns& d) {
  TMachine& m = m_;
  const std::int32_t sp = m.SP;
  const std::int64_t top = std::int64_t{sp} + 1 + d.target;
  if (sp < 0 || top > stackSize()) return Outcome::General;
  setInt(m.stack[static_cast<std::size_t>(sp)], *d.x.base);
  intRegister(d.x) = sp + 1;
  for (std::int64_t j = sp + 1; j < top; ++j) setInt(m.stack[static_cast<std::size_t>(j)], 0);
  m.SP = static_cast<std::int32_t>(top);
  return Outcome::Done;
}

// INC, DEC, CLR on a value of an integer kind (a string converts, and may
// fail, on the general path).
MIRABO_INLINE Outcome FastLoop::oneOperand(const FastIns& d) {
  TValue* t;
  if (d.x.kind == RefKind::Slot) {
    const std::int64_t a = address(d.x);
    if (!inStack(a)) return Outcome::General;
    t = &m_.stack[static_cast<std::size_t>(a)];
  } else {
    t = whole(d.x);
  }
  if (!t->isInt()) return Outcome::General;
  t->Kind = kKindInt;
  if (d.op == FastOp::Inc) {
    t->Number = wrapAdd(t->Number, 1);
  } else if (d.op == FastOp::Dec) {
    t->Number = wrapSub(t->Number, 1);
  } else {
    t->Number = 0;
    m_.CCR = kFlagZ;
  }
  return Outcome::Done;
}

// [LDD A,x;] CMP A,y; then JCC c,t, or LDZ c,A; TST A; JCC EQ|NE,t.
MIRABO_INLINE bool FastLoop::compareRun(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  std::int32_t a, b;
  const bool lead = d.x.kind != RefKind::None;
  if (lead ? !intOf(d.x, a) : !m.A.isInt()) return false;
  if (!lead) a = m.A.Number;
  if (!intOf(d.y, b)) return false;
  const std::uint16_t flags = compareFlags(a, b);
  m.PC = i + d.length;
  if (d.op == FastOp::CompareJump) {
    if (lead) load(m.A, d.x);
    m.CCR = flags;
    if (conditionHolds(d.cond, flags, m.LNK)) m.PC = d.target;
    return true;
  }
  const std::int32_t holds = conditionHolds(d.cond, flags, m.LNK) ? 1 : 0;
  setInt(m.A, holds);
  m.CCR = zeroFlag(holds);
  if ((d.jump == kEQ) == (holds == 0)) m.PC = d.target;
  return true;
}

// LDD A,s; ADD A,y; STD A,s: the sum is built in s itself, then copied
// to A once.
MIRABO_INLINE bool FastLoop::appendInPlace(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const std::int64_t at = address(d.x);
  if (!inStack(at)) return false;
  TValue& s = m.stack[static_cast<std::size_t>(at)];
  const TValue* b;
  if (d.y.kind == RefKind::Slot || d.y.kind == RefKind::RegB) {
    b = valueOf(d.y);
    if (b == nullptr || b == &s) return false;
  } else {
    load(m.scratchB_, d.y);
    b = &m.scratchB_;
  }
  applyTwoOperand<Op::ADD>(s, *b, m.CCR);
  copyValue(m.A, s);
  m.PC = i + 3;
  return true;
}

// PUSH y; SAVE x,#n
MIRABO_INLINE bool FastLoop::openFrame(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const std::int32_t sp = m.SP;
  const std::int64_t top = std::int64_t{sp} + 2 + d.target;
  if (sp < 0 || top > stackSize()) return false;
  setInt(m.stack[static_cast<std::size_t>(sp)], *d.y.base);
  setInt(m.stack[static_cast<std::size_t>(sp) + 1], *d.x.base);
  intRegister(d.x) = sp + 2;
  for (std::int64_t j = sp + 2; j < top; ++j) setInt(m.stack[static_cast<std::size_t>(j)], 0);
  m.SP = static_cast<std::int32_t>(top);
  m.PC = i + 2;
  return true;
}

// PUSH z; LDD x,y; CALL t
MIRABO_INLINE bool FastLoop::callRoutine(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const std::int32_t sp = m.SP;
  if (sp < 0 || std::int64_t{sp} + 2 > stackSize()) return false;
  setInt(m.stack[static_cast<std::size_t>(sp)], d.z.kind == RefKind::Imm ? d.z.arg : *d.z.base);
  m.SP = sp + 1;
  const std::int32_t v = *d.y.base;
  intRegister(d.x) = v;
  m.CCR = zeroFlag(v);
  setInt(m.stack[static_cast<std::size_t>(sp) + 1], i + 3);
  m.SP = sp + 2;
  m.PC = d.target;
  return true;
}

// LDD A,y; REST x; RET
MIRABO_INLINE bool FastLoop::returnValue(const FastIns& d) {
  if (!load(m_.A, d.y)) return false;
  m_.CCR = zeroFlag(m_.A);
  restore(d.x);
  ret();
  return true;
}

// REST x; POP y
MIRABO_INLINE bool FastLoop::closeFrame(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  restore(d.x);
  if (m.SP <= 0) {
    m.SP = 0;
    intRegister(d.y) = 0;
  } else {
    --m.SP;
    intRegister(d.y) = slotNumber(m.SP);
  }
  m.PC = i + 2;
  return true;
}

// LDD A,y; ADD|SUB A,z; PUSH A
MIRABO_INLINE bool FastLoop::loadOpPush(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  std::int32_t a, b;
  const std::int32_t sp = m.SP;
  if (!intOf(d.y, a) || !intOf(d.z, b) || sp < 0 || sp >= stackSize()) return false;
  load(m.A, d.y);
  if (d.arith == FastOp::Add) {
    m.A.Number = wrapAdd(a, b);
    m.CCR = zeroFlag(m.A.Number);
  } else {
    m.A.Number = wrapSub(a, b);
    m.CCR = static_cast<std::uint16_t>((a < b ? kFlagL : 0) | zeroFlag(m.A.Number));
  }
  copyValue(m.stack[static_cast<std::size_t>(sp)], m.A);
  m.SP = sp + 1;
  m.PC = i + 3;
  return true;
}

// LDD A,y; STD A,x
MIRABO_INLINE bool FastLoop::assign(const FastIns& d, std::int32_t i) {
  TMachine& m = m_;
  const std::int64_t at = address(d.x);
  if (!inStack(at) || !load(m.A, d.y)) return false;
  m.CCR = zeroFlag(m.A);
  copyValue(m.stack[static_cast<std::size_t>(at)], m.A);
  m.PC = i + 2;
  return true;
}

void runDecoded(TMachine& m) { FastLoop(m).run(); }

}  // namespace mirabo::script
