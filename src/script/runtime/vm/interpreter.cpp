// The interpreter loop: fetch, execute, and the slow path of the fetch
// counter that lets pending user events run and ends single steps.

#include <algorithm>

#include "common/datetime.h"
#include "script/runtime/vm/sub_functions.h"
#include "script/runtime/vm/operand_access.h"
#include "script/runtime/vm/two_operand.h"

namespace mirabo::script {

using namespace detail;

// The two-operand group: reg(A) := reg(A) op op(B) (op(B) read with
// stepping); CCR := Z of the result or-ed with L.
template <Op op>
inline void TMachine::execTwoOperand(const Instruction& ins) {
  const std::uint8_t ra = regOf(ins.a);
  const Operand ob = locateFast(ins.b, kRegA, ins.step, ins.arg, true);
  const TValue& b = getFast(ob, scratchB_);
  if (ra == kRegA) {
    applyTwoOperand<op>(A, b, CCR);
  } else if (ra == kRegB) {
    applyTwoOperand<op>(B, b, CCR);
  } else {
    scratchA_ = readReg(ra);
    applyTwoOperand<op>(scratchA_, b, CCR);
    writeReg(ra, scratchA_);
  }
}

void TMachine::generalLoop() {
  const Instruction* const base = code.data();
  const std::uint64_t count = code.size();
  startLoop();
  for (;;) {
    const std::int32_t i = PC;
    // The instruction at the last index is never executed; a jump outside
    // the code ends the run here.
    if (std::uint64_t{static_cast<std::uint32_t>(i)} + 1 >= count) {
      state_ = rsEnded;
      return;
    }
    PC = i + 1;
    if (!execute(base[i], i)) return;
    if (--trap_ <= 0 && !trapped()) return;
    if (PC == i) {
      selfJump_ = true;
      return;
    }
  }
}

void TMachine::startLoop() {
  halted_ = false;
  selfJump_ = false;
  // The count left from the last entry carries over, so a run that pauses
  // on BRK after BRK (stepping to a breakpoint) still lets events run.
  if (state_ == rsSingle) {
    trap_ = 1;
  } else if (trap_ <= 0 || static_cast<std::uint32_t>(trap_) > eventInterval) {
    trap_ = static_cast<std::int32_t>(std::clamp<std::uint32_t>(eventInterval, 1, 1u << 30));
  }
}

// opcodes.def numbers its rows 0, 1, 2, ... in order, so a code below
// kOpcodeCount is one of its rows.
constexpr bool opcodesAreDense() {
  int next = 0;
#define OPCODE(code, name, text, form, family) \
  if ((code) != next++) return false;
#include "script/runtime/vm/opcodes.def"
#undef OPCODE
  return true;
}
static_assert(opcodesAreDense(), "opcodes.def numbers its rows in order from 0");

// Executes the instruction at index i (PC already points past it). False
// when the loop must end at once: HALT, or BRK in step mode. The switch
// has no default, so the compiler names an opcode without a case.
bool TMachine::execute(const Instruction& ins, std::int32_t i) {
  if (ins.op >= kOpcodeCount) return true;  // codes beyond the table do nothing
  switch (static_cast<Op>(ins.op)) {
    case Op::NOP:
    case Op::SEL:
    case Op::USR:
      break;
    case Op::HALT:
      PC = i;
      state_ = rsEnded;
      halted_ = true;
      return false;
    case Op::BRK:
      line_ = ins.arg;
      if (state_ == rsStep) return false;
      break;
    case Op::LDD: {
      const Operand o = locateFast(ins.b, kRegA, 0, ins.arg, false);
      const TValue& v = getFast(o, scratchB_);
      setZ(v);
      if (regOf(ins.a) == kRegA) {
        A = v;
      } else {
        writeReg(regOf(ins.a), v);
      }
      break;
    }
    case Op::LDX: execLoadSystem(ins); break;
    case Op::LDC: execLoadConstant(ins); break;
    case Op::LEA: {
      const Operand o = locateFast(ins.b, kRegA, 0, ins.arg, false);
      if (o.hasSlot()) writeReg(regOf(ins.a), TValue::integer(o.slot));
      break;
    }
    case Op::STD: {
      const Operand o = locateFast(ins.b, kRegA, ins.step, ins.arg, true);
      const std::uint8_t ra = regOf(ins.a);
      if (ra == kRegA || ra == kRegB) {
        putFast(o, ra == kRegA ? A : B);
      } else {
        putFast(o, readReg(ra));
      }
      break;
    }
    case Op::SAVE: execSave(ins); break;
    case Op::REST: execRest(ins); break;
    case Op::PUSH: {
      const Operand o = locateFast(ins.a, kRegA, 0, ins.arg, false);
      push(getFast(o, scratchA_));
      break;
    }
    case Op::POP: {
      const Operand o = locateFast(ins.a, kRegA, 0, ins.arg, false);
      if (SP <= 0) {
        SP = 0;
        putFast(o, emptyValue());
      } else {
        --SP;
        putFast(o, slotValue(SP));
      }
      break;
    }
    case Op::CALL:
      pushInt(PC);
      PC = ins.arg;
      break;
    case Op::RET:
      if (SP <= 0) {
        SP = 0;
        PC = 0;
      } else {
        --SP;
        PC = slotValue(SP).Number;
      }
      break;
    case Op::JMP: PC = ins.arg; break;
    case Op::JCC:
      if (condition(ins.a)) PC = ins.arg;
      break;
    case Op::SETF: CCR = static_cast<std::uint16_t>(regNumber(regOf(ins.a))); break;
    case Op::CLRF: CCR = 0; break;
    case Op::CLR:
    case Op::INC:
    case Op::DEC:
    case Op::NEG:
    case Op::NOT:
    case Op::ABS: execOneOperand(ins); break;
    case Op::ADD: execTwoOperand<Op::ADD>(ins); break;
    case Op::SUB: execTwoOperand<Op::SUB>(ins); break;
    case Op::MUL: execTwoOperand<Op::MUL>(ins); break;
    case Op::DIV: execTwoOperand<Op::DIV>(ins); break;
    case Op::MOD: execTwoOperand<Op::MOD>(ins); break;
    case Op::MAX: execTwoOperand<Op::MAX>(ins); break;
    case Op::MIN: execTwoOperand<Op::MIN>(ins); break;
    case Op::AND: execTwoOperand<Op::AND>(ins); break;
    case Op::OR: execTwoOperand<Op::OR>(ins); break;
    case Op::XOR: execTwoOperand<Op::XOR>(ins); break;
    case Op::SHL:
    case Op::SHR: execShift(ins); break;
    case Op::CMP:
    case Op::TST: execCompare(ins); break;
    case Op::SWAP: execSwap(ins); break;
    case Op::LDF:
    case Op::STF:
    case Op::BLT:
    case Op::XBLT:
    case Op::FSTR:
    case Op::LIST:
    case Op::DGET:
    case Op::DSET:
    case Op::HTTP:
    case Op::WIN: runBuiltin(familyOf(static_cast<Op>(ins.op)), ins); break;
    case Op::LDZ:
      writeReg(regOf(ins.b), TValue::integer(condition(ins.a) ? 1 : 0));
      break;
  }
  return true;
}

// LDX: a system value into reg(A).
void TMachine::execLoadSystem(const Instruction& ins) {
  TValue v;
  switch (ins.arg) {
    case 0: v = TValue::integer(static_cast<std::int32_t>(nowLocalSeconds())); break;
    case 2: v = TValue::string(URL); break;
    case 3:
    case 4:
    case 5:
      v = TValue::string(systemText ? systemText(*this, ins.arg) : std::string());
      break;
    case 7: v = TValue::string(host->clipboardText()); break;
    default: break;  // @DOC, @LOG and unknown numbers: the empty value
  }
  setZ(v);
  writeReg(regOf(ins.a), v);
}

// LDC: the declared constant of the variable owning op(B)'s slot.
void TMachine::execLoadConstant(const Instruction& ins) {
  const Operand o = locateFast(ins.b, kRegA, 0, ins.arg, false);
  if (!o.hasSlot() || names == nullptr) return;
  TValue c;
  if (!names->constantOfSlot(o.slot, c)) return;
  setZ(c);
  writeReg(regOf(ins.b), c);
}

// SAVE: push reg(A); reg(A) := SP; reserve n fresh (empty) slots.
void TMachine::execSave(const Instruction& ins) {
  const std::uint8_t ra = regOf(ins.a);
  if (ra == kRegA || ra == kRegB || ra >= kRegURL) {
    push(readReg(ra));
  } else {
    pushInt(regNumber(ra));
  }
  writeReg(ra, TValue::integer(SP));
  const Operand o = locateFast(ins.b, kRegA, 0, ins.arg, false);
  const TValue& nv = getFast(o, scratchB_);
  const std::int32_t n = nv.Kind == kKindString ? textToInt(nv.Text) : nv.Number;
  const std::int64_t top = std::int64_t{SP} + n;
  if (top < 0) throwNegativeSlot(top);
  if (n > 0) {
    ensureSlots(top);
    clearSlots(SP, static_cast<std::int32_t>(top));
  }
  SP = static_cast<std::int32_t>(top);
}

// REST: SP := reg(A); reg(A) := pop.
void TMachine::execRest(const Instruction& ins) {
  const std::uint8_t ra = regOf(ins.a);
  SP = regNumber(ra);
  if (SP <= 0) {
    SP = 0;
    writeReg(ra, emptyValue());
  } else {
    --SP;
    writeReg(ra, slotValue(SP));
  }
}

// SWAP: reg(A) and op(B) exchange values (op(B) read with stepping).
void TMachine::execSwap(const Instruction& ins) {
  const std::uint8_t ra = regOf(ins.a);
  const Operand o = locateFast(ins.b, kRegA, ins.step, ins.arg, true);
  if ((ra == kRegA || ra == kRegB) && o.hasSlot()) {
    std::swap(ra == kRegA ? A : B, slot(o.slot));
    return;
  }
  TValue t = readReg(ra);
  writeReg(ra, getFast(o, scratchB_));
  putFast(o, t);
}

// CLR, INC, DEC, NEG, NOT and ABS on x: a slot, else register R.
void TMachine::execOneOperand(const Instruction& ins) {
  const Operand o = locateFast(ins.a, regOf(ins.b), ins.step, ins.arg, true);
  TValue* x;
  if (o.hasSlot()) {
    x = &slot(o.slot);
  } else if (o.mode != Operand::kPostStepped && (o.reg == kRegA || o.reg == kRegB)) {
    x = o.reg == kRegA ? &A : &B;
  } else {
    scratchA_ = o.mode == Operand::kPostStepped ? postStepped_ : readReg(o.reg);
    x = &scratchA_;
  }
  x->toInt();
  const std::int32_t n = x->Number;
  switch (static_cast<Op>(ins.op)) {
    case Op::CLR: x->Number = 0; break;
    case Op::INC: x->Number = wrapAdd(n, 1); break;
    case Op::DEC: x->Number = wrapSub(n, 1); break;
    case Op::NEG: x->Number = wrapSub(0, n); break;
    case Op::NOT: x->Number = ~n; break;
    default: x->Number = n < 0 ? wrapSub(0, n) : n; break;  // ABS
  }
  if (ins.op != static_cast<std::uint8_t>(Op::INC) && ins.op != static_cast<std::uint8_t>(Op::DEC)) {
    CCR = x->Number == 0 ? kFlagZ : 0;
  }
  if (x == &scratchA_) writeReg(o.reg, scratchA_);
}

// CMP and TST: flags only; reg(A) is not converted.
void TMachine::execCompare(const Instruction& ins) {
  const std::uint8_t ra = regOf(ins.a);
  const Operand ob = locateFast(ins.b, kRegA, ins.step, ins.arg, true);
  const TValue& b = getFast(ob, scratchB_);
  const TValue* a = ra == kRegA ? &A : ra == kRegB ? &B : nullptr;
  if (a == nullptr) {
    scratchA_ = readReg(ra);
    a = &scratchA_;
  }
  const bool integers = a->isInt() && b.isInt();
  if (ins.op == static_cast<std::uint8_t>(Op::TST)) {
    const bool zero = integers ? a->Number == 0 : (a->isInt() ? false : a->Text.empty());
    CCR = zero ? kFlagZ : 0;
  } else if (integers) {
    CCR = static_cast<std::uint16_t>((a->Number == b.Number ? kFlagZ : 0) |
                                     (a->Number < b.Number ? kFlagL : 0));
  } else {
    // Case-sensitive locale order finds only identical texts equal.
    CCR = TextOf(*a).view() == TextOf(b).view() ? kFlagZ : 0;
  }
}

// SHL, SHR: the target op(B) (or reg(A) without a slot address) shifted by
// the A byte, or by the A-byte operand's number when bit 7 is set.
void TMachine::execShift(const Instruction& ins) {
  std::int32_t count = ins.a & 0x7F;
  if (ins.a & 0x80) {
    const Operand c = locateFast(ins.a, kRegA, 0, ins.arg, false);
    count = getFast(c, scratchA_).Number;
  }
  const Operand o = locateFast(ins.b, kRegA, ins.step, ins.arg, true);
  TValue* t;
  if (o.hasSlot()) {
    t = &slot(o.slot);
  } else {
    scratchA_ = readReg(regOf(ins.a));
    t = &scratchA_;
  }
  t->toInt();
  const std::uint32_t bits = static_cast<std::uint32_t>(t->Number);
  const unsigned s = static_cast<unsigned>(count) & 31;
  t->Number = static_cast<std::int32_t>(ins.op == static_cast<std::uint8_t>(Op::SHL) ? bits << s
                                                                                      : bits >> s);
  CCR = t->Number == 0 ? kFlagZ : 0;
  if (t == &scratchA_) writeReg(regOf(ins.a), scratchA_);
}

// Family opcodes: the handler registered for the A byte (LDF and STF have
// one handler each, number 0). An unregistered number does nothing.
void TMachine::runBuiltin(Family f, const Instruction& ins) {
  const bool fileOp = f == Family::LDF || f == Family::STF;
  const std::uint8_t sub = fileOp ? 0 : ins.a;
  const BuiltinHandler h = builtins_[static_cast<std::size_t>(f)][sub];
  if (h == nullptr) return;
  h(*this, ins);
  // Built-ins can take long; the host's events (and Stop) are not left
  // waiting for the next thousand instructions. Setting or reading one
  // field of the record buffer never does, and a record takes a dozen of
  // them, so those wait like plain instructions.
  if (f != Family::DSET && f != Family::DGET) pollEvents();
  switch (f) {
    case Family::BLT:
    case Family::XBLT:
    case Family::LIST:
    case Family::HTTP:
    case Family::WIN:
      setZ(A);
      break;
    case Family::FSTR:
      if (!fstrSetsOwnFlags(sub)) setZ(A);
      break;
    default:
      break;  // records and files set what they set
  }
}

}  // namespace mirabo::script
