// Decoding the code array for the fast loop: operands resolved once per
// load, one handler per common instruction shape, and runs of instructions
// for the sequences the compiler emits again and again (conditions, the
// call sequence, frame set-up and tear-down, assignments, appends).

#include "script/runtime/vm/decoded_code.h"

#include "script/runtime/vm/machine.h"
#include "script/runtime/vm/operand_access.h"

namespace mirabo::script {

namespace {

// What registers 3, 4, CCR and PCC (and the string registers, as an
// address) read as. Never written: destinations are decoded only for real
// integer registers.
constexpr std::int32_t kZeroRegister = 0;

Op opOf(const Instruction& ins) { return static_cast<Op>(ins.op); }

// Condition c as a table over the flag bits Z and L (see FastIns).
std::uint8_t conditionTable(std::uint8_t c) {
  if (c == kFRP || c == kFRZ) return kCondOnLink;
  std::uint8_t table = 0;
  for (std::uint16_t zl = 0; zl < 4; ++zl) {
    if (conditionHolds(c, zl, 0)) table = static_cast<std::uint8_t>(table | (1u << zl));
  }
  return table;
}

class Decoder {
 public:
  explicit Decoder(TMachine& m) : m_(m) {}

  std::vector<FastIns> run() const {
    std::vector<FastIns> out(m_.code.size());
    // Which instructions load A from something other than A (runs put
    // their own operands where the first instruction's were).
    std::vector<bool> loadsA(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = single(m_.code[i]);
      out[i].single = out[i].op;
      out[i].condTable = conditionTable(out[i].cond);
      loadsA[i] = isOp(out[i], FastOp::Load) && intoA(out[i]) && !usesA(out[i].y);
    }
    // Runs never reach the final instruction, which is never executed.
    for (std::size_t i = 0; i + 1 < out.size(); ++i) fuse(out, i, out.size() - 1 - i);
    // Chains from the end, so that a chain's later part is complete first.
    for (std::size_t i = out.size(); i-- > 0;) chain(out, i);
    // With every chain in place, where the jumps inside chains land.
    for (std::size_t i = 0; i < out.size(); ++i) markJumpChains(out, i);
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (out[i].op == FastOp::AppendInPlace || out[i].op == FastOp::LendField)
        out[i].target = nextLoadOfA(out, loadsA, i);
    }
    return out;
  }

 private:
  // The number an address register contributes (modes 5 to 7), or null
  // for SMR, which is 16 bits wide, and for SPP, which the fast loop keeps
  // to itself while it runs.
  const std::int32_t* addressRegister(std::uint8_t r) const {
    switch (r & 15) {
      case kRegA: return &m_.A.Number;
      case kRegB: return &m_.B.Number;
      case kRegIX: return &m_.IX;
      case kRegSPP: return nullptr;
      case kRegCPP: return &m_.CP;
      case kRegBPP: return &m_.BP;
      case kRegFPP: return &m_.FP;
      case kRegLNK: return &m_.LNK;
      case kRegSMR: return nullptr;
      default: return &kZeroRegister;
    }
  }

  // A register read as a whole value (mode 4), or None for the string
  // registers, SMR and SPP.
  FastRef registerRef(std::uint8_t r) const {
    r &= 15;
    if (r == kRegA) return FastRef{nullptr, 0, RefKind::RegA};
    if (r == kRegB) return FastRef{nullptr, 0, RefKind::RegB};
    if (r >= kRegURL && r <= kRegSMR) return {};
    const std::int32_t* base = addressRegister(r);
    if (base == nullptr) return {};
    return FastRef{base, 0, RefKind::IntReg};
  }

  // A register that can be written as a whole value (A, B) or a number.
  FastRef destinationRegister(std::uint8_t r) const {
    const FastRef ref = registerRef(r);
    if (ref.kind == RefKind::IntReg && ref.base == &kZeroRegister) return {};
    return ref;
  }

