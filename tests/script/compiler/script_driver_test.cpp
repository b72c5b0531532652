/*
 * Drives TScript through compiling, selecting, running, breakpoints, error recording, loading a
 * library folder, INCLUDE errors and definition blocks. Most tests compile kCounter, whose line
 * comments number its lines from 0. Breakpoints, RunLine and ErrorLine all use that numbering.
 * DriverFolder gives the folder tests a fresh directory tree per process and removes it
 * afterwards.
 */
#include "script/compiler/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/jtext.h"
#include "script/compiler/compile_error.h"

namespace mirabo::script {
namespace {

namespace fs = std::filesystem;

// n ends at 3, because 1 is assigned and then two increments follow.
const char* const kCounter =
    "SCRIPT counter;\r\n"        // 0
    "VAR n;\r\n"                 // 1
    "BEGIN\r\n"                  // 2
    "  // just a comment\r\n"    // 3
    "  n := 1;\r\n"              // 4
    "  n := n + 1;\r\n"          // 5
    "  n := n + 1;\r\n"          // 6
    "END.\r\n";

TEST(ScriptDriver, CompilingTwiceKeepsOneNameAndFiresEvents) {
  TScript s;
  int compiled = 0;
  std::string selected;
  s.OnCompiled = [&] { ++compiled; };
  s.OnSelect = [&](const std::string& name) { selected = name; };
  s.CompileText(kCounter);
  // Compiling the same script again keeps a single name but fires OnCompiled a second time.
  s.CompileText(kCounter);
  EXPECT_EQ(s.ScriptNames, std::vector<std::string>{"counter"});
  EXPECT_EQ(compiled, 2);
  // Index -1 and index 1 both lie outside the single name, so selected stays empty until index 0.
  s.SelectIndex(-1);
  s.SelectIndex(1);
  EXPECT_EQ(selected, "");
  s.SelectIndex(0);
  EXPECT_EQ(selected, "counter");
  s.Run(2);
  EXPECT_TRUE(s.RunState(1));
  EXPECT_EQ(s.GetVar("n"), "3");
  EXPECT_EQ(s.GetVar("%SCRIPT%"), "counter");
}

TEST(ScriptDriver, BreakpointsOnlyOnMarkedLinesAndRunStopsThere) {
  TScript s;
  s.DebugInfo = true;
  s.CompileText(kCounter);
  s.ToggleBreakpoint(3);  // a comment line has no line marker
  // A negative line is ignored as well, which leaves the count at 0.
  s.ToggleBreakpoint(-1);
  EXPECT_EQ(s.BreakpointCount(), 0);
  s.ToggleBreakpoint(5);
  EXPECT_TRUE(s.IsBreakpoint(5));
  std::int32_t reported = -2;
  s.OnRunEnd = [&](std::int32_t line) { reported = line; };
  s.ResetRun();
  s.Run(2);
  EXPECT_EQ(s.RunLine, 5);
  EXPECT_EQ(reported, 5);
  EXPECT_TRUE(s.RunState(3));
  EXPECT_EQ(s.GetVar("n"), "1");
  s.ToggleBreakpoint(5);
  EXPECT_EQ(s.BreakpointCount(), 0);
  // With the breakpoint removed, the same run continues to the end and both increments bring n to
  // 3.
  s.Run(2);
  EXPECT_TRUE(s.RunState(0));
  EXPECT_EQ(s.GetVar("n"), "3");
}

TEST(ScriptDriver, CompileErrorRecordsPositionAndDiscards) {
  TScript s;
  s.CompileText(kCounter);
  bool errored = false;
  s.OnError = [&] { errored = true; };
  const std::string bad = "SCRIPT bad;\r\nBEGIN\r\n  BREAK\r\nEND.";
  // The failed compile reports BREAK's line as 2 and selects from BREAK through the line break
  // after it.
  EXPECT_THROW(s.CompileText(bad), CompileError);
  EXPECT_TRUE(errored);
  EXPECT_EQ(s.ErrorLine, 2);
  EXPECT_EQ(s.Text().substr(s.ErrorOffset, s.ErrorLength), "BREAK\r\n");
  // Modules, code and pool are gone; the names stay.
  EXPECT_EQ(s.ScriptNames, std::vector<std::string>{"counter"});
  // A failed compile empties the code, and even the earlier module can no longer be selected as
  // current.
  EXPECT_TRUE(s.machine().code.empty());
  s.Select("counter");
  EXPECT_EQ(s.symbols().current(), nullptr);
}

class DriverFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() / ("mirabo_driver_" + std::to_string(::getpid()));
    fs::create_directories(root / "libs");
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(root / "libs" / name, std::ios::binary) << text;
  }
  fs::path root;
};

