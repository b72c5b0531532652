// The decoded loop against the general interpreter: random programs built
// from the instruction shapes the compiler emits (so that every fast
// handler and every run of instructions is decoded), with operands that
// take both the fast cases and the fall-backs (strings, negative and
// out-of-stack addresses, a full stack), run side by side in every run
// mode; the two machines must end every run in the same state, with the
// same error and the same number of event calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "script/runtime/vm/decoded_code.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/machine.h"
#include "support/machine_state.h"
#include "support/recording_host.h"

namespace mirabo::script {
namespace {

Instruction ins(Op op, std::uint8_t a, std::uint8_t b, std::int32_t arg, std::uint8_t step = 0) {
  return Instruction{static_cast<std::uint8_t>(op), a, b, step, arg};
}

constexpr std::uint8_t reg(std::uint8_t r) { return modeByte(kModeReg, r); }
constexpr std::uint8_t kA = modeByte(kModeReg, kRegA);

struct OperandPick {
  std::uint8_t mode;
  std::int32_t arg;
};

class ShapedCode {
 public:
  explicit ShapedCode(std::uint32_t seed) : rng_(seed) {}

  std::uint32_t pick(std::uint32_t n) { return rng_() % n; }
  std::int32_t between(std::int32_t lo, std::int32_t hi) {
    return lo + static_cast<std::int32_t>(pick(static_cast<std::uint32_t>(hi - lo + 1)));
  }

  std::int32_t number() {
    static constexpr std::int32_t kNumbers[] = {0, 1, 2, -1, 5, 27, 100000, 2147483647, -2147483647 - 1};
    return kNumbers[pick(std::size(kNumbers))];
  }

  std::uint8_t intRegister() {
    static constexpr std::uint8_t kRegs[] = {kRegBPP, kRegCPP, kRegFPP, kRegIX, kRegLNK, kRegSPP, kRegNone3};
    return kRegs[pick(std::size(kRegs))];
  }

  // A slot operand: absolute, or relative to a register (sometimes A).
  OperandPick slot() {
    switch (pick(6)) {
      case 0: return {modeByte(kModeSlot, 0), between(-1, 9)};
      case 1: return {modeByte(kModeRegDisp, kRegA), between(-2, 3)};
      case 2: return {modeByte(kModeRegDisp, kRegSPP), between(-3, 1)};
      default: return {modeByte(kModeRegDisp, pick(2) ? kRegCPP : kRegBPP), between(-3, 3)};
    }
  }

  // A source operand of any kind the decoder knows, and a few it leaves
  // to the general path.
  OperandPick source() {
    switch (pick(12)) {
      case 0:
      case 1: return {modeByte(kModeImm, 0), number()};
      case 2: return {modeByte(kModePool, 0), between(-1, 7)};
      case 3: return {modeByte(kModePoolExp, 0), between(0, 6)};
      case 4: return {reg(kRegA), 0};
      case 5: return {reg(kRegB), 0};
      case 6: return {reg(intRegister()), 0};
      case 7: return {reg(kRegURL), 0};
      default: return slot();
    }
  }

  std::int32_t target() { return between(0, size_ + 1); }
  std::uint8_t condition() { return static_cast<std::uint8_t>(pick(9)); }
  std::uint8_t step() { return pick(8) == 0 ? static_cast<std::uint8_t>(pick(8)) : 0; }

  // The call sequence, with one argument pushed or computed.
  void call(std::vector<Instruction>& out) { call(out, target()); }
  void call(std::vector<Instruction>& out, std::int32_t routine) {
    const OperandPick s = source(), t = source();
    out.push_back(ins(Op::PUSH, reg(kRegBPP), 0, 0));
    out.push_back(ins(Op::SAVE, reg(kRegCPP), modeByte(kModeImm, 0), between(0, 2)));
    if (pick(2)) {
      out.push_back(ins(Op::PUSH, s.mode, 0, s.arg));
    } else {
      out.push_back(ins(Op::LDD, kA, s.mode, s.arg));
      out.push_back(ins(pick(2) ? Op::ADD : Op::SUB, kA, t.mode, t.arg));
      out.push_back(ins(Op::PUSH, kA, 0, 0));
    }
    out.push_back(ins(Op::PUSH, modeByte(kModeImm, 0), 0, 1));
    out.push_back(ins(Op::LDD, reg(kRegBPP), reg(kRegCPP), 0));
    out.push_back(ins(Op::CALL, 0, 0, routine));
    out.push_back(ins(Op::REST, reg(kRegCPP), 0, 0));
    out.push_back(ins(Op::POP, reg(kRegBPP), 0, 0));
  }

