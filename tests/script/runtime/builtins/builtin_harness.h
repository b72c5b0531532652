#pragma once
// Running one built-in instruction on a machine with the standard families:
// FSTR/XBLT/WIN with preset registers, or a generic BLT call with pushed
// arguments (first to last, then the count).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/runtime/builtins/run_env.h"
#include "support/assembler.h"
#include "support/recording_host.h"

namespace mirabo::script::harness {

inline TValue I(std::int32_t n) { return TValue::integer(n); }
inline TValue S(std::string s) { return TValue::string(std::move(s)); }

struct Registers {
  Registers(TValue a_ = {}, TValue b_ = {}, std::int32_t ix_ = 0)
      : a(std::move(a_)), b(std::move(b_)), ix(ix_) {}
  TValue a, b;
  std::int32_t ix;
};

class BuiltinMachine : public StandardMachine {
 public:
  static constexpr int kGlobals = 8;

  BuiltinMachine() { setHost(&host); }

  // Runs `program` with the registers preset.
  void exec(const std::string& program, Registers r = {}) {
    testing::loadProgram(*this, program, kGlobals);
    A = std::move(r.a);
    B = std::move(r.b);
    IX = r.ix;
    run(2);
  }

  // BLT `number` with `args` pushed; the handler must leave them in place.
  const TValue& call(int number, const std::vector<TValue>& args) {
    testing::loadProgram(*this, "BLT " + std::to_string(number), kGlobals);
    for (const TValue& v : args) push(v);
    push(TValue::integer(static_cast<std::int32_t>(args.size())));
    const std::int32_t sp = SP;
    run(2);
    EXPECT_EQ(SP, sp) << "BLT " << number << " moved the stack";
    return A;
  }

  testing::RecordingHost host;
};

}  // namespace mirabo::script::harness
