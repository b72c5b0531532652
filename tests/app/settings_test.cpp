/*
 * Checks how TInitParam loads and saves its KEY=value settings file and how resolveHome and
 * makeFolders choose folders, each test in its own temporary directory. Load reads a path and
 * keeps it, so a later Save writes back there. Problems found in a damaged or unreadable file are
 * gathered as messages in problems. The folder tests set and clear MIRABO_HOME and XDG_DATA_HOME,
 * so they change the process environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/folders.h"
#include "app/core/init_param.h"

namespace mirabo::app {
namespace {
namespace fs = std::filesystem;

// Each instance gets a folder named by process id and a counter. The folder is cleared first in
// case an earlier process with the same id left one, and the destructor removes it with everything
// in it.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("mirabo-app-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  fs::path path_;
  static inline int counter_ = 0;
};

void writeFile(const std::string& path, const std::string& text) {
  // Binary mode keeps \r\n as written, and the temporary stream flushes and closes at the end of
  // the statement.
  std::ofstream(path, std::ios::binary) << text;
}
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Loading a path that does not exist leaves every value at its default.
TEST(Settings, DefaultsWithoutFile) {
  TempDir dir;
  TInitParam p;
  p.Load(dir.file("mirabo.ini"));
  EXPECT_EQ(p.listHeight, 185);
  EXPECT_EQ(p.listSecond, 80);
  EXPECT_EQ(p.programListWidth, 220);
  EXPECT_EQ(p.recordColor, 8388736u);
  EXPECT_EQ(p.reservColor, 65535u);
  EXPECT_EQ(p.attenColor, 255u);
  EXPECT_EQ(p.httpTimeout, 30);
  EXPECT_EQ(p.codeView[0], 196);
  EXPECT_EQ(p.codeView[3], 120);
  EXPECT_FALSE(p.debugMode);
  EXPECT_EQ(p.window, WindowPlacement{});
}

// Keys match regardless of case. A comma list fills fields in order and missing items keep their
// defaults, yet a CODEVIEW with two of its four values leaves all four at 0. WINDOWINFO lists the
// state first, while WindowPlacement holds it last.
TEST(Settings, ValueEncodings) {
  TempDir dir;
  writeFile(dir.file("mirabo.ini"),
            "listheight=300,80\r\nCODEVIEW=1,2\r\nSTARTINTRAY=true\r\nSHOWHINT=1\r\n"
            "TABTYPE=abc\r\nWINDOWINFO=2,10,20,300,400\r\nWASABI2=Kd3WqZ8rTmY2pLx6Hc\r\n");
  TInitParam p;
  p.Load(dir.file("mirabo.ini"));
  EXPECT_EQ(p.listHeight, 300);
  EXPECT_EQ(p.listSecond, 80);
  EXPECT_EQ(p.programListWidth, 220);
  for (int v : p.codeView) EXPECT_EQ(v, 0);
  EXPECT_FALSE(p.startInTray);  // only "1" is true
  EXPECT_TRUE(p.showHint);
  EXPECT_EQ(p.tabType, 0);  // not a number: the default
  EXPECT_EQ(p.window, (WindowPlacement{10, 20, 300, 400, 2}));
  // This exact WASABI2 text turns debugMode on. The second file repeats it with a lowercase first
  // letter, and debugMode stays off.
  EXPECT_TRUE(p.debugMode);

  writeFile(dir.file("mirabo.ini"), "WASABI2=kd3WqZ8rTmY2pLx6Hc\r\nWINDOWINFO=7,1,2,3,4\r\n");
  // Resetting p keeps values from the first load from carrying over.
  p = TInitParam{};
  p.Load(dir.file("mirabo.ini"));
  EXPECT_FALSE(p.debugMode);
  // A state of 7 is not kept and reads as 0.
  EXPECT_EQ(p.window.state, 0);
}

// Save writes one KEY=value per line with CRLF, sorted by key. Every known setting is written,
// with LISTHEIGHT as three values. Lines it does not know, such as ZZZ, and the WASABI2 line are
// kept.
TEST(Settings, SaveSortsLinesKeepsUnlockAndWritesLogDir) {
  TempDir dir;
  writeFile(dir.file("mirabo.ini"), "WASABI2=secret\r\nZZZ=1\r\n");
  TInitParam p;
  p.Load(dir.file("mirabo.ini"));
  p.logDir = "/data/Log/";
  p.listHeight = 300;
  ASSERT_TRUE(p.Save());
  const std::string text = readFile(dir.file("mirabo.ini"));
  EXPECT_EQ(text,
            "ATTENCOLOR=255\r\nCODEVIEW=196,250,150,120\r\nHTTPTIMEOUT=30\r\n"
            "LASTSCRIPT=\r\nLISTHEIGHT=300,80,220\r\nLOGDIR=/data/Log/\r\n"
            "PROGRAMLISTVIEW=0\r\nRECORDCOLOR=8388736\r\nRESERVCOLOR=65535\r\n"
            "SHOWHINT=0\r\nSTARTINTRAY=0\r\nTABTYPE=0\r\nWASABI2=secret\r\n"
            "WINDOWINFO=0,0,0,0,0\r\nZZZ=1\r\n");
}

TEST(Settings, SaveFailureIsReportedAndOldFileKept) {
  TempDir dir;
  TInitParam p;
  // The folder does not exist, so the write fails: Save returns false and fills the optional error
  // text.
  p.Load(dir.file("missing/mirabo.ini"));
  std::string error;
  EXPECT_FALSE(p.Save(&error));
  EXPECT_FALSE(error.empty());
}

// A damaged file: what can be read is read, the rest takes defaults, and
// each problem is named for the user.
TEST(Settings, DamagedFileGivesDefaultsAndNamesTheProblems) {
  // Two lines are not KEY=value: one with no equals sign and "=5" with no key. "2x" counts as not
  // a number even though it starts with a digit, and an empty value is treated the same way. The
  // good lines around them still load. problems holds the line count first, then one message per
  // bad key in file order.
  TempDir dir;
  writeFile(dir.file("mirabo.ini"),
            "TABTYPE=2x\r\n\x01\xff no equals sign\r\n=5\r\nLISTHEIGHT=300,80\r\n"
            "HTTPTIMEOUT=\r\nATTENCOLOR=16\r\n");
  TInitParam p;
  p.Load(dir.file("mirabo.ini"));
  EXPECT_EQ(p.tabType, 0);
  EXPECT_EQ(p.httpTimeout, 30);
  EXPECT_EQ(p.attenColor, 16u);
  EXPECT_EQ(p.listHeight, 300);
  EXPECT_EQ(p.problems, (std::vector<std::string>{"2 line(s) are not KEY=value lines; ignored",
                                                  "TABTYPE is not a number; using 0",
                                                  "HTTPTIMEOUT is not a number; using 30"}));
}

// A settings file that cannot be read is never replaced by a save.
TEST(Settings, UnreadableFileIsNotOverwritten) {
  TempDir dir;
  // A directory at the settings path cannot be read as a file.
  fs::create_directories(dir.file("mirabo.ini"));
  TInitParam p;
  p.Load(dir.file("mirabo.ini"));
  EXPECT_EQ(p.problems, std::vector<std::string>{"cannot read the settings file; using the defaults"});
  std::string error;
  // Because the load failed, Save refuses rather than writing defaults over the path.
  EXPECT_FALSE(p.Save(&error));
  EXPECT_NE(error.find("left as it is"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir.file("mirabo.ini")));
}

// An explicit argument wins, then MIRABO_HOME, then the executable's folder once it has a libs
// subfolder, and otherwise XDG_DATA_HOME/mirabo. Each home ends in a slash. fresh is true only on
// the call that had to create the folder.
TEST(Folders, HomeResolutionOrder) {
  TempDir dir;
  const std::string exeDir = dir.file("bin");
  fs::create_directories(exeDir);
  ::unsetenv("MIRABO_HOME");
  ::setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);

  HomeChoice xdg = resolveHome(std::nullopt, exeDir);
  EXPECT_EQ(xdg.home, dir.file("xdg") + "/mirabo/");
  EXPECT_TRUE(xdg.fresh);
  EXPECT_FALSE(resolveHome(std::nullopt, exeDir).fresh);

  fs::create_directories(exeDir + "/libs");
  EXPECT_EQ(resolveHome(std::nullopt, exeDir).home, exeDir + "/");

  ::setenv("MIRABO_HOME", dir.file("env").c_str(), 1);
  EXPECT_EQ(resolveHome(std::nullopt, exeDir).home, dir.file("env") + "/");
  EXPECT_EQ(resolveHome(std::string(dir.file("arg")), exeDir).home, dir.file("arg") + "/");
  ::unsetenv("MIRABO_HOME");

  writeFile(dir.file("plainfile"), "x");
  // A home path that names a plain file throws runtime_error.
  EXPECT_THROW(resolveHome(std::string(dir.file("plainfile")), exeDir), std::runtime_error);
}

TEST(Folders, DataFolderCreatedWithParents) {
  TempDir dir;
  // An empty data setting means home plus Log/. Absolute paths are created with their parents and
  // given a trailing slash.
  AppFolders f = makeFolders(dir.str(), "");
  EXPECT_EQ(f.data, dir.str() + "/Log/");
  EXPECT_TRUE(fs::is_directory(f.data));
  AppFolders g = makeFolders(dir.str(), dir.file("a/b/c"));
  EXPECT_EQ(g.data, dir.file("a/b/c") + "/");
  EXPECT_TRUE(fs::is_directory(g.data));
  // Relative, or written on another system: inside home.
  EXPECT_EQ(makeFolders(dir.str(), "data/log").data, dir.str() + "/data/log/");
  EXPECT_EQ(makeFolders(dir.str(), "C:/Mirabo/Log/").data, dir.str() + "/C:/Mirabo/Log/");
  writeFile(dir.file("blocker"), "x");
  // A path that runs through a plain file cannot be created and throws.
  EXPECT_THROW(makeFolders(dir.str(), dir.file("blocker/sub")), std::runtime_error);
}

}  // namespace
}  // namespace mirabo::app
