// Random instructions (random bytes in every field) on fresh machines: no
// crash, no undefined behaviour (under the sanitizers), bounded memory,
// and only the machine's own run-time errors.

#include <gtest/gtest.h>

#include <random>

#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/machine.h"
#include "support/recording_host.h"

namespace mirabo::script {
namespace {

// A handler that reads and writes back its operand through the public API,
// as family code does.
void touchOperand(TMachine& m, const Instruction& ins) {
  const Operand o = m.operandB(ins);
  TValue v = m.get(o);
  v.toStr();
  m.put(o, v);
  m.A = m.readOperandB(ins);
}

class RandomCode {
 public:
  explicit RandomCode(std::uint32_t seed) : rng_(seed) {}

  std::int32_t argument() {
    switch (pick(4)) {
      case 0: return static_cast<std::int32_t>(pick(70)) - 8;        // slots, pool, code
      case 1: return static_cast<std::int32_t>(rng_());              // anything
      case 2: return static_cast<std::int32_t>(pick(3)) - 1;
      default: return static_cast<std::int32_t>(pick(5000));
    }
  }

  Instruction instruction() {
    Instruction ins;
    ins.op = static_cast<std::uint8_t>(pick(56));  // a few codes beyond 51
    ins.a = static_cast<std::uint8_t>(rng_());
    ins.b = static_cast<std::uint8_t>(rng_());
    ins.step = static_cast<std::uint8_t>(rng_());
    ins.arg = argument();
    return ins;
  }

  void fill(TMachine& m) {
    m.resetCode();
    m.pool = {"", "-", "12", "abc", "%X%\\n", "\x95\x5C", " 7 ", "99999999999999999999"};
    const std::size_t n = 2 + pick(48);
    for (std::size_t i = 0; i < n; ++i) m.code.push_back(instruction());
    m.globalCount = static_cast<std::int32_t>(pick(12));
    m.entryPoint = static_cast<std::int32_t>(pick(static_cast<std::uint32_t>(n)));
    m.resetRun();
  }

  std::uint32_t pick(std::uint32_t n) { return rng_() % n; }

 private:
  std::mt19937 rng_;
};

// One machine, `cap` single steps (restarting at a random entry whenever
// the run finishes or fails), with a free run and a step-mode run in
// between. Returns the single steps taken and counts the errors.
std::uint64_t exercise(TMachine& m, RandomCode& gen, testing::RecordingHost& host,
                       std::uint64_t& errors) {
  constexpr int kCap = 200;
  std::uint64_t steps = 0;
  for (int s = 0; s < kCap; ++s) {
    try {
      if (m.finished()) {
        m.entryPoint = static_cast<std::int32_t>(gen.pick(static_cast<std::uint32_t>(m.code.size())));
        m.resetRun();
      }
      if (s == kCap / 2) {
        host.eventCalls = 0;
        host.onEvents = [&] {
          if (host.eventCalls >= 8) m.stop();
        };
        m.run(2);  // stopped from the event hook at the latest
      } else if (s % 50 == 25) {
        m.run(0);
      } else {
        m.run(1);
        ++steps;
      }
    } catch (const ScriptError&) {
      ++errors;  // conversion errors, stack overflow, negative slots
      m.setState(rsEnded);
    }
  }
  return steps;
}

TEST(RandomCode, RunsWithoutCrashOrUnboundedMemory) {
  RandomCode gen(20240611);
  testing::RecordingHost host;
  std::uint64_t steps = 0, errors = 0;
  for (int program = 0; program < 1600; ++program) {
    TMachine m;
    m.setHost(&host);
    m.eventInterval = 16;
    m.eventPeriodMicros = 0;
    m.registerBuiltin(Family::FSTR, 3, touchOperand);
    m.registerBuiltin(Family::DSET, 1, touchOperand);
    gen.fill(m);
    steps += exercise(m, gen, host, errors);
    ASSERT_LE(m.stack.capacity(), static_cast<std::size_t>(TMachine::kMaxStackSlots));
  }
  EXPECT_GT(steps, 250'000u);
  EXPECT_GT(errors, 0u);
}

}  // namespace
}  // namespace mirabo::script
