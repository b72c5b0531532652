// Operand addressing: the eight modes, pre/post stepping of the moving
// register, write-back, and the bounds of slot addresses.

#include <gtest/gtest.h>

#include "script/runtime/vm/errors.h"
#include "script/runtime/vm/machine.h"
#include "support/assembler.h"

namespace mirabo::script {
namespace {

using testing::loadProgram;

// Slots 0..39 hold 100 + index; BPP = 10, IX = 5, A = 2.
void prepare(TMachine& m, const std::string& program) {
  loadProgram(m, program, 40);
  for (int j = 0; j < 40; ++j) m.slot(j) = TValue::integer(100 + j);
  m.BP = 10;
  m.IX = 5;
  m.A = TValue::integer(2);
  m.B = TValue::integer(0);
}

struct ReadCase {
  const char* operand;
  std::int32_t value;      // what the read gives
  std::int32_t bp, ix, a;  // registers afterwards
};

// Reads go through "ADD B, operand" (B starts at 0), which reads op(B) with
// stepping; for modes 6 and 7 the index register is A.
TEST(Operands, ReadEveryModeWithEveryStep) {
  const ReadCase cases[] = {
      {"@7", 107, 10, 5, 2},
      {"#7", 7, 10, 5, 2},
      {"IX", 5, 10, 5, 2},
      {"+&IX", 6, 10, 6, 2},
      {"-&IX", 4, 10, 4, 2},
      {"&IX+", 5, 10, 6, 2},
      {"&IX-", 5, 10, 4, 2},
      {"BPP[3]", 113, 10, 5, 2},
      {"+&BPP[3]", 114, 11, 5, 2},
      {"-&BPP[3]", 112, 9, 5, 2},
      {"&BPP+[3]", 113, 11, 5, 2},
      {"&BPP-[3]", 113, 9, 5, 2},
      {"BPP[-10]", 100, 10, 5, 2},
      {"&BPP[A]", 112, 10, 5, 2},
      {"&BPP[+&A]", 113, 10, 5, 3},
      {"&BPP[-&A]", 111, 10, 5, 1},
      {"&BPP[&A+]", 112, 10, 5, 3},
      {"&BPP[&A-]", 112, 10, 5, 1},
      {"&BPP[A+3]", 115, 10, 5, 2},
      {"&BPP[+&A+3]", 116, 10, 5, 3},
      {"&BPP[&A-+3]", 115, 10, 5, 1},
      {"&BPP[A-2]", 110, 10, 5, 2},
  };
  for (const auto& c : cases) {
    TMachine m;
    prepare(m, std::string("ADD B, ") + c.operand + "\nNOP");
    m.run(2);
    EXPECT_EQ(m.B.Number, c.value) << c.operand;
    EXPECT_EQ(m.BP, c.bp) << c.operand;
    EXPECT_EQ(m.IX, c.ix) << c.operand;
    EXPECT_EQ(m.A.Number, c.a) << c.operand;
  }
}

TEST(Operands, PoolModesReadStrings) {
  TMachine m;
  prepare(m, "LDD A, 'x%SCRIPT%\\n'\nLDD B, \"x%A%\\ty\"\nNOP");
  m.run(2);
  EXPECT_EQ(m.A.Kind, kKindString);
  EXPECT_EQ(m.A.Text, "x%SCRIPT%\\n");  // mode 2: as stored
  EXPECT_EQ(m.B.Text, "x\ty");           // mode 3: expanded (no names: %A% vanishes)
}

TEST(Operands, PoolIndexOutOfRangeReadsEmpty) {
  TMachine m;
  prepare(m, "LDD A, %99\nLDD B, %%-1\nNOP");
  m.run(2);
  EXPECT_EQ(m.A.Kind, kKindString);
  EXPECT_EQ(m.A.Text, "");
  EXPECT_EQ(m.B.Text, "");
}

struct WriteCase {
  const char* operand;
  int slot;                // the slot INC wrote back to (-1: a register)
  std::int32_t bp, ix;     // registers afterwards
};

// The one-operand group reads and writes back the same place; for modes 6
// and 7 its index register comes from the B byte (here IX).
TEST(Operands, OneOperandWritesBackWhereItRead) {
  const WriteCase cases[] = {
      {"@7", 7, 10, 5},
      {"BPP[3]", 13, 10, 5},
      {"+&BPP[3]", 14, 11, 5},
      {"&BPP-[3]", 13, 9, 5},
      {"&BPP[IX]", 15, 10, 5},
      {"&BPP[+&IX]", 16, 10, 6},
      {"&BPP[&IX+]", 15, 10, 6},
      {"&BPP[-&IX+2]", 16, 10, 4},
      {"&BPP[&IX-+2]", 17, 10, 4},
  };
  for (const auto& c : cases) {
    TMachine m;
    prepare(m, std::string("INC ") + c.operand + "\nNOP");
    m.run(2);
    for (int j = 0; j < 40; ++j) {
      EXPECT_EQ(m.slot(j).Number, 100 + j + (j == c.slot ? 1 : 0)) << c.operand << " slot " << j;
    }
    EXPECT_EQ(m.BP, c.bp) << c.operand;
    EXPECT_EQ(m.IX, c.ix) << c.operand;
  }
}

TEST(Operands, RegisterOperandStepsAndWriteBack) {
  struct Case {
    const char* program;
    std::int32_t ix;
  } cases[] = {
      {"INC IX", 6},      // read, change, write back
      {"INC +&IX", 7},    // stepped to 6 first, then incremented
      {"INC &IX+", 6},    // the old 5 is incremented and written back
      {"NEG -&IX", -4},
      {"STD B, &IX+", 0},  // a store to the register overrides the step
  };
  for (const auto& c : cases) {
    TMachine m;
    prepare(m, std::string(c.program) + "\nNOP");
    m.run(2);
    EXPECT_EQ(m.IX, c.ix) << c.program;
  }
}

TEST(Operands, StoresWithStepping) {
  TMachine m;
  // Push-like and pop-like stores through SPP.
  prepare(m, "LDD A, #7\nSTD A, &SPP+[0]\nLDD A, #8\nSTD A, &SPP+[0]\nSWAP B, -&SPP[0]\nNOP");
  m.run(2);
  EXPECT_EQ(m.SP, 41);
  EXPECT_EQ(m.slot(40).Number, 7);
  EXPECT_EQ(m.B.Number, 8);
  EXPECT_EQ(m.slot(41).Number, 0);  // the old B went where 8 was
}

TEST(Operands, StoreWithoutSlotAddressGoesToRegisterR) {
  TMachine m;
  prepare(m, "LDD IX, #9\nSTD IX, #3\nNOP");
  m.run(2);
  EXPECT_EQ(m.A.Number, 9);  // "#3" names register 0 in its low bits
}

TEST(Operands, ReadsBeyondTheStackGiveTheEmptyValue) {
  TMachine m;
  prepare(m, "LDD A, @3999999\nLDD B, BPP[100000]\nNOP");
  m.run(2);
  EXPECT_EQ(m.A.Kind, kKindInt);
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.B.Number, 0);
  EXPECT_LT(m.stack.size(), 1000u);  // reading does not grow the stack
}

TEST(Operands, WritesGrowTheStackUpToTheCap) {
  TMachine m;
  prepare(m, "LDD A, #1\nSTD A, @5000\nNOP");
  m.run(2);
  EXPECT_EQ(m.slot(5000).Number, 1);
  EXPECT_EQ(m.slot(4999).Number, 0);

  TMachine over;
  prepare(over, "NOP\nSTD A, @4000000\nNOP");
  EXPECT_THROW(over.run(2), ScriptError);
  EXPECT_EQ(over.PC, 2);
}

TEST(Operands, NegativeSlotAddressesAreErrors) {
  for (const char* program : {"LDD A, @-1", "LDD A, BPP[-11]", "STD A, &BPP[A-13]",
                              "LDD SPP, #-3\nPUSH #1", "SAVE CPP, #-100"}) {
    TMachine m;
    prepare(m, std::string(program) + "\nNOP");
    EXPECT_THROW(m.run(2), ScriptError) << program;
  }
}

TEST(Operands, SaveBeyondTheCapIsAnError) {
  TMachine m;
  prepare(m, "SAVE CPP, #4000000\nNOP");
  try {
    m.run(2);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("4000000"), std::string::npos);
  }
  EXPECT_LE(m.stack.capacity(), static_cast<std::size_t>(TMachine::kMaxStackSlots));
}

}  // namespace
}  // namespace mirabo::script