  // The operand of mode byte `mb`; operands that step (when the opcode
  // applies the step byte), expand, or use an index register are left to
  // the general path.
  FastRef operand(std::uint8_t mb, std::int32_t arg, std::uint8_t step, bool stepping) const {
    if (stepping && stepDelta(step) != 0) return {};
    switch (modeOf(mb)) {
      case kModeSlot:
        if (arg < 0) return {};
        return FastRef{&kZeroRegister, arg, RefKind::Slot};
      case kModeImm: return FastRef{&kZeroRegister, arg, RefKind::Imm};
      case kModePool: return FastRef{nullptr, arg, RefKind::Pool};
      case kModeReg: return registerRef(regOf(mb));
      case kModeRegDisp: {
        const std::int32_t* base = addressRegister(regOf(mb));
        if (base == nullptr) return {};
        return FastRef{base, arg, RefKind::Slot};
      }
      default: return {};
    }
  }

  static bool decoded(const FastRef& r) { return r.kind != RefKind::None; }
  static bool sameSlot(const FastRef& a, const FastRef& b) {
    return a.kind == RefKind::Slot && b.kind == RefKind::Slot && a.base == b.base && a.arg == b.arg;
  }
  static bool isWhole(const FastRef& r) { return r.kind == RefKind::RegA || r.kind == RefKind::RegB; }
  bool isWritableInt(const FastRef& r) const {
    return r.kind == RefKind::IntReg && r.base != &kZeroRegister;
  }

  static FastIns make(FastOp op, FastRef x = {}, FastRef y = {}) {
    FastIns f;
    f.op = op;
    f.x = x;
    f.y = y;
    return f;
  }

  FastIns single(const Instruction& ins) const {
    switch (opOf(ins)) {
      case Op::NOP:
      case Op::SEL:
      case Op::USR: return make(FastOp::Nop);
      case Op::BRK: {
        FastIns f = make(FastOp::Brk);
        f.target = ins.arg;
        return f;
      }
      case Op::JMP:
      case Op::CALL: {
        FastIns f = make(opOf(ins) == Op::JMP ? FastOp::Jmp : FastOp::Call);
        f.target = ins.arg;
        return f;
      }
      case Op::JCC: {
        FastIns f = make(FastOp::Jcc);
        f.cond = ins.a;
        f.target = ins.arg;
        return f;
      }
      case Op::RET: return make(FastOp::Ret);
      case Op::LDD: return load(ins);
      case Op::STD: {
        const FastRef src = registerRef(regOf(ins.a));
        const FastRef dst = operand(ins.b, ins.arg, ins.step, true);
        if (!decoded(src) || dst.kind != RefKind::Slot) return {};
        return make(FastOp::Store, dst, src);
      }
      case Op::PUSH: {
        const FastRef src = operand(ins.a, ins.arg, ins.step, false);
        return decoded(src) ? make(FastOp::Push, {}, src) : FastIns{};
      }
      case Op::POP: {
        FastRef dst = operand(ins.a, ins.arg, ins.step, false);
        if (modeOf(ins.a) == kModeReg) dst = destinationRegister(regOf(ins.a));
        if (dst.kind != RefKind::Slot && !isWhole(dst) && dst.kind != RefKind::IntReg) return {};
        return make(FastOp::Pop, dst);
      }
      case Op::SAVE: return save(ins);
      case Op::REST: {
        const FastRef reg = registerRef(regOf(ins.a));
        return isWritableInt(reg) ? make(FastOp::Rest, reg) : FastIns{};
      }
      case Op::CMP:
      case Op::ADD:
      case Op::SUB: return twoOperand(ins);
      case Op::TST: {
        const FastRef reg = registerRef(regOf(ins.a));
        if (!isWhole(reg) || modeOf(ins.b) != kModeImm) return {};
        return make(FastOp::Test, reg);
      }
      case Op::LDZ: {
        const FastRef dst = destinationRegister(regOf(ins.b));
        if (!decoded(dst)) return {};
        FastIns f = make(FastOp::SetCond, dst);
        f.cond = ins.a;
        return f;
      }
      case Op::INC:
      case Op::DEC:
      case Op::CLR: {
        const FastRef x = operand(ins.a, ins.arg, ins.step, true);
        if (x.kind != RefKind::Slot && !isWhole(x)) return {};
        const FastOp op = opOf(ins) == Op::INC ? FastOp::Inc : opOf(ins) == Op::DEC ? FastOp::Dec : FastOp::Clear;
        return make(op, x);
      }
      case Op::DSET: {
        // A field setter is handed A's value (the clear nothing) by the
        // loop as it stands (see TMachine::fieldSetter).
        const bool fromA = modeOf(ins.b) == kModeReg && regOf(ins.b) == kRegA && (ins.step & 3) == 0;
        if (!fromA && ins.a != kClearRecordField) return {};
        FastIns f = make(FastOp::RecordField);
        f.target = ins.a;
        return f;
      }
      default: return {};
    }
  }