  // A recursive function shaped like the compiler's fib:
  //   IF $0 < k THEN result := $0 ELSE result := f(...) + f(...)
  void recursiveFunction(std::vector<Instruction>& out) {
    const auto at = [&] { return static_cast<std::int32_t>(out.size()); };
    const std::int32_t entry = at();
    const std::uint8_t argument = modeByte(kModeRegDisp, kRegBPP);
    const std::uint8_t resultSlot = modeByte(kModeRegDisp, kRegCPP);
    out.push_back(ins(Op::SAVE, reg(kRegCPP), modeByte(kModeImm, 0), 1));
    out.push_back(ins(Op::LDD, kA, argument, 0));
    out.push_back(ins(Op::CMP, kA, modeByte(kModeImm, 0), between(1, 3)));
    out.push_back(ins(Op::LDZ, kLT, kA, 0));
    out.push_back(ins(Op::TST, kA, modeByte(kModeImm, 0), -1));
    out.push_back(ins(Op::JCC, kEQ, 0, entry + 9));
    out.push_back(ins(Op::LDD, kA, argument, 0));
    out.push_back(ins(Op::STD, kA, resultSlot, 0));
    const std::size_t exitJump = out.size();
    out.push_back(ins(Op::JMP, 0, 0, 0));
    call(out, entry);
    out.push_back(ins(Op::PUSH, kA, 0, 0));
    call(out, entry);
    out.push_back(ins(Op::LDD, reg(kRegB), kA, 0));
    out.push_back(ins(Op::POP, kA, 0, 0));
    out.push_back(ins(Op::ADD, kA, reg(kRegB), 0));
    out.push_back(ins(Op::STD, kA, resultSlot, 0));
    out[exitJump].arg = at();
    out.push_back(ins(Op::LDD, kA, resultSlot, 0));
    out.push_back(ins(Op::REST, reg(kRegCPP), 0, 0));
    out.push_back(ins(Op::RET, 0, 0, 0));
  }

