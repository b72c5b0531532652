#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/engine.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "support/recording_host.h"

namespace mirabo::app {
namespace {
namespace fs = std::filesystem;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("mirabo-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(home_);
    fs::create_directories(home_ / "libs");
  }
  void TearDown() override { fs::remove_all(home_); }

  void script(const std::string& file, const std::string& utf8Text) {
    std::ofstream(home_ / "libs" / file, std::ios::binary) << utf8ToSjis(utf8Text);
  }
  Engine& engine() {
    if (!engine_) {
      folders_ = makeFolders(home_.string() + "/", "");
      engine_ = std::make_unique<Engine>(folders_, settings_, host_);
    }
    return *engine_;
  }

  fs::path home_;
  AppFolders folders_;
  TInitParam settings_;
  testing::RecordingHost host_;
  std::unique_ptr<Engine> engine_;
  static inline int counter_ = 0;
};

TEST_F(EngineTest, ChannelListAndSetFile) {
  script("a.pss", "SCRIPT alpha;\r\nCONST CHANNELS = 'chan/list.txt';\r\nVAR got;\r\n"
                  "BEGIN got := %CHANNEL%; END.\r\n");
  script("b.pss", "SCRIPT beta;\r\nVAR got;\r\nBEGIN got := 'x' + %CHANNEL%; END.\r\n");
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  ASSERT_EQ(engine().driver().ScriptNames.size(), 2u);

  engine().selectScript(0);
  EXPECT_EQ(engine().setFile(), utf8ToSjis(folders_.data) + "list.set");
  EXPECT_EQ(engine().channelListFile(), utf8ToSjis(folders_.libs) + "chan/list.txt");
  EXPECT_EQ(engine().runCurrent().result, RunResult::Ended);
  EXPECT_EQ(engine().driver().GetVar("got"), engine().setFile());

  engine().selectScript(1);  // no CHANNELS: empty channel variable
  EXPECT_EQ(engine().setFile(), "");
  EXPECT_EQ(engine().runCurrent().result, RunResult::Ended);
  EXPECT_EQ(engine().driver().GetVar("got"), "x");
}

TEST_F(EngineTest, StopInTheSecondScriptEndsTheRound) {
  script("1.pss", "SCRIPT first;\r\nVAR i;\r\nBEGIN i := 1; END.\r\n");
  script("2.pss", "SCRIPT second;\r\nVAR i;\r\nBEGIN WHILE 1 DO i := i + 1; END.\r\n");
  script("3.pss", "SCRIPT third;\r\nVAR i;\r\nBEGIN i := 1; END.\r\n");
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  std::vector<std::string> started;
  host_.onEvents = [&] {
    if (engine().driver().ScriptName == "second") engine().stop();
  };
  RunOutcome out = engine().round([&](const RoundProgress& p, bool done) {
    if (!done) started.push_back(p.name);
    EXPECT_EQ(p.count, 3);
  });
  EXPECT_EQ(out.result, RunResult::Stopped);
  EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
  ASSERT_FALSE(host_.statusTexts[0].empty());
  EXPECT_EQ(host_.statusTexts[0].back(), sj("中断しました"));
  EXPECT_FALSE(engine().running());
  EXPECT_TRUE(engine().store().NotifyEnabled);
}

TEST_F(EngineTest, CompileAndRuntimeErrorsLeaveTheEngineIdle) {
  script("bad.pss", "SCRIPT bad;\r\nBEGIN x := (1; END.\r\n");
  RunOutcome c = engine().startUp();
  EXPECT_EQ(c.result, RunResult::CompileError);
  EXPECT_NE(c.message.find(sj("構文エラー")), std::string::npos);

  const std::string path = (home_ / "conv.pss").string();
  std::ofstream(path, std::ios::binary) << "SCRIPT conv;\r\nVAR a, b;\r\nBEGIN a := ' - '; b := -a; END.\r\n";
  ASSERT_EQ(engine().loadScriptFile(path).result, RunResult::Ended);
  engine().store().Modified = true;
  RunOutcome r = engine().runCurrent();
  // A run that fails still ends cleanly: notifications on, the log saved.
  EXPECT_FALSE(engine().running());
  EXPECT_TRUE(engine().store().NotifyEnabled);
  EXPECT_FALSE(engine().store().Modified);
  EXPECT_TRUE(fs::exists(folders_.data + "TVLog.dat"));
  EXPECT_EQ(r.result, RunResult::RuntimeError);
  EXPECT_EQ(r.message, sj("'-' は整数ではありません"));
}

// Three programs stored by one run: the log is not touched while the run
// goes on, and holds all three once it ends.
TEST_F(EngineTest, LogIsWrittenOnceAtTheEndOfARun) {
  // Each program is followed by enough work for the host to see events.
  std::string src = "SCRIPT three;\r\nVAR n, i;\r\nBEGIN\r\n  FOR n := 1 TO 3 DO BEGIN\r\n"
                    "    PACK(2: 'CH', 4: " + std::to_string(wallSeconds(2026, 12, 14, 20, 0, 0)) +
                    " + n * 3600, 7: 'P' + n);\r\n    FOR i := 1 TO 5000 DO ;\r\n  END;\r\nEND.\r\n";
  script("three.pss", src);
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  const std::string log = folders_.data + "TVLog.dat";
  engine().driver().machine().eventPeriodMicros = 0;  // events at every check
  int eventsWithLog = 0;
  host_.onEvents = [&] { eventsWithLog += fs::exists(log) ? 1 : 0; };
  EXPECT_EQ(engine().runCurrent().result, RunResult::Ended);
  EXPECT_GT(host_.eventCalls, 3);
  EXPECT_EQ(eventsWithLog, 0);
  TDataList saved;
  ASSERT_TRUE(saved.LoadLog(log));
  EXPECT_EQ(saved.Count(), 3);
}

// A log that is there but cannot be read is moved aside before the first
// save, so the programs in it are not overwritten.
TEST_F(EngineTest, UnreadableLogIsKeptAsideNotOverwritten) {
  const std::string log = home_.string() + "/Log/TVLog.dat";
  fs::create_directories(home_ / "Log");
  // Reading /proc/self/mem from its start fails with an I/O error, for root too.
  fs::create_symlink("/proc/self/mem", log);
  script("one.pss", "SCRIPT one;\r\nBEGIN PACK(2: 'CH', 4: 86400, 7: 'New'); END.\r\n");
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  ASSERT_FALSE(host_.messages.empty());
  EXPECT_NE(host_.messages[0].text.find(sj("データが読込めません!")), std::string::npos);

  EXPECT_FALSE(engine().runCurrent().saveFailed);
  EXPECT_TRUE(fs::is_symlink(log + ".unreadable"));
  EXPECT_EQ(fs::read_symlink(log + ".unreadable"), "/proc/self/mem");
  EXPECT_NE(host_.messages.back().text.find(utf8ToSjis(log + ".unreadable")), std::string::npos);
  TDataList saved;
  ASSERT_TRUE(saved.LoadLog(log));
  EXPECT_EQ(saved.Count(), 1);
}

TEST_F(EngineTest, RecordWritesNumberedIepgFilesAndMarks) {
  TDataList& s = engine().store();
  for (int i = 0; i < 4; ++i) {
    TDataInfo p;
    p.Channel = "CH";
    p.Title = "Show " + std::to_string(i);
    p.Start = static_cast<std::uint32_t>(wallSeconds(2006, 1, 5, 20 + i, 0, 0));
    p.End = p.Start + 1800;
    s.Add(p);
  }
  s.SortDefault();
  for (int i : {0, 1, 3}) s.SetSelected(i, true);
  std::vector<std::string> files = engine().recordSelected(true);
  ASSERT_EQ(files.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(files[static_cast<std::size_t>(n)], folders_.data + "mirabo" + std::to_string(n) + ".tvpi");
    EXPECT_TRUE(fs::exists(files[static_cast<std::size_t>(n)]));
  }
  EXPECT_EQ(host_.opened, files);
  EXPECT_EQ(s.GetMark(0), kMarkReserved);
  EXPECT_EQ(s.GetMark(2), kMarkNone);
  EXPECT_EQ(s.GetMark(3), kMarkReserved);

  engine().cancelSelected();
  EXPECT_EQ(s.GetMark(0), kMarkNone);
  engine().recordedSelected();
  EXPECT_EQ(s.GetMark(1), kMarkRecorded);

  engine().excludeTitle("Show 2");
  EXPECT_EQ(s.Count(), 3);
  EXPECT_TRUE(fs::exists(folders_.data + "Exclude.dat"));
}

}  // namespace
}  // namespace mirabo::app
