// The parts of the desktop program that need no window: command words,
// window placement, run modes, compiling editor text, loading a library
// with a broken script.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/core/command_word.h"
#include "app/core/engine.h"
#include "app/core/placement.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace mirabo::app {
namespace {
namespace fs = std::filesystem;

// Each pair is an input and the word it must parse to. Case does not matter, and text that starts
// with a whole command word still matches with letters after it ("QUITx", "Shower"). An empty
// string gives Show. A cut-short word ("QU", "r") or a stray leading letter ("xrun") gives None.
TEST(CommandWord, PrefixesWithoutCaseInTheListedOrder) {
  const std::pair<const char*, CommandWord> cases[] = {
      {"run", CommandWord::Run},       {"RUN", CommandWord::Run},
      {"QUITx", CommandWord::Quit},    {"QU", CommandWord::None},
      {"show", CommandWord::Show},     {"", CommandWord::Show},
      {"folder", CommandWord::Folder}, {"all", CommandWord::All},
      {"Shower", CommandWord::Show},   {"xrun", CommandWord::None},
      {"r", CommandWord::None},
  };
  // The `<< text` adds the input to any failure message, so a failing case names itself.
  for (const auto& [text, word] : cases) EXPECT_EQ(parseCommandWord(text), word) << text;
}

TEST(Placement, PulledOntoTheScreen) {
  const ScreenSize screen{1024, 768};
  struct Case {
    const char* what;
    WindowPlacement stored;  // left, top, right, bottom, state
    PlacedWindow expected;   // state, bounds?, left, top, width, height
  };
  // Worked numbers on the 1024x768 screen: a 400x300 window stored at (900,700) moves to
  // 1024-400=624 and 768-300=468. A 2000-wide window is cut to 1024 at left 0, with its top kept.
  // A state of 2 keeps its state but no bounds. An all-zero record gives no bounds. The unknown
  // state 7 falls back to 0 and keeps its bounds.
  const Case cases[] = {
      {"inside stays", {100, 50, 900, 650, 0}, {0, true, 100, 50, 800, 600}},
      {"off the right and bottom", {900, 700, 1300, 1000, 0}, {0, true, 624, 468, 400, 300}},
      {"negative corner", {-50, -20, 350, 280, 0}, {0, true, 0, 0, 400, 300}},
      {"wider than the screen", {10, 10, 2010, 300, 0}, {0, true, 0, 10, 1024, 290}},
      {"zero height", {10, 10, 400, 10, 0}, {0, true, 10, 10, 390, 256}},
      {"maximised keeps its state", {-3000, 0, 5000, 900, 2}, {2, false, 0, 0, 0, 0}},
      {"nothing stored", {0, 0, 0, 0, 0}, {0, false, 0, 0, 0, 0}},
      {"bad state", {0, 0, 300, 300, 7}, {0, true, 0, 0, 300, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PlacedWindow w = placeWindow(c.stored, screen);
    EXPECT_EQ(w.state, c.expected.state);
    EXPECT_EQ(w.hasBounds, c.expected.hasBounds);
    // A window without bounds carries only its state, so its coordinates are not compared.
    if (!w.hasBounds) continue;
    EXPECT_EQ(w.left, c.expected.left);
    EXPECT_EQ(w.top, c.expected.top);
    EXPECT_EQ(w.width, c.expected.width);
    EXPECT_EQ(w.height, c.expected.height);
  }
}

// Scripts go under libs in the temporary folder, and the Engine is built only on the first
// engine() call. A test must therefore write its scripts before it first touches engine().
class WindowEngineTest : public ::testing::Test {
 protected:
  void script(const std::string& file, const std::string& utf8Text) {
    fs::create_directories(dir_.path() / "libs");
    // Text is converted with utf8ToSjis and written in binary, so the CRLF line ends reach the
    // engine as given.
    std::ofstream(dir_.path() / "libs" / file, std::ios::binary) << utf8ToSjis(utf8Text);
  }
  Engine& engine() {
    // Later calls return the same engine, so loaded scripts and the current script carry over from
    // one call to the next within a test.
    if (!engine_) {
      folders_ = makeFolders(dir_.path().string() + "/", "");
      engine_ = std::make_unique<Engine>(folders_, settings_, host_);
    }
    return *engine_;
  }
  testing::TempDir dir_;
  AppFolders folders_;
  TInitParam settings_;
  testing::RecordingHost host_;
  std::unique_ptr<Engine> engine_;
};

// A broken script in the middle is left out; the scripts before and after
// it load, and the round runs them.
TEST_F(WindowEngineTest, BrokenLibraryScriptIsLeftOutAndTheOthersLoad) {
  script("1.pss", "SCRIPT first;\r\nVAR i;\r\nBEGIN i := 1; END.\r\n");
  script("2.pss", "SCRIPT broken;\r\nBEGIN\r\n  x := (1;\r\nEND.\r\n");
  script("3.pss", "SCRIPT third;\r\nVAR i;\r\nBEGIN i := 3; END.\r\n");
  // startUp compiles every library script. It reports the first compile error it meets, but it
  // still loads the scripts that compile.
  const RunOutcome load = engine().startUp();
  EXPECT_EQ(load.result, RunResult::CompileError);
  EXPECT_NE(sjisPathToUtf8(load.file).find("2.pss"), std::string::npos);
  // The "(1;" error is on the third line of 2.pss, which is index 2.
  EXPECT_EQ(load.line, 2);  // lines count from 0, as the editor counts them
  ASSERT_EQ(engine().brokenScripts().size(), 1u);
  // Only the two good scripts are registered, in file order.
  EXPECT_EQ(engine().driver().ScriptNames, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(engine().driver().ScriptName, "first");
  // The round runs the loaded scripts in turn. After it, the current script is the last one, so
  // `i` reads 3 from "third".
  EXPECT_EQ(engine().round().result, RunResult::Ended);
  EXPECT_EQ(engine().driver().ScriptName, "third");
  EXPECT_EQ(engine().driver().GetVar("i"), "3");
}

TEST_F(WindowEngineTest, StepsPauseOnTheNextLineAndGoRunsToTheEnd) {
  script("s.pss", "SCRIPT s;\r\nVAR i;\r\nBEGIN\r\n  i := 1;\r\n  i := i + 1;\r\n  i := i + 1;\r\nEND.\r\n");
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  // Each kStepLine call pauses at a later source line than the one before, which shows that
  // execution moves forward one line per step.
  const RunOutcome first = engine().run(kStepLine);
  EXPECT_EQ(first.result, RunResult::Paused);
  EXPECT_GT(first.line, 0);
  const RunOutcome second = engine().run(kStepLine);
  EXPECT_EQ(second.result, RunResult::Paused);
  EXPECT_GT(second.line, first.line);
  EXPECT_EQ(engine().run(kTraceInstruction).result, RunResult::Paused);
  // A paused engine does not count as running.
  EXPECT_FALSE(engine().running());
  // kRunToEnd resumes from the pause and finishes the remaining statements, leaving `i` at 3.
  EXPECT_EQ(engine().run(kRunToEnd).result, RunResult::Ended);
  EXPECT_EQ(engine().driver().GetVar("i"), "3");
}

TEST_F(WindowEngineTest, CompilingEditorTextReportsWhereTheErrorIs) {
  script("a.pss", "SCRIPT a;\r\nBEGIN END.\r\n");
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  const std::string bad = "SCRIPT e;\r\nVAR i;\r\nBEGIN\r\n  i := (1 + ;\r\nEND.\r\n";
  const RunOutcome out = engine().compileText(bad);
  EXPECT_EQ(out.result, RunResult::CompileError);
  // The error is on the fourth line ("  i := (1 + ;"), index 3, with lines counted from 0.
  EXPECT_EQ(out.line, 3);
  ASSERT_GE(out.errorOffset, 0);
  EXPECT_GE(out.errorLength, 0);
  // errorOffset is a byte index into the text passed in, and here it points at the ';' that
  // follows "+ ".
  EXPECT_EQ(bad.substr(static_cast<std::size_t>(out.errorOffset), 1), ";");
  EXPECT_NE(out.message.find(sj("構文エラー")), std::string::npos);
  // A failed compile leaves no script registered.
  EXPECT_TRUE(engine().driver().ScriptNames.empty());

  const RunOutcome good = engine().compileText("SCRIPT e;\r\nVAR i;\r\nBEGIN i := 5; END.\r\n");
  EXPECT_EQ(good.result, RunResult::Ended);
  // A successful compile registers the script and makes it current, so runCurrent runs it and sets
  // `i` to 5.
  EXPECT_EQ(engine().driver().ScriptNames, (std::vector<std::string>{"e"}));
  EXPECT_EQ(engine().driver().ScriptName, "e");
  EXPECT_EQ(engine().runCurrent().result, RunResult::Ended);
  EXPECT_EQ(engine().driver().GetVar("i"), "5");
}

}  // namespace
}  // namespace mirabo::app