  // One compiler-shaped snippet appended to `out`.
  void snippet(std::vector<Instruction>& out) {
    const OperandPick s = source(), t = source(), d = slot();
    const Op arith = pick(2) ? Op::ADD : Op::SUB;
    switch (pick(26)) {
      case 0:  // a condition: [LDD;] CMP; LDZ; TST; JCC
        if (pick(2)) out.push_back(ins(Op::LDD, kA, s.mode, s.arg));
        out.push_back(ins(Op::CMP, kA, t.mode, t.arg, step()));
        out.push_back(ins(Op::LDZ, condition(), kA, 0));
        out.push_back(ins(Op::TST, kA, modeByte(kModeImm, 0), -1));
        out.push_back(ins(Op::JCC, pick(2) ? kEQ : kNE, 0, target()));
        break;
      case 1:  // a FOR test: [LDD;] CMP; JCC
        if (pick(2)) out.push_back(ins(Op::LDD, kA, s.mode, s.arg));
        out.push_back(ins(Op::CMP, pick(4) ? kA : reg(kRegB), t.mode, t.arg));
        out.push_back(ins(Op::JCC, condition(), 0, target()));
        break;
      case 2:
        call(out);
        break;
      case 3:  // a routine's entry
        out.push_back(ins(Op::SAVE, reg(pick(3) ? kRegCPP : kRegFPP), modeByte(kModeImm, 0), between(0, 3)));
        break;
      case 4:  // a function's exit
        out.push_back(ins(Op::LDD, kA, modeByte(kModeRegDisp, kRegCPP), between(-1, 1)));
        out.push_back(ins(Op::REST, reg(kRegCPP), 0, 0));
        out.push_back(ins(Op::RET, 0, 0, 0));
        break;
      case 5:  // an assignment
        out.push_back(ins(Op::LDD, kA, s.mode, s.arg));
        out.push_back(ins(Op::STD, kA, d.mode, d.arg, step()));
        break;
      case 6:  // s := s + t
        out.push_back(ins(Op::LDD, kA, d.mode, d.arg));
        out.push_back(ins(Op::ADD, kA, t.mode, t.arg));
        out.push_back(ins(Op::STD, kA, d.mode, d.arg));
        break;
      case 7:
        out.push_back(ins(Op::PUSH, s.mode, 0, s.arg));
        break;
      case 8: {
        const OperandPick p = pick(2) ? slot() : OperandPick{reg(pick(3) ? intRegister() : std::uint8_t{kRegA}), 0};
        out.push_back(ins(Op::POP, p.mode, 0, p.arg));
        break;
      }
      case 9:
        out.push_back(ins(Op::LDD, reg(pick(3) ? std::uint8_t{kRegA} : pick(2) ? std::uint8_t{kRegB} : intRegister()), s.mode, s.arg));
        break;
      case 10:
        out.push_back(ins(Op::STD, reg(pick(3) ? std::uint8_t{kRegA} : intRegister()), d.mode, d.arg, step()));
        break;
      case 11: {
        static constexpr Op kOne[] = {Op::INC, Op::DEC, Op::CLR};
        const OperandPick x = pick(3) ? slot() : OperandPick{reg(pick(2) ? kRegA : kRegB), 0};
        out.push_back(ins(kOne[pick(3)], x.mode, 0, x.arg, step()));
        break;
      }
      case 12:
        out.push_back(ins(arith, pick(4) ? kA : reg(kRegB), t.mode, t.arg, step()));
        break;
      case 13:
        out.push_back(ins(Op::REST, reg(intRegister()), 0, 0));
        break;
      case 14:
        out.push_back(ins(Op::JMP, 0, 0, target()));
        break;
      case 15:
        out.push_back(ins(Op::CALL, 0, 0, target()));
        break;
      case 16:
        out.push_back(ins(Op::RET, 0, 0, 0));
        break;
      case 17:
        out.push_back(ins(Op::BRK, 0x10, 0, between(1, 6)));
        break;
      case 18:
        out.push_back(ins(Op::LDZ, condition(), reg(pick(2) ? std::uint8_t{kRegA} : intRegister()), 0));
        break;
      case 19:
        out.push_back(ins(Op::TST, pick(3) ? kA : reg(kRegB), t.mode, t.arg));
        break;
      case 20:
        out.push_back(ins(Op::HALT, 0, 0, 0));
        break;
      case 22:
        recursiveFunction(out);
        break;
      case 23: {  // a loop's turn: s := s + t; then the step (INC, perhaps of s) and the jump back to the test
        const std::int32_t top = static_cast<std::int32_t>(out.size());
        out.push_back(ins(Op::LDD, kA, s.mode, s.arg));
        out.push_back(ins(Op::CMP, kA, modeByte(kModeRegDisp, kRegFPP), 1));
        out.push_back(ins(Op::JCC, kGT, 0, target()));
        if (pick(3) == 0) out.push_back(ins(Op::BRK, 0x10, 0, between(1, 6)));
        out.push_back(ins(Op::LDD, kA, d.mode, d.arg));
        out.push_back(ins(Op::ADD, kA, t.mode, t.arg));
        out.push_back(ins(Op::STD, kA, d.mode, d.arg));
        const OperandPick counted = pick(4) == 0 ? d : slot();
        out.push_back(ins(Op::INC, counted.mode, 0, counted.arg));
        if (pick(2)) out.push_back(ins(Op::INC, modeByte(kModeRegDisp, kRegFPP), 0, 0));
        out.push_back(ins(Op::JMP, 0, 0, pick(4) ? top : target()));
        break;
      }
      case 21:  // result := f(x) op g(y), then the function's exit
        call(out);
        out.push_back(ins(Op::PUSH, kA, 0, 0));
        call(out);
        out.push_back(ins(Op::LDD, reg(kRegB), kA, 0));
        out.push_back(ins(Op::POP, kA, 0, 0));
        out.push_back(ins(arith, kA, reg(kRegB), 0));
        if (pick(2)) break;
        out.push_back(ins(Op::STD, kA, modeByte(kModeRegDisp, kRegCPP), 0));
        out.push_back(ins(Op::LDD, kA, modeByte(kModeRegDisp, kRegCPP), 0));
        out.push_back(ins(Op::REST, reg(kRegCPP), 0, 0));
        out.push_back(ins(Op::RET, 0, 0, 0));
        break;
      case 24: {  // a PACK's field: the value into A, then DSET n,A (or the clear, or another operand)
        if (pick(2)) {  // a whole PACK: the clear, then field after field from variables
          out.push_back(ins(Op::DSET, kClearRecordField, 0, 0));
          for (std::uint32_t k = 1 + pick(4); k-- > 0;) {
            // Mostly globals, as the compiler's variables are.
            const OperandPick v = pick(3) ? OperandPick{modeByte(kModeSlot, 0), between(0, 9)} : slot();
            out.push_back(ins(Op::LDD, kA, v.mode, v.arg));
            out.push_back(ins(Op::DSET, static_cast<std::uint8_t>(between(0, 13)), kA, 0));
          }
          break;
        }
        if (pick(2)) out.push_back(ins(Op::LDD, kA, s.mode, s.arg));
        const auto field = static_cast<std::uint8_t>(pick(4) == 0 ? kClearRecordField : between(0, 13));
        const OperandPick from = pick(4) == 0 ? t : OperandPick{kA, 0};
        out.push_back(ins(Op::DSET, field, from.mode, from.arg, pick(6) == 0 ? step() : 0));
        break;
      }
      default: {  // anything at all
        out.push_back(Instruction{static_cast<std::uint8_t>(pick(52)), static_cast<std::uint8_t>(rng_()),
                                  static_cast<std::uint8_t>(rng_()), static_cast<std::uint8_t>(pick(8)),
                                  between(-3, 12)});
        break;
      }
    }
  }

