// Built-ins that talk to the host: message boxes and EXITMESSAGE, the
// input dialog, window states, the clipboard, SLEEP and PRINT.

#include <gtest/gtest.h>

#include "builtin_harness.h"
#include "common/jtext.h"

namespace mirabo::script {
namespace {

using harness::BuiltinMachine;
using harness::I;
using harness::S;

TEST(DialogBuiltins, MessageShowsATextOrANumberAndGoesOn) {
  BuiltinMachine m;
  m.exec("WIN MSG\nLDD A, #7\nWIN MSG", {S(sj("こんにちは"))});
  ASSERT_EQ(m.host.messages.size(), 2u);
  EXPECT_EQ(m.host.messages[0].text, sj("こんにちは"));
  EXPECT_EQ(m.host.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(m.host.messages[1].text, "7");
  EXPECT_EQ(m.state(), rsEnded);
}

TEST(DialogBuiltins, ExitMessageEndsTheRunThroughThePrologue) {
  // Index 0 holds the prologue of the first module: BRK 0, NOP, HALT.
  const char* program =
      "BRK #0\nNOP\nHALT\n"
      "main: BRK #5\nWIN MSG, #1\nLDD A, 'not reached'";
  BuiltinMachine m;
  testing::loadProgram(m, program, BuiltinMachine::kGlobals);
  m.PC = 3;
  m.A = S("bye");
  m.run(2);
  EXPECT_EQ(m.state(), rsEnded);
  EXPECT_TRUE(m.haltedByHalt());
  EXPECT_EQ(m.A.Text, "bye");
  ASSERT_EQ(m.host.messages.size(), 1u);

  // In step mode the run first pauses on the prologue's BRK.
  BuiltinMachine s;
  testing::loadProgram(s, program, BuiltinMachine::kGlobals);
  s.PC = 3;
  s.run(0);  // pauses after BRK #5
  s.run(0);
  EXPECT_EQ(s.state(), rsStep);
  EXPECT_EQ(s.sourceLine(), 0);
  s.run(0);
  EXPECT_TRUE(s.haltedByHalt());
}

TEST(DialogBuiltins, InputStoresTheAnswerOnOkAndKeepsTheVariableOnCancel) {
  BuiltinMachine m;
  m.host.inputAnswers = {std::string(sj("新しい")), std::nullopt};
  testing::loadProgram(m, "WIN INP, @1\nSTD A, @2\nWIN INP, @1", BuiltinMachine::kGlobals);
  m.slot(1) = I(42);
  m.A = S("prompt");
  m.B = S("caption");
  m.run(2);
  ASSERT_EQ(m.host.inputs.size(), 2u);
  EXPECT_EQ(m.host.inputs[0].caption, "caption");
  EXPECT_EQ(m.host.inputs[0].prompt, "prompt");
  EXPECT_EQ(m.host.inputs[0].initial, "42");  // the variable as text
  EXPECT_EQ(m.slotValue(2).Number, 1);        // OK
  EXPECT_EQ(m.host.inputs[1].prompt, "1");     // A held the first answer's 1
  EXPECT_EQ(m.slotValue(1).Text, sj("新しい"));
  EXPECT_TRUE(m.slotValue(1).isString());
  EXPECT_EQ(m.A.Number, 0);  // Cancel
  EXPECT_EQ(m.CCR, kFlagZ);
}

TEST(DialogBuiltins, InputHoldsAtMost255BytesAndNeverSplitsACharacter) {
  BuiltinMachine m;
  const std::string answer = "x" + [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += sj("あ");
    return s;
  }();
  m.host.inputAnswers = {answer};
  m.exec("WIN INP, @1");
  EXPECT_EQ(m.slotValue(1).Text.size(), 255u);  // "x" and 127 characters
  EXPECT_EQ(m.slotValue(1).Text, answer.substr(0, 255));
}

TEST(DialogBuiltins, ShowWindowStates) {
  BuiltinMachine m;
  for (int state : {0, 1, 2, 3, 4, 5, -1}) m.exec("WIN SHOW", {I(state)});
  EXPECT_EQ(m.host.windowStates,
            (std::vector<WindowState>{WindowState::Normal, WindowState::Shown,
                                      WindowState::Hidden, WindowState::Maximized,
                                      WindowState::Minimized}));
  EXPECT_EQ(m.host.windowShows, (std::vector<bool>{true, true, false, true, true}));
}

TEST(DialogBuiltins, ClipboardTakesB) {
  BuiltinMachine m;
  m.exec("XBLT CLIP", {I(0), S(sj("番組"))});
  EXPECT_EQ(m.host.clipboard, sj("番組"));
}

TEST(DialogBuiltins, SleepLetsEventsRunAndStopEndsIt) {
  BuiltinMachine m;
  m.host.onEvents = [&m] {
    if (m.host.eventCalls == 3) m.stop();
  };
  // An hour's sleep; only Stop can end it before the test times out.
  m.exec("XBLT SLEP\nLDD A, 'after'", {I(3'600'000)});
  EXPECT_EQ(m.state(), rsStopped);
  EXPECT_GE(m.host.eventCalls, 3);
  EXPECT_TRUE(m.A.isInt());
}

TEST(DialogBuiltins, SleepOfAStringWaitsNothing) {
  BuiltinMachine m;
  m.exec("XBLT SLEP", {S("3600000")});
  EXPECT_EQ(m.host.eventCalls, 0);
  EXPECT_EQ(m.state(), rsEnded);
}

TEST(DialogBuiltins, PrintJoinsTextsAndDecimalIntegers) {
  BuiltinMachine m;
  m.call(54, {S("a="), I(-12), S(sj("日本")), S("")});
  m.call(54, {});
  EXPECT_EQ(m.host.printed, (std::vector<std::string>{"a=-12" + sj("日本"), ""}));
}

}  // namespace
}  // namespace mirabo::script
