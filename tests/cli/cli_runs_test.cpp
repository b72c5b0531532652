// Runs and rounds from the command line: where script output goes, what a
// stopped run keeps, and bad homes, data folders and settings files.

#include <signal.h>

#include <chrono>
#include <thread>

#include "cli/terminal_host.h"
#include "cli_fixture.h"

namespace mirabo::cli {
namespace {

// A script that stores one program and, when `thenLoop`, never ends.
std::string packingScript(const std::string& name, const std::string& title, bool thenLoop) {
  // Builds a script that PACKs one program on 'CH', with two times an hour apart taken from
  // wallSeconds and the given title.
  return "SCRIPT " + name + ";\r\nVAR i;\r\nBEGIN\r\n  PACK(1: 1, 2: 'CH', 4: " +
         std::to_string(wallSeconds(2026, 12, 14, 20, 0, 0)) + ", 5: " +
         std::to_string(wallSeconds(2026, 12, 14, 21, 0, 0)) + ", 7: '" + title + "');\r\n" +
         (thenLoop ? "  WHILE 1 DO i := i + 1;\r\n" : "") + "END.\r\n";
}

std::vector<std::string> storedTitles(const fs::path& log) {
  TDataList s;
  s.LoadLog(log.string());
  std::vector<std::string> titles;
  // Titles are stored in SJIS and converted to UTF-8 for comparison, in the order the log holds
  // them.
  for (int i = 0; i < s.Count(); ++i) titles.push_back(sjisToUtf8(s.Record(i).Title));
  return titles;
}

TEST_F(CliTest, RunPrintsToStdoutAndShowsMessagesOnStderr) {
  const std::string path = file("talk.pss",
                                "SCRIPT talk;\r\nVAR v;\r\nBEGIN\r\n  PRINT('番組', 3, '件');\r\n"
                                "  MESSAGE('取得しました');\r\n  v := 'そのまま';\r\n"
                                "  PRINT(INPUT('名前は', '入力', v), v);\r\nEND.\r\n");
  ASSERT_EQ(cli({"run", path}), kExitOk) << err_.str();
  // An input dialog answers Cancel: 0, the variable unchanged.
  EXPECT_EQ(out_.str(), "番組3件\n0そのまま\n");
  EXPECT_NE(err_.str().find("取得しました"), std::string::npos) << err_.str();
  // MESSAGE text goes only to standard error, never to standard output.
  EXPECT_EQ(out_.str().find("取得しました"), std::string::npos);
}

TEST_F(CliTest, TimeoutStopsAnEndlessRunAndKeepsWhatItStored) {
  const std::string path = file("endless.pss", packingScript("endless", "Kept", true));
  EXPECT_EQ(cli({"run", path, "--timeout", "0.3"}), kExitStopped);
  EXPECT_NE(err_.str().find("time limit reached"), std::string::npos) << err_.str();
  // The program PACKed before the endless loop is still saved when the time limit stops the run.
  EXPECT_EQ(storedTitles(home_ / "Log" / "TVLog.dat"), std::vector<std::string>{"Kept"});
}

TEST_F(CliTest, CtrlCStopsTheRunAndKeepsWhatItStored) {
  // With the handler installed, SIGINT stops the run instead of ending the test process.
  installInterruptHandler();
  const std::string path = file("endless.pss", packingScript("endless", "Kept", true));
  // After 300 ms this thread signals its own process while cli() is still running the loop on the
  // main thread.
  std::thread interrupter([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(::getpid(), SIGINT);
  });
  const int code = cli({"run", path});
  interrupter.join();
  EXPECT_EQ(code, kExitStopped);
  EXPECT_NE(err_.str().find("interrupted, stopping"), std::string::npos) << err_.str();
  EXPECT_EQ(storedTitles(home_ / "Log" / "TVLog.dat"), std::vector<std::string>{"Kept"});
  ::signal(SIGINT, SIG_DFL);
}

TEST_F(CliTest, RoundStoppedInTheSecondScriptDoesNotRunTheThird) {
  file("libs/1.pss", packingScript("first", "First", false));
  file("libs/2.pss", packingScript("second", "Second", true));
  file("libs/3.pss", packingScript("third", "Third", false));
  EXPECT_EQ(cli({"round", "--timeout", "0.5"}), kExitStopped);
  // Each script in a round is announced on standard error as "[n/total] name ...", and no
  // announcement for the third means the round stopped there.
  EXPECT_NE(err_.str().find("[2/3] second ..."), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("[3/3]"), std::string::npos) << err_.str();
  EXPECT_EQ(storedTitles(home_ / "Log" / "TVLog.dat"),
            (std::vector<std::string>{"First", "Second"}));
}

// The broken script is reported and left out, the others run, and the
// exit code still tells of the broken one.
TEST_F(CliTest, RoundWithAScriptThatDoesNotCompileRunsTheOthers) {
  file("libs/1.pss", packingScript("first", "First", false));
  file("libs/2.pss", "SCRIPT broken;\r\nBEGIN x := (1; END.\r\n");
  // The other scripts run and save, but the exit code still reports the compile error.
  EXPECT_EQ(cli({"round"}), kExitCompileError);
  EXPECT_NE(err_.str().find("2.pss: 構文エラー"), std::string::npos) << err_.str();
  EXPECT_EQ(storedTitles(home_ / "Log" / "TVLog.dat"), (std::vector<std::string>{"First"}));
}

// Each bad setting of the home gives a message and leaves the files that
// are there as they were.
TEST_F(CliTest, BadHomesAndSettings) {
  struct Case {
    const char* name;
    const char* ini;  // mirabo.ini bytes (nullptr: a folder of that name)
    std::vector<std::string> args;
    int code;
    const char* onStderr;
  };
  const Case cases[] = {
      // /proc is a folder that no one, root included, can create files in.
      {"data folder not writable", "LOGDIR=/proc\r\n", {"round"}, kExitFailure,
       "cannot write in the data folder /proc/"},
      {"data folder under a file", "LOGDIR=blocker/Log\r\n", {"run", "ok.pss"}, kExitFailure,
       "cannot create the data folder"},
      {"damaged settings", "TABTYPE=two\r\n\x01\xff\xfe garbage\r\nHTTPTIMEOUT=\r\n", {"list"},
       kExitOk, "TABTYPE is not a number; using 0"},
      {"settings file is a folder", nullptr, {"list"}, kExitOk,
       "cannot read the settings file; using the defaults"},
      {"library folder is a file", "", {"round"}, kExitFailure,
       "cannot read the library folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all clears both a file and a folder left by the previous case.
    fs::remove_all(home_ / "mirabo.ini");
    std::string ini = c.ini ? c.ini : "";
    // The word "blocker" in the settings is replaced with the full path of a plain file, so the
    // data folder path runs through a file.
    if (const std::size_t at = ini.find("blocker"); at != std::string::npos)
      ini.replace(at, 7, file("blocker", "x"));
    if (c.ini) {
      std::ofstream(home_ / "mirabo.ini", std::ios::binary) << ini;
    } else {
      // A folder named mirabo.ini makes the settings file unreadable.
      fs::create_directories(home_ / "mirabo.ini");
    }
    fs::remove_all(home_ / "libs");
    if (std::string(c.name) == "library folder is a file") {
      file("libs", "not a folder");
    } else {
      fs::create_directories(home_ / "libs");
    }
    std::vector<std::string> args = c.args;
    // Run cases get a real script path that is written fresh for each case.
    if (args[0] == "run") args[1] = file("ok.pss", packingScript("ok", "X", false));
    EXPECT_EQ(cli(args), c.code);
    EXPECT_NE(err_.str().find(c.onStderr), std::string::npos) << err_.str();
    // No case may create the log.
    EXPECT_FALSE(fs::exists(home_ / "Log" / "TVLog.dat"));
    if (c.ini) {
      std::ifstream in(home_ / "mirabo.ini", std::ios::binary);
      // The settings file must stay byte for byte as written, even in the damaged case.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), ini);
    } else {
      EXPECT_TRUE(fs::is_directory(home_ / "mirabo.ini"));
    }
  }
}

TEST_F(CliTest, MissingHomeIsMadeAndSaidSo) {
  const fs::path fresh = home_ / "new" / "home";
  out_.str("");
  err_.str("");
  // The missing parent folders are created too.
  EXPECT_EQ(runCli({"--home", fresh.string(), "list"}, out_, err_, ""), kExitOk);
  EXPECT_NE(err_.str().find("made a new home " + fresh.string() + "/"), std::string::npos)
      << err_.str();
  EXPECT_TRUE(fs::is_directory(fresh / "Log"));
}

}  // namespace
}  // namespace mirabo::cli