  std::vector<Instruction> program() {
    size_ = between(8, 70);
    std::vector<Instruction> out;
    while (static_cast<std::int32_t>(out.size()) < size_) snippet(out);
    out.push_back(ins(Op::NOP, 0, 0, 0));  // the spare final instruction
    size_ = static_cast<std::int32_t>(out.size());
    return out;
  }

  TValue value() {
    switch (pick(6)) {
      case 0: return TValue::string(pick(2) ? "ab" : "");
      case 1: return TValue::string(pick(2) ? " 12 " : "-");
      case 2: return TValue{"7", static_cast<std::uint8_t>(pick(2) ? 7 : 8), 7};  // integer kinds with text
      case 3: return TValue{{}, 2, 1};  // a kind the machine does not know
      default: return TValue::integer(number());
    }
  }

 private:
  std::mt19937 rng_;
  std::int32_t size_ = 0;
};

struct Trial {
  std::vector<Instruction> code;
  std::int32_t globals = 0;
  std::int32_t entry = 0;
  std::vector<TValue> globalValues;
  TValue a, b;
  std::int32_t cp = 0, bp = 0, fp = 0, ix = 0, extraSlots = 0, stackSlots = 0;
  std::uint32_t interval = 1;
  int stopAfterEvents = 1;
  std::vector<std::int32_t> breakpoints;
  std::vector<int> modes;
};

Trial randomTrial(ShapedCode& gen) {
  Trial s;
  s.code = gen.program();
  s.globals = gen.between(0, 10);
  s.entry = gen.between(0, static_cast<std::int32_t>(s.code.size()) - 1);
  for (int g = 0; g < s.globals; ++g) s.globalValues.push_back(gen.value());
  s.a = gen.value();
  s.b = gen.value();
  s.cp = gen.between(-1, 14);
  s.bp = gen.between(-1, 14);
  s.fp = gen.between(-1, 14);
  s.ix = gen.between(-1, 14);
  s.extraSlots = gen.between(0, 4);
  // Sometimes the stack is exactly full, so pushes take the growing path.
  s.stackSlots = gen.pick(3) == 0 ? s.globals + s.extraSlots : 0;
  static constexpr std::uint32_t kIntervals[] = {1, 2, 3, 5, 16, 24};
  s.interval = kIntervals[gen.pick(std::size(kIntervals))];
  s.stopAfterEvents = gen.between(1, 12);
  if (gen.pick(3) == 0) s.breakpoints = {gen.between(1, 6)};
  for (int k = 0; k < 6; ++k) s.modes.push_back(gen.between(0, 2));
  return s;
}

// What the field setters of each machine were given, in order.
std::map<const TMachine*, std::string>& fieldLog() {
  static std::map<const TMachine*, std::string> log;
  return log;
}

// A field setter as the record's are: it converts the value for a number
// field (which can fail) and keeps it where only it writes.
void logField(TMachine& m, std::uint8_t field, const TValue& value) {
  std::string& log = fieldLog()[&m];
  log += std::to_string(field) + "=";
  if (field == kClearRecordField) {
    log += "clear;";
    return;
  }
  TValue v = value;
  if (field == 6 && v.isString() && !v.Text.empty()) throw ScriptError("field 6 takes no text");
  if (field < 7) v.toInt();
  log += v.asText() + ";";
}

// One machine set up from `s`, run through the modes of `s`; the state,
// error text and event calls after each run go to `trace`.
class Side {
 public:
  Side(const Trial& s, bool decoded) {
    m_.useDecodedCode = decoded;
    for (int field = 0; field < 256; ++field) m_.registerFieldSetter(static_cast<std::uint8_t>(field), logField);
    m_.setHost(&host_);
    m_.eventInterval = s.interval;
    m_.eventPeriodMicros = 0;
    // Stop after a few event calls, or once a text has grown long (random
    // code can double a string at every turn of a loop).
    host_.onEvents = [this, stopAfter = s.stopAfterEvents] {
      if (host_.eventCalls >= stopAfter || longestText() > 4096) m_.stop();
    };
    m_.pool = {"", "x", "12", "abc", " 7 ", "-", "%X%\\n"};
    m_.code = s.code;
    m_.globalCount = s.globals;
    m_.entryPoint = s.entry;
    m_.resetRun();
    for (int g = 0; g < s.globals; ++g) m_.stack[static_cast<std::size_t>(g)] = s.globalValues[g];
    if (s.stackSlots > 0) m_.stack.resize(static_cast<std::size_t>(s.stackSlots));
    m_.SP = s.globals + s.extraSlots;
    m_.A = s.a;
    m_.B = s.b;
    m_.CP = s.cp;
    m_.BP = s.bp;
    m_.FP = s.fp;
    m_.IX = s.ix;
    m_.breakpoints = s.breakpoints;
  }