  FastIns load(const Instruction& ins) const {
    const FastRef dst = destinationRegister(regOf(ins.a));
    const FastRef src = operand(ins.b, ins.arg, ins.step, false);
    if (!decoded(dst) || !decoded(src)) return {};
    if (src.kind == RefKind::Pool && !isWhole(dst)) return {};
    return make(FastOp::Load, dst, src);
  }

  FastIns save(const Instruction& ins) const {
    const FastRef reg = registerRef(regOf(ins.a));
    const FastRef n = operand(ins.b, ins.arg, ins.step, false);
    if (!isWritableInt(reg) || n.kind != RefKind::Imm || n.arg < 0) return {};
    FastIns f = make(FastOp::Save, reg);
    f.target = n.arg;
    return f;
  }

  FastIns twoOperand(const Instruction& ins) const {
    const FastRef a = registerRef(regOf(ins.a));
    const FastRef b = operand(ins.b, ins.arg, ins.step, true);
    if (!decoded(b)) return {};
    if (opOf(ins) == Op::CMP) return decoded(a) ? make(FastOp::Compare, a, b) : FastIns{};
    if (!isWhole(a)) return {};
    return make(opOf(ins) == Op::ADD ? FastOp::Add : FastOp::Sub, a, b);
  }

  // --- runs ---

  // True when `r` reads or addresses register A (a run that loads A first
  // would see the new value where the single instructions see the old).
  bool usesA(const FastRef& r) const {
    return r.kind == RefKind::RegA || (r.kind == RefKind::Slot && r.base == &m_.A.Number);
  }
  static bool isOp(const FastIns& f, FastOp op) { return f.single == op; }
  static bool intoA(const FastIns& f) { return f.x.kind == RefKind::RegA; }

