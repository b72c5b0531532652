// Run modes, run states, HALT, BRK, the final instruction, self-jumps, the
// event cadence, Stop and built-in dispatch.

#include <gtest/gtest.h>

#include "script/runtime/vm/machine.h"
#include "support/assembler.h"
#include "support/recording_host.h"

namespace mirabo::script {
namespace {

using testing::loadProgram;

// Running "NOP" to the end leaves PC at 1, on the final instruction rather than past it, and
// haltedByHalt stays false because no HALT was involved.
TEST(RunModes, NopThenFinalInstructionEndsAfterOneInstruction) {
  TMachine m;
  loadProgram(m, "NOP");
  m.run(2);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_EQ(m.PC, 1);  // on the final instruction, which never runs
  EXPECT_FALSE(m.haltedByHalt());
}

TEST(RunModes, FinalInstructionIsNeverExecuted) {
  TMachine m;
  loadProgram(m, "LDD A, #1");
  // Overwriting code.back() with LDD A, #99 means A can only end as 1 if that final instruction is
  // skipped while the loaded LDD A, #1 still runs.
  m.code.back() = Instruction{static_cast<std::uint8_t>(Op::LDD), modeByte(kModeReg, kRegA),
                              modeByte(kModeImm, 0), 0, 99};
  m.run(2);
  EXPECT_EQ(m.A.Number, 1);
}

// run(1) executes exactly one instruction and leaves the state at rsSingle, so the next run(1)
// continues from PC 1 and A becomes 2.
TEST(RunModes, SingleModeExecutesExactlyOneInstruction) {
  TMachine m;
  loadProgram(m, "INC A\nINC A\nINC A");
  m.A = TValue::integer(0);
  m.run(1);
  EXPECT_EQ(m.state(), rsSingle);
  EXPECT_EQ(m.A.Number, 1);
  EXPECT_EQ(m.PC, 1);
  m.run(1);
  EXPECT_EQ(m.A.Number, 2);
}

TEST(RunModes, StepModeStopsRightAfterBrkWithItsLine) {
  TMachine m;
  loadProgram(m, "INC A\nBRK #7\nINC A\nBRK #9\nINC A");
  m.A = TValue::integer(0);
  m.run(0);
  EXPECT_EQ(m.state(), rsStep);
  EXPECT_EQ(m.sourceLine(), 7);
  EXPECT_EQ(m.A.Number, 1);
  EXPECT_EQ(m.PC, 2);
  m.run(0);
  EXPECT_EQ(m.sourceLine(), 9);
  EXPECT_EQ(m.A.Number, 2);
  m.run(0);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_EQ(m.A.Number, 3);
}

// With no breakpoints, mode 2 does not pause at BRK, yet each BRK still records its line, so the
// last one seen (4) remains.
TEST(RunModes, RunModeRecordsBrkLinesWithoutPausing) {
  TMachine m;
  loadProgram(m, "BRK #3\nBRK #4\nNOP");
  m.run(2);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_EQ(m.sourceLine(), 4);
}

// A jump to its own address returns from run with the state still rsRun and PC on the JMP, so the
// caller can call run again.
TEST(RunModes, JumpToItselfPausesWithStateUnchanged) {
  TMachine m;
  loadProgram(m, "NOP\nself: JMP self\nNOP");
  m.run(2);
  EXPECT_EQ(m.state(), rsRun);
  EXPECT_EQ(m.PC, 1);
}

// HALT ends the run with PC left on the HALT itself (1), so the following INC A never runs and A
// stays 0.
TEST(RunModes, HaltEndsOnTheHaltWithFlag) {
  TMachine m;
  loadProgram(m, "NOP\nHALT\nINC A");
  m.A = TValue::integer(0);
  m.run(2);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_TRUE(m.haltedByHalt());
  EXPECT_EQ(m.PC, 1);
  EXPECT_EQ(m.A.Number, 0);
}

// Jumping to 1000 or -5, or a RET that pops 77, lands outside the code; each case ends the run
// instead of throwing.
TEST(RunModes, OutOfRangeJumpsEndTheRun) {
  for (const char* program : {"JMP 1000\nNOP", "JMP -5\nNOP", "PUSH #77\nRET\nNOP"}) {
    TMachine m;
    loadProgram(m, program);
    m.run(2);
    EXPECT_EQ(m.state(), rsEnded) << program;
  }
}

TEST(RunModes, BreakpointsPauseAModeTwoRunOnlyAtTheirLines) {
  TMachine m;
  loadProgram(m, "BRK #1\nINC A\nBRK #2\nINC A\nBRK #3\nINC A");
  m.A = TValue::integer(0);
  m.breakpoints = {3};
  m.run(2);
  EXPECT_EQ(m.state(), rsStep);
  EXPECT_EQ(m.sourceLine(), 3);
  EXPECT_EQ(m.A.Number, 2);
  m.run(2);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_EQ(m.A.Number, 3);
}

// With eventInterval 64 the hook fires every 64 instructions. The loop is two instructions, so
// three calls mean 192 instructions and 96 INCs before stop() gives rsStopped.
TEST(Events, StopFromTheEventHookEndsALongRun) {
  TMachine m;
  testing::RecordingHost host;
  m.setHost(&host);
  m.eventInterval = 64;
  m.eventPeriodMicros = 0;
  host.onEvents = [&] {
    if (host.eventCalls == 3) m.stop();
  };
  loadProgram(m, "loop: INC A\nJMP loop\nNOP");
  m.A = TValue::integer(0);
  m.run(2);
  EXPECT_EQ(m.state(), rsStopped);
  EXPECT_EQ(host.eventCalls, 3);
  EXPECT_EQ(m.A.Number, 3 * 64 / 2);  // two instructions per round
}

TEST(Events, StopReachesARunThatStepsFromBrkToBrk) {
  TMachine m;
  testing::RecordingHost host;
  m.setHost(&host);
  m.eventInterval = 100;
  m.eventPeriodMicros = 0;
  host.onEvents = [&] { m.stop(); };
  loadProgram(m, "loop: BRK #1\nJMP loop\nNOP");
  m.breakpoints = {2};  // never reached
  m.run(2);
  EXPECT_EQ(m.state(), rsStopped);
  EXPECT_EQ(host.eventCalls, 1);
}

// stop() works even outside a run: it calls each stop hook once and marks the machine as both
// stopped and finished.
TEST(Events, StopHooksRunOnStop) {
  TMachine m;
  int aborted = 0;
  m.stopHooks.push_back([&](TMachine&) { ++aborted; });
  m.stop();
  EXPECT_EQ(aborted, 1);
  EXPECT_TRUE(m.stopped());
  EXPECT_TRUE(m.finished());
}

void setA42(TMachine& m, const Instruction&) { m.A = TValue::integer(42); }
void setAEmpty(TMachine& m, const Instruction&) { m.A = TValue::string(""); }

// CCR starts at 0xFF, so ending exactly at kFlagZ shows the flags were rewritten. After HTTP 0
// empties A, only Z is set.
TEST(Builtins, RegisteredHandlerRunsAndSetsZOfA) {
  TMachine m;
  m.registerBuiltin(Family::XBLT, 5, setA42);
  m.registerBuiltin(Family::HTTP, 0, setAEmpty);
  loadProgram(m, "XBLT 5\nSETF A\nLDD B, CCR\nHTTP 0\nNOP");
  m.CCR = 0xFF;
  m.run(2);
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.CCR, kFlagZ);
}

// Numbers with no registered handler fall through in every family: A keeps 5 and SP stays 0, so
// nothing was pushed.
TEST(Builtins, UnregisteredNumbersDoNothing) {
  TMachine m;
  loadProgram(m, "LDD A, #5\nBLT 200\nXBLT 99\nFSTR 250, @0\nLIST 77\nWIN 9\nHTTP 40\nDGET 99, @0\nNOP");
  m.run(2);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_EQ(m.A.Number, 5);
  EXPECT_EQ(m.SP, 0);
}

}  // namespace
}  // namespace mirabo::script