  // Runs in `mode`; the error text, if the run failed.
  std::optional<std::string> run(int mode) {
    try {
      m_.run(mode);
      return std::nullopt;
    } catch (const ScriptError& e) {
      return std::string(e.what());
    }
  }

  TMachine& machine() { return m_; }
  int eventCalls() const { return host_.eventCalls; }
  const std::string& fields() { return fieldLog()[&m_]; }
  ~Side() { fieldLog().erase(&m_); }

 private:
  std::size_t longestText() const {
    std::size_t n = std::max(m_.A.Text.size(), m_.B.Text.size());
    for (const TValue& v : m_.stack) n = std::max(n, v.Text.size());
    return n;
  }

 public:

 private:
  testing::RecordingHost host_;
  TMachine m_;
};

TEST(DecodedCode, AgreesWithTheGeneralInterpreterOnShapedRandomPrograms) {
  ShapedCode gen(20261212);
  std::set<FastOp> seen;
  int appendsLeavingA = 0;  // appends that found A loaded again before any read
  for (int program = 0; program < 2500; ++program) {
    const Trial s = randomTrial(gen);
    Side fast(s, true), general(s, false);
    for (const FastIns& f : decodeCode(fast.machine())) {
      seen.insert(f.op);
      if (f.op == FastOp::AppendInPlace && f.target >= 0) ++appendsLeavingA;
    }
    for (int mode : s.modes) {
      const std::optional<std::string> fastError = fast.run(mode);
      const std::optional<std::string> generalError = general.run(mode);
      ASSERT_EQ(fastError, generalError) << "program " << program << ", mode " << mode;
      ASSERT_TRUE(testing::sameMachineState(fast.machine(), general.machine()))
          << "program " << program << ", mode " << mode;
      ASSERT_EQ(fast.eventCalls(), general.eventCalls()) << "program " << program;
      ASSERT_EQ(fast.fields(), general.fields()) << "program " << program;
      if (fast.machine().finished()) break;
    }
  }
  // Every handler, run and chain was decoded somewhere.
  for (int op = 0; op <= static_cast<int>(FastOp::CombineReturn); ++op) {
    EXPECT_TRUE(seen.count(static_cast<FastOp>(op))) << "handler " << op << " never decoded";
  }
  EXPECT_GT(appendsLeavingA, 20);
}

// The decoded form follows changes to the code between runs.
TEST(DecodedCode, IsRebuiltWhenTheCodeChangesBetweenRuns) {
  TMachine m;
  m.code = {ins(Op::LDD, kA, modeByte(kModeImm, 0), 1), ins(Op::HALT, 0, 0, 0), ins(Op::NOP, 0, 0, 0)};
  m.resetRun();
  m.run(2);
  EXPECT_EQ(m.A.Number, 1);
  m.code[0].arg = 2;
  m.resetRun();
  m.run(2);
  EXPECT_EQ(m.A.Number, 2);
}

}  // namespace
}  // namespace mirabo::script
