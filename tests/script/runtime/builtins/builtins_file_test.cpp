// File built-ins on the machine: LOADF/SAVEF round trips with Shift-JIS
// names and texts, errors that end the run without a partial result,
// DELETEFILE and RENAMEFILE.

#include <gtest/gtest.h>

#include <filesystem>

#include "builtin_harness.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "script/runtime/vm/errors.h"
#include "support/temp_dir.h"

namespace mirabo::script {
namespace {

using harness::BuiltinMachine;
using harness::I;
using harness::S;
using testing::readFileBytes;
using testing::TempDir;
using testing::writeFileBytes;

// The Shift-JIS name of a file in `dir` whose name is the UTF-8 `utf8Name`.
std::string sjisName(const TempDir& dir, const char* utf8Name) {
  // Builds the file name as a script would pass it: the directory converted to Shift-JIS, a
  // backslash, and the Shift-JIS form of the name.
  return utf8ToSjis(dir.path().string()) + "\\" + sj(utf8Name);
}

// Gives the same file as a path the test can open directly, to check what the built-ins wrote.
std::string osPath(const TempDir& dir, const char* utf8Name) { return dir.file(utf8Name); }

// STF writes B's text to the file named by A, and IX 0 replaces the file's contents. The bytes on
// disk must equal the Shift-JIS text exactly.
TEST(FileBuiltins, SaveThenLoadRoundTripsAShiftJisFile) {
  TempDir dir;
  const std::string name = sjisName(dir, "番組表.txt");
  const std::string text = sj("一行目\r\n二行目は表示");
  BuiltinMachine m;
  m.exec("STF A, B", {S(name), S(text), 0});
  EXPECT_EQ(readFileBytes(osPath(dir, "番組表.txt")), text);  // unchanged, no line break

  // After the append, LDF puts the same text into global 0 and into A, and that text ends with a
  // line break after 三.
  m.exec("STF A, B", {S(name), S(sj("\r\n三")), 1});  // IX 1 appends
  m.exec("LDF A", {S(name)});
  const std::string expected = sj("一行目\r\n二行目は表示\r\n三\r\n");
  EXPECT_EQ(m.slotValue(0).Text, expected);  // "_"
  EXPECT_EQ(m.A.Text, expected);
  // The loaded text is not empty, so no CCR flag is set.
  EXPECT_EQ(m.CCR, 0);
}

// An integer operand is written as its decimal text, and IX 0 replaces the earlier contents
// completely.
TEST(FileBuiltins, SaveWritesTheOperandsTextAndOverwritesWithoutIx) {
  TempDir dir;
  const std::string name = sjisName(dir, "n.txt");
  BuiltinMachine m;
  m.exec("STF A, B", {S(name), S("old contents"), 0});
  testing::loadProgram(m, "STF A, @1", BuiltinMachine::kGlobals);
  m.slot(1) = I(-5);
  m.A = S(name);
  m.run(2);
  EXPECT_EQ(readFileBytes(osPath(dir, "n.txt")), "-5");
}

// Loading a missing file empties global 0 and sets Z. If A is not a string, nothing is loaded and
// both global 0 and A keep their values.
TEST(FileBuiltins, LoadOfAMissingFileGivesEmptyAndOfANonStringNothing) {
  TempDir dir;
  BuiltinMachine m;
  testing::loadProgram(m, "LDF A", BuiltinMachine::kGlobals);
  m.slot(0) = S("before");
  m.A = S(sjisName(dir, "missing.txt"));
  m.run(2);
  EXPECT_EQ(m.slotValue(0).Text, "");
  EXPECT_EQ(m.CCR, kFlagZ);

  testing::loadProgram(m, "LDF A", BuiltinMachine::kGlobals);
  m.slot(0) = S("before");
  m.A = I(3);
  m.run(2);
  EXPECT_EQ(m.slotValue(0).Text, "before");
  EXPECT_EQ(m.A.Number, 3);
}

// Reading a folder throws an error whose message holds the name. Global 0 keeps its old text, and
// the next instruction never runs, so B stays zero.
TEST(FileBuiltins, UnreadableOrUnwritableFilesEndTheRunWithoutAPartialResult) {
  TempDir dir;
  std::filesystem::create_directory(osPath(dir, "folder"));
  writeFileBytes(osPath(dir, "keep.txt"), "kept");
  BuiltinMachine m;

  testing::loadProgram(m, "LDF A\nLDD B, 'after'", BuiltinMachine::kGlobals);
  m.slot(0) = S("before");
  m.A = S(sjisName(dir, "folder"));
  try {
    m.run(2);
    FAIL() << "reading a folder must fail";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find(sj("folder")), std::string::npos) << e.what();
  }
  EXPECT_EQ(m.slotValue(0).Text, "before");
  EXPECT_TRUE(m.B.isZero());

  // A save into a folder that does not exist fails without creating that folder. A save onto a
  // folder fails and leaves it a folder.
  const std::string noFolder = sjisName(dir, "none/x.txt");
  EXPECT_THROW(m.exec("STF A, B", {S(noFolder), S("text"), 0}), ScriptError);
  EXPECT_FALSE(std::filesystem::exists(osPath(dir, "none")));
  EXPECT_THROW(m.exec("STF A, B", {S(sjisName(dir, "folder")), S("text"), 0}), ScriptError);
  EXPECT_TRUE(std::filesystem::is_directory(osPath(dir, "folder")));
}

// BLT 25 returns 1 when it deletes the file and 0 when there is nothing to delete.
TEST(FileBuiltins, DeleteFileAndRename) {
  TempDir dir;
  writeFileBytes(osPath(dir, "a.txt"), "A");
  writeFileBytes(osPath(dir, "b.txt"), "B");
  writeFileBytes(osPath(dir, "c.txt"), "C");
  BuiltinMachine m;

  EXPECT_EQ(m.call(25, {S(sjisName(dir, "c.txt"))}).Number, 1);
  EXPECT_FALSE(std::filesystem::exists(osPath(dir, "c.txt")));
  EXPECT_EQ(m.call(25, {S(sjisName(dir, "c.txt"))}).Number, 0);  // already gone

  // RENAMEFILE(new, old [, replace]): an existing new name stays unless
  // replacing is asked for.
  m.exec("XBLT RENF", {S(sjisName(dir, "b.txt")), S(sjisName(dir, "a.txt")), 0});
  EXPECT_EQ(readFileBytes(osPath(dir, "b.txt")), "B");
  EXPECT_TRUE(std::filesystem::exists(osPath(dir, "a.txt")));
  // With IX 1 the old name replaces b.txt, so b.txt then holds A's contents and a.txt is gone.
  m.exec("XBLT RENF", {S(sjisName(dir, "b.txt")), S(sjisName(dir, "a.txt")), 1});
  EXPECT_EQ(readFileBytes(osPath(dir, "b.txt")), "A");
  EXPECT_FALSE(std::filesystem::exists(osPath(dir, "a.txt")));
  // The new name may have Shift-JIS characters.
  m.exec("XBLT RENF", {S(sjisName(dir, "新.txt")), S(sjisName(dir, "b.txt")), 0});
  EXPECT_EQ(readFileBytes(osPath(dir, "新.txt")), "A");
}

}  // namespace
}  // namespace mirabo::script