  void fuse(std::vector<FastIns>& d, std::size_t i, std::size_t room) const {
    const FastIns* f = &d[i];
    auto at = [&](std::size_t k) -> const FastIns& { return f[k]; };
    auto setRun = [&](FastIns run, std::size_t length) {
      run.single = d[i].single;
      run.condTable = conditionTable(run.cond);
      run.length = static_cast<std::uint8_t>(length);
      d[i] = run;
    };
    // [LDD A,v;] CMP A,y; LDZ c,A; TST A,#n; JCC EQ|NE,t   and   [LDD A,v;] CMP A,y; JCC c,t
    const bool lead = isOp(at(0), FastOp::Load) && intoA(at(0)) && at(0).y.kind != RefKind::Pool &&
                      !usesA(at(0).y);
    const std::size_t c = lead ? 1 : 0;
    if (room > c + 1 && isOp(at(c), FastOp::Compare) && intoA(at(c)) && !usesA(at(c).y)) {
      FastIns run = make(FastOp::CompareJump, lead ? at(0).y : FastRef{}, at(c).y);
      if (room > c + 3 && isOp(at(c + 1), FastOp::SetCond) && intoA(at(c + 1)) &&
          isOp(at(c + 2), FastOp::Test) && intoA(at(c + 2)) && isOp(at(c + 3), FastOp::Jcc) &&
          (at(c + 3).cond == kEQ || at(c + 3).cond == kNE)) {
        run.op = FastOp::CompareBranch;
        run.cond = at(c + 1).cond;
        run.jump = at(c + 3).cond;
        run.target = at(c + 3).target;
        return setRun(run, c + 4);
      }
      if (isOp(at(c + 1), FastOp::Jcc)) {
        run.cond = at(c + 1).cond;
        run.target = at(c + 1).target;
        return setRun(run, c + 2);
      }
    }
    if (room > 1 && isOp(at(0), FastOp::Push) && at(0).y.kind == RefKind::IntReg && isOp(at(1), FastOp::Save)) {
      FastIns run = make(FastOp::OpenFrame, at(1).x, at(0).y);
      run.target = at(1).target;
      return setRun(run, 2);
    }
    if (room > 2 && isOp(at(0), FastOp::Push) &&
        (at(0).y.kind == RefKind::Imm || at(0).y.kind == RefKind::IntReg) && isOp(at(1), FastOp::Load) &&
        isWritableInt(at(1).x) && at(1).y.kind == RefKind::IntReg && isOp(at(2), FastOp::Call)) {
      FastIns run = make(FastOp::CallRoutine, at(1).x, at(1).y);
      run.z = at(0).y;
      run.target = at(2).target;
      return setRun(run, 3);
    }
    if (room > 2 && isOp(at(0), FastOp::Load) && intoA(at(0)) && isOp(at(1), FastOp::Rest) &&
        isOp(at(2), FastOp::Ret)) {
      FastIns run = make(FastOp::ReturnValue, at(1).x, at(0).y);
      return setRun(run, 3);
    }
    if (room > 1 && isOp(at(0), FastOp::Rest) && isOp(at(1), FastOp::Pop) && isWritableInt(at(1).x)) {
      return setRun(make(FastOp::CloseFrame, at(0).x, at(1).x), 2);
    }
    if (room > 2 && lead && (isOp(at(1), FastOp::Add) || isOp(at(1), FastOp::Sub)) && intoA(at(1)) &&
        !usesA(at(1).y) && isOp(at(2), FastOp::Push) && at(2).y.kind == RefKind::RegA) {
      FastIns run = make(FastOp::LoadOpPush, {}, at(0).y);
      run.z = at(1).y;
      run.arith = at(1).single;
      return setRun(run, 3);
    }
    if (room > 2 && isOp(at(0), FastOp::Load) && intoA(at(0)) && at(0).y.kind == RefKind::Slot &&
        !usesA(at(0).y) && isOp(at(1), FastOp::Add) && intoA(at(1)) && !usesA(at(1).y) &&
        isOp(at(2), FastOp::Store) && at(2).y.kind == RefKind::RegA && at(2).x.base == at(0).y.base &&
        at(2).x.arg == at(0).y.arg) {
      FastIns run = make(FastOp::AppendInPlace, at(0).y, at(1).y);
      return setRun(run, 3);
    }
    if (room > 2 && isOp(at(0), FastOp::Load) && at(0).x.kind == RefKind::RegB &&
        at(0).y.kind == RefKind::RegA && isOp(at(1), FastOp::Pop) && intoA(at(1)) &&
        (isOp(at(2), FastOp::Add) || isOp(at(2), FastOp::Sub)) && intoA(at(2)) &&
        at(2).y.kind == RefKind::RegB) {
      FastIns run = make(FastOp::PopCombine);
      run.arith = at(2).single;
      return setRun(run, 3);
    }
    if (room > 1 && isOp(at(0), FastOp::Load) && intoA(at(0)) && at(0).y.kind == RefKind::Slot &&
        !usesA(at(0).y) && isOp(at(1), FastOp::RecordField) && at(1).target != kClearRecordField) {
      FastIns run = make(FastOp::LendField, {}, at(0).y);
      run.z.arg = at(1).target;  // the field
      return setRun(run, 2);
    }
    if (room > 1 && isOp(at(0), FastOp::Load) && intoA(at(0)) && isOp(at(1), FastOp::Store) &&
        at(1).y.kind == RefKind::RegA && !usesA(at(1).x)) {
      return setRun(make(FastOp::Assign, at(1).x, at(0).y), 2);
    }
  }