TEST_F(DriverFolder, LoadAllCompilesScriptsInNameOrderAndSkipsOthers) {
  // Files are written in b, a order, yet a.pss compiles first; the header-less c.pss, the hidden
  // file and the .txt file add no names.
  write("b.pss", "SCRIPT second;\r\nBEGIN END.\r\n");
  write("a.pss", "SCRIPT first;\r\nBEGIN END.\r\n");
  write("c.pss", "// not a script\r\nBEGIN END.\r\n");
  write(".hidden.pss", "SCRIPT hidden;\r\nBEGIN END.\r\n");
  write("d.txt", "SCRIPT text;\r\nBEGIN END.\r\n");
  TScript s(root.string() + "/");
  s.LoadAll();
  EXPECT_EQ(s.ScriptNames, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(s.ScriptName, "first");
  EXPECT_EQ(s.FileName, s.Folder + "a.pss");
  EXPECT_EQ(s.symbols().findModule("second")->fileName, s.Folder + "b.pss");
}

TEST_F(DriverFolder, ErrorInsideIncludeSelectsTheIncludeToken) {
  write("bad.inc", "PROCEDURE p;\r\nBEGIN\r\n  IMPORT\r\nEND;\r\n");
  TScript s(root.string() + "/");
  const std::string src = "SCRIPT t;\r\n\r\nINCLUDE 'bad.inc';\r\nBEGIN END.";
  try {
    s.CompileText(src);
    FAIL();
  } catch (const CompileError& e) {
    EXPECT_EQ(e.line, 2);
  }
  EXPECT_EQ(s.Text().substr(s.ErrorOffset, s.ErrorLength), "'bad.inc'");
  try {
    // A missing include fails with a detail built from libraryFolder, the file name and fixed
    // text.
    s.CompileText("SCRIPT t;\r\nINCLUDE 'none.inc';\r\nBEGIN END.");
    FAIL();
  } catch (const CompileError& e) {
    EXPECT_EQ(e.detail, s.libraryFolder() + "none.inc" + sj(" が見つかりません！"));
  }
}

}  // namespace
}  // namespace mirabo::script

namespace mirabo::script {
namespace {

// The block between row[]:- and -:: becomes template row with four steps. Each ${name} step is
// bound to a global slot, while literal steps hold -1. GENRE finds the same slot as genre, so slot
// names are matched without regard to case.
TEST(ScriptDriver, DefinitionBlocksDefineTemplatesAndTheirVariables) {
  TScript s;
  s.CompileText(
      "SCRIPT t;\r\n"
      "row[]:-\r\n<td>${title}</td>\\*<b>${genre}</b>\r\n-::\r\n"
      "VAR x;\r\n"
      "BEGIN\r\n"
      "  x := 1 / ;\r\n"
      "END.\r\n");
  const TListNode* row = s.templates().find("row");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->steps.size(), 4u);
  const auto title = s.symbols().globalSlot("title");
  EXPECT_GE(title, 0);
  EXPECT_EQ(row->steps[1].slot, title);
  EXPECT_EQ(row->steps[3].slot, s.symbols().globalSlot("GENRE"));
  EXPECT_EQ(row->steps[0].slot, -1);
  EXPECT_EQ(s.GetVar("row"), "");  // a named definition is no string constant
  try {
    // The failed second compile also discards the templates defined by the first.
    s.CompileText("SCRIPT t;\r\nrow[1] := 2;\r\nBEGIN END.");
    FAIL();
  } catch (const CompileError& e) {
    EXPECT_EQ(e.detail, sj("定義ミスです"));
  }
  EXPECT_EQ(s.templates().count(), 0u);
}

}  // namespace
}  // namespace mirabo::script
