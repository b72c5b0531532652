/*
 * Checks the script file helpers on real files in a fresh temporary folder for each test:
 * Shift-JIS names that use '\' as the separator, CRLF line endings added on load, append versus
 * replace, ScriptError for targets that cannot be read or written, relative names placed in a home
 * folder, and the results of rename and delete. name() builds the names in Shift-JIS with '\', and
 * read() opens the same files through a UTF-8 path, so both sides of the encoding conversion are
 * exercised.
 */
#include "script/runtime/builtins/script_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/encoding.h"
#include "common/jtext.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {
namespace {

namespace fs = std::filesystem;

class ScriptFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name includes the random seed and the test name, so tests never share a folder.
    // remove_all clears anything left over from an earlier run.
    dir_ = fs::temp_directory_path() /
           ("mirabo_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
  }
  // A Shift-JIS name in the folder, with the script's "\" separator.
  std::string name(const char* utf8) const { return utf8ToSjis(dir_.string()) + "\\" + sj(utf8); }
  std::string read(const char* utf8) const {
    // Binary mode keeps CR and LF exactly as written, so the line endings can be checked.
    std::ifstream in(dir_ / fs::u8path(utf8), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(ScriptFiles, SaveAndLoadRoundTripShiftJisNames) {
  const std::string text = sj("番組表\r\nソース\\行\r\n");  // "ソ" ends in the byte "\"
  saveScriptFile(name("ソース.txt"), text, false);
  EXPECT_EQ(read("ソース.txt"), text);
  EXPECT_EQ(loadScriptFile(name("ソース.txt")), text);
}

TEST_F(ScriptFiles, LoadEndsEveryLineWithCrLf) {
  saveScriptFile(name("a.txt"), "one\ntwo\rthree", false);
  // Bare LF and bare CR both become CRLF, and a final CRLF is added.
  EXPECT_EQ(loadScriptFile(name("a.txt")), "one\r\ntwo\r\nthree\r\n");
  // A missing file loads as an empty string rather than failing.
  EXPECT_EQ(loadScriptFile(name("missing.txt")), "");
}

TEST_F(ScriptFiles, SaveAppendsOrReplaces) {
  saveScriptFile(name("a.txt"), "x", true);  // no file yet: created
  saveScriptFile(name("a.txt"), "y", true);
  EXPECT_EQ(read("a.txt"), "xy");
  saveScriptFile(name("a.txt"), "z", false);
  EXPECT_EQ(read("a.txt"), "z");
}

TEST_F(ScriptFiles, UnreadableOrUnwritableFilesFailClearly) {
  fs::create_directory(dir_ / "sub");
  // A folder cannot be loaded, and a save into a folder that does not exist fails.
  EXPECT_THROW(loadScriptFile(name("sub")), ScriptError);
  EXPECT_THROW(saveScriptFile(name("nofolder\\a.txt"), "x", false), ScriptError);
  try {
    saveScriptFile(name("sub"), "x", false);
    FAIL() << "writing over a folder succeeded";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find(sj("ファイルが書込めません")), std::string::npos);
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));  // nothing partial left behind
}

// Relative names lie in the home, not in the working folder (a timer
// job's is arbitrary); absolute names stay as they are.
TEST_F(ScriptFiles, RelativeNamesLieInTheHome) {
  const fs::path elsewhere = dir_ / "cwd";
  fs::create_directories(elsewhere);
  fs::create_directories(dir_ / "home" / "sub");
  const fs::path saved = fs::current_path();
  fs::current_path(elsewhere);
  // The home path ends with '/', so relative names are joined directly onto it, while '\' still
  // separates parts inside those names.
  const std::string home = utf8ToSjis((dir_ / "home").string()) + "/";
  saveScriptFile(sj("メモ.txt"), "a", false, home);
  saveScriptFile("sub\\b.txt", "b", false, home);
  saveScriptFile(name("abs.txt"), "c", false, home);
  EXPECT_EQ(loadScriptFile(sj("メモ.txt"), home), "a\r\n");
  EXPECT_TRUE(renameScriptFile("c.txt", "sub\\b.txt", false, home));
  EXPECT_EQ(read("home/c.txt"), "b");
  EXPECT_EQ(read("abs.txt"), "c");
  EXPECT_TRUE(deleteScriptFile(sj("メモ.txt"), home));
  // Nothing at all lands in the working folder, even though it was current during every call.
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(scriptFilePath("x", ""), "x");  // no home: the working folder, as before
  fs::current_path(saved);
}

TEST_F(ScriptFiles, DeleteAndRename) {
  saveScriptFile(name("old.txt"), "1", false);
  saveScriptFile(name("new.txt"), "2", false);
  // The first argument is the new name and the second the existing file. With overwrite false, an
  // existing target makes the call return false and leaves both files.
  EXPECT_FALSE(renameScriptFile(name("new.txt"), name("old.txt"), false));  // kept
  EXPECT_EQ(read("new.txt"), "2");
  EXPECT_TRUE(renameScriptFile(name("new.txt"), name("old.txt"), true));
  EXPECT_EQ(read("new.txt"), "1");
  EXPECT_FALSE(fs::exists(dir_ / "old.txt"));
  EXPECT_TRUE(deleteScriptFile(name("new.txt")));
  // Deleting a file that is already gone returns false rather than throwing.
  EXPECT_FALSE(deleteScriptFile(name("new.txt")));
  // An empty new name returns false even with overwrite set.
  EXPECT_FALSE(renameScriptFile("", name("x"), true));
}

}  // namespace
}  // namespace mirabo::script