  // Chains: a run or instruction and the run after it. The parts keep
  // their own fields (the chain handler reads them at their own entries);
  // a chain start only changes its handler and length, so a later part may
  // itself start a chain.
  static void chain(std::vector<FastIns>& d, std::size_t i) {
    FastIns& f = d[i];
    const std::size_t n = d.size();
    // The final instruction is never executed: no part may be it.
    auto opAt = [&](std::size_t k) { return k + 1 < n ? d[k].op : FastOp::General; };
    auto become = [&](FastOp op, std::size_t length) {
      f.op = op;
      f.length = static_cast<std::uint8_t>(length);
    };
    if (f.op == FastOp::Save && (opAt(i + 1) == FastOp::CompareBranch || opAt(i + 1) == FastOp::CompareJump)) {
      return become(FastOp::EnterCompare, 1 + d[i + 1].length);
    }
    if (f.op == FastOp::OpenFrame && (opAt(i + 2) == FastOp::Push || opAt(i + 2) == FastOp::LoadOpPush)) {
      const std::size_t call = i + 2 + d[i + 2].length;
      if (opAt(call) == FastOp::CallRoutine) return become(FastOp::CallWithArgument, call + 3 - i);
    }
    if (f.op == FastOp::CloseFrame && opAt(i + 2) == FastOp::Push) {
      if (opAt(i + 3) == FastOp::CallWithArgument) return become(FastOp::PushThenCall, 3 + d[i + 3].length);
      return become(FastOp::AfterCallPush, 3);
    }
    if (f.op == FastOp::CloseFrame && opAt(i + 2) == FastOp::PopCombine) {
      if (opAt(i + 5) == FastOp::StoreReturn) return become(FastOp::CombineReturn, 9);
      return become(FastOp::AfterCallCombine, 5);
    }
    if (f.op == FastOp::Store && opAt(i + 1) == FastOp::ReturnValue) {
      f.returnKeepsA = f.y.kind == RefKind::RegA && sameSlot(f.x, d[i + 1].y);
      return become(FastOp::StoreReturn, 4);
    }
    if (f.op == FastOp::Assign && opAt(i + 2) == FastOp::Jmp) return become(FastOp::AssignJump, 3);
  }

  static void markJumpChains(std::vector<FastIns>& d, std::size_t i) {
    FastIns& f = d[i];
    // A jump target inside the code (the final instruction never runs)
    // other than the jump itself, holding a run of handler `op`.
    auto lands = [&](std::int32_t target, std::size_t jump, FastOp op) {
      if (target < 0 || static_cast<std::size_t>(target) + 1 >= d.size()) return false;
      const auto t = static_cast<std::size_t>(target);
      return t != jump && d[t].op == op;
    };
    if (f.op == FastOp::EnterCompare) {
      const FastIns& compare = d[i + 1];
      f.jumpChains = lands(compare.target, i + compare.length, FastOp::CallWithArgument);
    } else if (f.op == FastOp::AssignJump) {
      const std::int32_t t = d[i + 2].target;
      f.jumpChains = lands(t, i + 2, FastOp::ReturnValue);
      f.returnKeepsA = f.jumpChains && sameSlot(f.x, d[static_cast<std::size_t>(t)].y);
    }
  }

  // AppendInPlace and LendField keep in `target` the entry at which the
  // loop next loads A, so the run need not copy its text into A (-1:
  // something may read A first).
  // Where the loop, going on after the append run at i, next loads A
  // without reading it first: the walk passes only entries that leave A
  // alone (NOP, BRK, JMP, INC/DEC/CLR of a slot not addressed through A).
  // -1 when it meets anything else, comes back to i or walks too far.
  std::int32_t nextLoadOfA(const std::vector<FastIns>& d, const std::vector<bool>& loadsA,
                           std::size_t i) const {
    constexpr int kLongestWalk = 8;
    std::size_t k = i + d[i].length;
    for (int walked = 0; walked < kLongestWalk && k + 1 < d.size() && k != i; ++walked) {
      const FastIns& e = d[k];
      switch (e.op) {
        case FastOp::Nop:
        case FastOp::Brk: ++k; continue;
        case FastOp::Jmp:
          if (e.target < 0) return -1;
          k = static_cast<std::size_t>(e.target);
          continue;
        case FastOp::Inc:
        case FastOp::Dec:
        case FastOp::Clear:
          if (e.x.kind != RefKind::Slot || usesA(e.x)) return -1;
          ++k;
          continue;
        default: return loadsA[k] ? static_cast<std::int32_t>(k) : -1;
      }
    }
    return -1;
  }

  TMachine& m_;
};

}  // namespace

std::vector<FastIns> decodeCode(TMachine& m) { return Decoder(m).run(); }

}  // namespace mirabo::script
