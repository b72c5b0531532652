#include <gtest/gtest.h>

#include "common/datetime.h"
#include "common/jtext.h"
#include "script/runtime/vm/errors.h"
#include "script/runtime/builtins/run_env.h"
#include "store/data_list.h"
#include "support/assembler.h"

namespace mirabo::script {
namespace {

using testing::loadProgram;

class RecordBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { m.environment.store = &store; }
  void run(std::string_view code, int globals = 4) {
    loadProgram(m, code, globals);
    m.run(2);
  }
  StandardMachine m;
  TDataList store;
};

TEST_F(RecordBuiltins, PackOfATitleOnly) {
  // PACK 7:'Title' compiles to: clear the buffer, set field 7, append.
  run("DSET 15, #0\nLDD A, 'Only a title'\nDSET 7, A\nXBLT PUT\nHALT\n");
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_TRUE(m.A.isInt());
  TDataInfo expected;
  expected.Title = "Only a title";
  EXPECT_EQ(store.Record(0), expected);

  // The clear resets every field a previous record set, from any operand.
  std::string fill = "LDD A, '7'\nSTD A, @0\n";
  for (int field = 0; field <= 12; ++field) fill += "DSET " + std::to_string(field) + ", @0\n";
  run(fill + "HALT\n");
  EXPECT_EQ(m.environment.record.Mark, 7);
  EXPECT_EQ(m.environment.record.Extra, "7");
  run(fill + "DSET 15, #0\nHALT\n");
  EXPECT_EQ(m.environment.record, TDataInfo{});

  // An excluded title is rejected: A is -1.
  store.AddExclude("Only");
  run("DSET 15, #0\nLDD A, 'Only a title'\nDSET 7, A\nXBLT PUT\nHALT\n");
  EXPECT_EQ(m.A.Number, -1);
}

TEST_F(RecordBuiltins, FieldConversions) {
  run("LDD A, '12'\nDSET 1, A\nDGET 1, @0\n"      // string 12 -> integer 12
      "DSET 0, #0\nDGET 0, @1\n"                  // date 0 stays 0
      "LDD A, #42\nDSET 7, A\nDGET 7, @2\n"       // integer into a text field
      "LDD A, 'keep'\nSTD A, @3\nDGET 13, @3\n"   // unknown field: operand unchanged
      "HALT\n");
  EXPECT_TRUE(m.slotValue(0).isInt());
  EXPECT_EQ(m.slotValue(0).Number, 12);
  EXPECT_EQ(m.slotValue(1).Number, 0);
  EXPECT_EQ(m.environment.record.Date, 0.0);
  EXPECT_TRUE(m.slotValue(2).isString());
  EXPECT_EQ(m.slotValue(2).Text, "42");
  EXPECT_EQ(m.slotValue(3).Text, "keep");

  const auto s = static_cast<std::int32_t>(wallSeconds(2006, 1, 5, 9, 7, 0));
  loadProgram(m, "LDD A, #" + std::to_string(s) + "\nDSET 0, A\nDGET 0, @0\nHALT\n", 1);
  m.run(2);
  EXPECT_EQ(m.slotValue(0).Number, s);
  EXPECT_DOUBLE_EQ(m.environment.record.Date, secondsToDateTime(static_cast<std::uint32_t>(s)));
}

TEST_F(RecordBuiltins, TextFieldsTakeAnyText) {
  // Listing sites write "-" or a full-width minus in empty cells; a text
  // field keeps whatever text it is given, spaces and leading zeros too.
  for (const std::string& text : {std::string("-"), sj("－"), std::string(" 12 "),
                                  std::string("007"), std::string("- 3")}) {
    SCOPED_TRACE(text);
    for (int field : {2, 3, 7, 8, 9, 10, 11, 12}) {
      const std::string f = std::to_string(field);
      run("LDD A, '" + text + "'\nDSET " + f + ", A\nDGET " + f + ", @0\nHALT\n");
      EXPECT_EQ(m.slotValue(0).Text, text) << "field " << field;
    }
  }
  // An integer field still converts, and a lone "-" still fails there.
  for (int field : {0, 1, 4, 5, 6}) {
    loadProgram(m, "LDD A, '-'\nDSET " + std::to_string(field) + ", A\nHALT\n");
    EXPECT_THROW(m.run(2), ScriptError) << "field " << field;
  }
  // The fast loop calls the field setter itself: a failing one leaves the
  // machine where the general interpreter leaves it.
  std::vector<std::int32_t> pcs;
  for (bool decoded : {true, false}) {
    m.useDecodedCode = decoded;
    loadProgram(m, "LDD A, 'x'\nLDD A, '-'\nDSET 4, A\nHALT\n");
    EXPECT_THROW(m.run(2), ScriptError);
    pcs.push_back(m.PC);
  }
  EXPECT_EQ(pcs[0], pcs[1]);
}

TEST_F(RecordBuiltins, AHandlerRegisteredOverAFieldRunsWithTheWholeMachine) {
  // The fast loop calls the standard field setters without handing its
  // stack pointer back; a handler put in their place gets the real one.
  m.registerBuiltin(Family::DSET, 7, [](TMachine& vm, const Instruction&) { vm.push(TValue::integer(5)); });
  run("LDD A, 'x'\nDSET 7, A\nDSET 7, A\nHALT\n");
  EXPECT_EQ(m.SP, 4 + 2);  // above the four globals
  EXPECT_EQ(m.environment.record.Title, "");
}

TEST_F(RecordBuiltins, StoreMaintenance) {
  FixedClock clock(static_cast<std::uint32_t>(wallSeconds(2006, 1, 5, 12, 0, 0)));
  setCurrentClock(&clock);
  for (int h : {8, 10, 13}) {
    TDataInfo p;
    p.Channel = h == 13 ? "B" : "A";
    p.Title = "t" + std::to_string(h);
    p.Start = static_cast<std::uint32_t>(wallSeconds(2006, 1, 5, h, 0, 0));
    p.End = p.Start + 3600;
    store.Add(p);
  }
  // LOGREMOVE 1, now: programs that ended are removed.
  run("LDX A, @CLK\nLDD B, A\nLDD A, #1\nXBLT LOGRM\nHALT\n");
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.Record(0).Title, "t13");
  // GET reads a record into the buffer; an index out of range fails.
  run("LDD A, #0\nXBLT GET\nDGET 7, @0\nHALT\n");
  EXPECT_EQ(m.slotValue(0).Text, "t13");
  loadProgram(m, "LDD A, #5\nXBLT GET\nHALT\n");
  EXPECT_THROW(m.run(2), ScriptError);
  // LOGREMOVE 2 deletes a channel.
  run("LDD B, 'B'\nLDD A, #2\nXBLT LOGRM\nHALT\n");
  EXPECT_EQ(store.Count(), 0);
  setCurrentClock(nullptr);
}

}  // namespace
}  // namespace mirabo::script
