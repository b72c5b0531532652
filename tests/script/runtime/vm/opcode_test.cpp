// Opcode effects: the two-operand group, the one-operand group, shifts,
// compares and conditions, loads and stores, and a hand-assembled call.

#include <gtest/gtest.h>

#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/builtins/run_env.h"
#include "support/assembler.h"

namespace mirabo::script {
namespace {

using testing::loadProgram;

// Runs `program` with A and B preset; globals 0..3 exist.
struct Machine : TMachine {
  Machine() = default;
  // Loads with four globals, presets A and B after loading, and runs in mode 2.
  void exec(const std::string& program, TValue a = {}, TValue b = {}) {
    loadProgram(*this, program, 4);
    A = std::move(a);
    B = std::move(b);
    run(2);
  }
};

// Shorthands for the integer and string values in the case tables.
TValue I(std::int32_t n) { return TValue::integer(n); }
TValue S(std::string s) { return TValue::string(std::move(s)); }

struct TwoOpCase {
  const char* op;
  TValue a, b;
  TValue result;  // kind and number, or kind and text
  std::uint16_t ccr;
};

TEST(TwoOperandGroup, IntegerAndStringOperands) {
  // From the table: with a string operand, ADD joins the texts and SUB drops every occurrence of
  // the right text ignoring case ("aXbxc" - "x" = "abc"), while MUL, DIV, MAX and AND give A's own
  // text as a string; DIV and MOD by 0 keep A, -7/2 truncates to -3, and INT32_MAX + 1 wraps.
  const TwoOpCase cases[] = {
      {"ADD", I(1), I(2), I(3), 0},
      {"ADD", I(1), S("2"), S("12"), 0},
      {"ADD", S("ab"), I(-3), S("ab-3"), 0},
      {"ADD", S(""), S(""), S(""), kFlagZ},
      {"ADD", I(-5), I(5), I(0), kFlagZ},
      {"ADD", I(INT32_MAX), I(1), I(INT32_MIN), 0},
      {"SUB", I(3), I(5), I(-2), kFlagL},
      {"SUB", I(5), I(5), I(0), kFlagZ},
      {"SUB", I(7), I(2), I(5), 0},
      {"SUB", S("aXbxc"), S("x"), S("abc"), 0},
      {"SUB", S("xXx"), S("x"), S(""), kFlagZ},
      {"SUB", S("abc"), S(""), S("abc"), 0},
      {"SUB", I(1212), S("2"), S("11"), 0},
      {"MUL", I(6), I(-7), I(-42), 0},
      {"MUL", S("6"), I(7), S("6"), 0},
      {"DIV", I(-7), I(2), I(-3), 0},
      {"DIV", I(7), I(0), I(7), 0},
      {"DIV", I(INT32_MIN), I(-1), I(INT32_MIN), 0},
      {"DIV", I(7), S("2"), S("7"), 0},
      {"MOD", I(-7), I(2), I(-1), 0},
      {"MOD", I(7), I(0), I(7), 0},
      {"MOD", I(INT32_MIN), I(-1), I(0), kFlagZ},
      {"MAX", I(3), I(9), I(9), 0},
      {"MAX", I(9), I(3), I(9), 0},
      {"MIN", I(3), I(9), I(3), 0},
      {"MIN", I(9), I(-3), I(-3), 0},
      {"MAX", S("a"), I(3), S("a"), 0},
      {"AND", I(12), I(10), I(8), 0},
      {"OR", I(12), I(10), I(14), 0},
      {"XOR", I(12), I(12), I(0), kFlagZ},
      {"AND", I(12), S("10"), S("12"), 0},
  };
  for (const auto& c : cases) {
    Machine m;
    // A fresh machine for each case, so flags and registers never carry over.
    m.exec(std::string(c.op) + " A, B\nNOP", c.a, c.b);
    const std::string what = std::string(c.op) + " " + c.a.asText() + "," + c.b.asText();
    EXPECT_EQ(m.A.Kind, c.result.Kind) << what;
    if (c.result.isString()) {
      EXPECT_EQ(m.A.Text, c.result.Text) << what;
    } else {
      EXPECT_EQ(m.A.Number, c.result.Number) << what;
    }
    EXPECT_EQ(m.CCR, c.ccr) << what;
    EXPECT_EQ(m.B.Kind, c.b.Kind) << "b is not converted: " << what;
  }
}

// The result goes to the register in the first operand: IX is 40 + 2 = 42, and SP is 4 minus slot
// 1 (3), which is 1.
TEST(TwoOperandGroup, ResultGoesToTheRegisterNamedByTheAByte) {
  Machine m;
  m.exec("LDD IX, #40\nADD IX, #2\nLDD A, #3\nSTD A, @1\nSUB SPP, @1\nNOP");
  EXPECT_EQ(m.IX, 42);
  EXPECT_EQ(m.SP, 1);
}

// Differing strings report greater in either order and compare case-sensitively, while 12 and "12"
// are equal.
TEST(Compare, FlagsAndConditions) {
  struct Case {
    TValue a, b;
    bool eq, ne, gt, ge, lt, le;
  } cases[] = {
      {I(1), I(2), false, true, false, false, true, true},
      {I(2), I(2), true, false, false, true, false, true},
      {I(3), I(2), false, true, true, true, false, false},
      {S("abc"), S("abd"), false, true, true, true, false, false},
      {S("abd"), S("abc"), false, true, true, true, false, false},
      {S("abc"), S("abc"), true, false, false, true, false, true},
      {S("abc"), S("ABC"), false, true, true, true, false, false},
      {I(12), S("12"), true, false, false, true, false, true},
  };
  const char* conds[] = {"EQ", "NE", "GT", "GE", "LT", "LE"};
  for (const auto& c : cases) {
    const bool expected[] = {c.eq, c.ne, c.gt, c.ge, c.lt, c.le};
    for (int k = 0; k < 6; ++k) {
      Machine m;
      // LDZ writes 1 into IX when the condition holds and 0 otherwise.
      m.exec(std::string("CMP A, B\nLDZ ") + conds[k] + ", IX\nNOP", c.a, c.b);
      EXPECT_EQ(m.IX, expected[k] ? 1 : 0) << c.a.asText() << " " << conds[k] << " " << c.b.asText();
      EXPECT_EQ(m.A.Kind, c.a.Kind) << "CMP stores nothing";
    }
  }
}

// TST against #-1 sets Z for the integer 0 and for the empty string, but not for the text "0".
TEST(Compare, TstLooksAtTheValueOfA) {
  struct Case {
    TValue a;
    std::uint16_t ccr;
  } cases[] = {{I(0), kFlagZ}, {I(5), 0}, {S(""), kFlagZ}, {S("0"), 0}};
  for (const auto& c : cases) {
    Machine m;
    m.exec("TST A, #-1\nNOP", c.a);
    EXPECT_EQ(m.CCR, c.ccr) << c.a.asText();
  }
}

// FRZ holds when LNK is 0 and FRP holds when it is not; LDZ stores an integer either way.
TEST(Conditions, FrpAndFrzTestLnk) {
  for (int lnk : {0, 7}) {
    Machine m;
    m.LNK = lnk;
    loadProgram(m, "LDZ FRZ, A\nLDZ FRP, B\nNOP");
    m.run(2);
    EXPECT_EQ(m.A.Number, lnk == 0 ? 1 : 0);
    EXPECT_EQ(m.B.Number, lnk == 0 ? 0 : 1);
    EXPECT_EQ(m.A.Kind, kKindInt);
  }
}

TEST(Conditions, UnknownConditionNeverHolds) {
  Machine m;
  // LDZ with condition 8 stores 0 and JCC with condition 9 falls through, so B gets 1.
  m.exec("CLRF A\nLDZ 8, A\nJCC 9, out\nLDD B, #1\nout: NOP\nNOP");
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.B.Number, 1);
}

// From the table: INC and DEC leave the preset CCR untouched (DEC down to 0 sets no Z), while CLR,
// NEG, NOT and ABS replace it; text is converted first ("abc" counts as 0, " 41 " as 41), and INC
// of INT32_MAX wraps.
TEST(OneOperandGroup, EffectsAndFlags) {
  struct Case {
    const char* op;
    TValue x;
    std::int32_t result;
    std::uint16_t ccr;  // CCR was preset to 0xF0
  } cases[] = {
      {"CLR", I(5), 0, kFlagZ},       {"INC", I(5), 6, 0xF0},       {"DEC", I(1), 0, 0xF0},
      {"INC", S("abc"), 1, 0xF0},     {"INC", S(" 41 "), 42, 0xF0}, {"NEG", I(5), -5, 0},
      {"NEG", I(0), 0, kFlagZ},       {"NOT", I(0), -1, 0},         {"NOT", I(-1), 0, kFlagZ},
      {"ABS", I(-9), 9, 0},           {"ABS", I(INT32_MIN), INT32_MIN, 0},
      {"INC", I(INT32_MAX), INT32_MIN, 0xF0},
  };
  for (const auto& c : cases) {
    Machine m;
    loadProgram(m, std::string(c.op) + " @1\nNOP", 4);
    m.slot(1) = c.x;
    m.CCR = 0xF0;
    m.run(2);
    EXPECT_EQ(m.slot(1).Kind, kKindInt) << c.op << " " << c.x.asText();
    EXPECT_EQ(m.slot(1).Number, c.result) << c.op << " " << c.x.asText();
    EXPECT_EQ(m.CCR, c.ccr) << c.op << " " << c.x.asText();
  }
}

TEST(OneOperandGroup, WithoutASlotAddressTheTargetIsRegisterR) {
  Machine m;
  m.exec("LDD IX, #4\nINC #9\nLDD B, #-3\nNEG IX\nABS B\nNOP");
  // "INC #9" has no slot address: it increments register A (R = 0).
  EXPECT_EQ(m.A.Number, 1);
  EXPECT_EQ(m.IX, -4);
  EXPECT_EQ(m.B.Number, 3);
}

TEST(OneOperandGroup, ConversionErrorEndsTheInstruction) {
  Machine m;
  loadProgram(m, "NOP\nINC @1\nNOP", 4);
  m.slot(1) = S("-");
  // The text "-" fails to convert, so INC throws.
  EXPECT_THROW(m.run(2), ScriptError);
  EXPECT_EQ(m.PC, 2);  // already past the failing instruction
  EXPECT_EQ(m.state(), rsRun);
}

TEST(Shift, CountFromTheAByteOrFromAnOperand) {
  Machine m;
  // SHL #4 shifts slot 1 from 3 to 48; SHR #1 shifts the bits of -2 as unsigned, giving
  // 0x7FFFFFFF; SHL IX takes its count from IX and converts the text "5" before shifting.
  loadProgram(m, "SHL #4, @1\nSHR #1, @2\nLDD IX, #33\nSHL IX, @3\nSHR #2, #0\nNOP", 4);
  m.slot(1) = I(3);
  m.slot(2) = I(-2);
  m.slot(3) = S("5");
  m.A = I(16);
  m.run(2);
  EXPECT_EQ(m.slot(1).Number, 48);
  EXPECT_EQ(m.slot(2).Number, 0x7FFFFFFF);  // zero fill
  EXPECT_EQ(m.slot(3).Number, 10);          // count 33 and 31 = 1
  // "#0" has no slot address: the target is reg(A), register 2 = IX.
  EXPECT_EQ(m.IX, 33 >> 2);
}

TEST(Shift, ZeroResultSetsZ) {
  Machine m;
  // 1 << 31 is still nonzero, but one more left shift gives 0 and sets Z.
  m.exec("LDD A, #1\nSTD A, @1\nSHL #31, @1\nSHL #1, @1\nNOP");
  EXPECT_EQ(m.slot(1).Number, 0);
  EXPECT_EQ(m.CCR, kFlagZ);
}

TEST(Loads, LddSetsZAndLdzLeavesCcr) {
  Machine m;
  // Loading the empty string sets Z; LDZ EQ reads Z into B as 1 and leaves CCR as it was.
  m.exec("LDD A, ''\nLDZ EQ, B\nNOP");
  EXPECT_EQ(m.A.Kind, kKindString);
  EXPECT_EQ(m.CCR, kFlagZ);
  EXPECT_EQ(m.B.Number, 1);
}

TEST(Loads, RegisterReadAndWriteRules) {
  Machine m;
  // SMR keeps only the low 16 bits: 70000 & 0xFFFF = 4464.
  m.exec("LDD URL, 'http://x/'\nLDD A, URL\nLDD IX, 'abc'\nLDD SMR, #70000\nLDD REF, #5\nNOP");
  EXPECT_EQ(m.A.Kind, kKindString);
  EXPECT_EQ(m.A.Text, "http://x/");
  EXPECT_EQ(m.IX, 0);              // a string's number, no conversion
  EXPECT_EQ(m.SMR, 70000 & 0xFFFF);
  EXPECT_EQ(m.REF, "");            // an integer's text, no conversion
}

TEST(Loads, LdxSystemValues) {
  Machine m;
  RunEnv env;
  installBuiltins(m, env);
  // The folders are filled after installBuiltins and still show up, so LDX reads the environment
  // when it runs.
  env.appFolder = "app\\";
  env.dataFolder = "data\\";
  env.libFolder = "lib\\";
  m.URL = "u";
  loadProgram(m, "LDX A, @APP\nSTD A, @0\nLDX A, @DAT\nSTD A, @1\nLDX A, @LIB\nSTD A, @2\n"
                 "LDX A, @URL\nSTD A, @3\nLDX B, @LOG\nNOP", 4);
  m.run(2);
  EXPECT_EQ(m.slot(0).Text, "app\\");
  EXPECT_EQ(m.slot(1).Text, "data\\");
  EXPECT_EQ(m.slot(2).Text, "lib\\");
  EXPECT_EQ(m.slot(3).Text, "u");
  // The last LDX, of @LOG, leaves an integer in B and sets Z.
  EXPECT_EQ(m.B.Kind, kKindInt);
  EXPECT_EQ(m.CCR, kFlagZ);
}

TEST(Loads, LeaGivesTheSlotAddress) {
  Machine m;
  m.CP = 10;
  loadProgram(m, "LEA IX, CPP[3]\nLEA B, #5\nNOP", 4);
  // CP is set again after loading, so the run sees 10 and LEA gives 10 + 3 = 13.
  m.CP = 10;
  m.B = I(77);
  m.run(2);
  EXPECT_EQ(m.IX, 13);
  EXPECT_EQ(m.B.Number, 77);  // no slot address: unchanged
}

TEST(Stores, StdAndSwap) {
  Machine m;
  // SWAP exchanges A (5) with slot 2 ("x"), and the second SWAP trades B's 1 for IX's 0.
  m.exec("LDD A, 'x'\nSTD A, @2\nLDD A, #5\nSWAP A, @2\nSTD A, @3\nLDD B, #1\nSWAP B, IX\nNOP");
  EXPECT_EQ(m.slot(2).Number, 5);
  EXPECT_EQ(m.slot(3).Text, "x");
  EXPECT_EQ(m.B.Number, 0);
  EXPECT_EQ(m.IX, 1);
}

TEST(Flags, SetfAndClrf) {
  Machine m;
  m.exec("LDD A, #0x12345\nSETF A\nLDD B, #0\nNOP");
  EXPECT_EQ(m.CCR, kFlagZ);  // LDD B, #0 set Z afterwards
  Machine n;
  // SETF keeps the low 16 bits of A, so 0x12345 becomes 0x2345.
  n.exec("LDD A, #0x12345\nSETF A\nNOP");
  EXPECT_EQ(n.CCR, 0x2345);
  Machine k;
  // CLRF clears every flag that SETF set.
  k.exec("LDD A, #3\nSETF A\nCLRF A\nNOP");
  EXPECT_EQ(k.CCR, 0);
}

TEST(Stack, PushPopAndEmptyPop) {
  Machine m;
  // The pushes lift SP from 4 to 6 and the pops return values in reverse order; the third pop
  // reads global slot 3, which holds 0.
  m.exec("PUSH #1\nPUSH 'two'\nPOP A\nPOP B\nPOP IX\nNOP");
  EXPECT_EQ(m.A.Text, "two");
  EXPECT_EQ(m.B.Number, 1);
  EXPECT_EQ(m.IX, 0);
  EXPECT_EQ(m.SP, 3);  // the third pop took global slot 3
}

TEST(Stack, PopFromAnEmptyStackGivesEmptyAndSpZero) {
  Machine m;
  // With no globals SP starts at 0, so the pop finds nothing.
  loadProgram(m, "POP A\nNOP", 0);
  m.A = I(9);
  m.run(2);
  EXPECT_EQ(m.SP, 0);
  EXPECT_EQ(m.A.Number, 0);
}

// sum(a, b): the compiler's frame layout (saved BP, saved CP, arguments,
// count, return index, callee's saved CP, result [CP+0], locals).
TEST(Calls, SubroutineWithArguments) {
  // LDD BPP, CPP points BP at the pushed arguments, so sum reads 30 and 12 at BPP[0] and BPP[1]
  // and returns 42 in A, which the caller stores in global 0.
  Machine m;
  loadProgram(m, R"(
        PUSH BPP
        SAVE CPP, #0
        PUSH #30
        PUSH #12
        PUSH #2
        LDD BPP, CPP
        CALL sum
        REST CPP
        POP BPP
        STD A, @0
        HALT
  sum:  SAVE CPP, #2
        LDD A, BPP[0]
        ADD A, BPP[1]
        STD A, CPP[0]
        LDD A, CPP[-3]
        STD A, CPP[1]
        LDD A, CPP[0]
        REST CPP
        RET
  )", 1);
  m.run(2);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_TRUE(m.haltedByHalt());
  EXPECT_EQ(m.slot(0).Number, 42);
  EXPECT_EQ(m.SP, 1);  // arguments and frames are gone
  EXPECT_EQ(m.CP, 0);
  EXPECT_EQ(m.BP, 0);
}

TEST(Calls, SaveGivesFreshEmptyLocals) {
  Machine m;
  // The saved CP takes slot 0, CP becomes 1, and three locals raise SP to 4; CPP[0] then reads the
  // integer 0, not the popped text.
  loadProgram(m, "PUSH 'junk'\nPOP A\nSAVE CPP, #3\nLDD A, CPP[0]\nNOP", 0);
  m.run(2);
  EXPECT_EQ(m.A.Kind, kKindInt);
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.SP, 4);
  EXPECT_EQ(m.CP, 1);
}

TEST(Calls, RecursionDepthIsBoundedByTheStackCap) {
  Machine m;
  // f pushes and calls itself with no end, so the stack grows until the cap stops the run with a
  // ScriptError.
  loadProgram(m, "NOP\nf: PUSH #1\nCALL f\nNOP");
  try {
    m.run(2);
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("4000000"), std::string::npos);
  }
  EXPECT_LE(m.stack.size(), static_cast<std::size_t>(TMachine::kMaxStackSlots));
}

}  // namespace
}  // namespace mirabo::script
