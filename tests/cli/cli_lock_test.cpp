// One writer per home, shown with real processes: a second writer names
// the holder and exits 4, or waits its turn with --wait; a holder that
// died holds nothing; readers never wait.

#include <signal.h>

#include "cli_fixture.h"
#include "cli_process.h"
#include "support/temp_dir.h"

namespace mirabo::cli {
namespace {

// Stores one program titled `title`, then sleeps `sleeps` times 50 ms
// (forever when negative).
std::string sleepyScript(const std::string& title, int sleeps) {
  const std::string start = std::to_string(wallSeconds(2026, 12, 14, 20, 0, 0));
  return "SCRIPT s" + title + ";\r\nVAR i;\r\nBEGIN\r\n  PACK(1: 1, 2: 'CH', 4: " + start + " + " +
         std::to_string(title.size() * 600) + ", 7: '" + title + "');\r\n" +
         (sleeps < 0 ? "  WHILE 1 DO SLEEP(50);\r\n"
                     : "  FOR i := 1 TO " + std::to_string(sleeps) + " DO SLEEP(50);\r\n") +
         "END.\r\n";
}

class CliLockTest : public CliTest {
 protected:
  std::string lockText() const { return testing::readFileBytes((home_ / "Log" / "mirabo.lock").string()); }
  bool heldBy(const CliProcess& p) const {
    return lockText() == "mirabo-cli " + std::to_string(p.pid()) + "\n";
  }
  std::vector<std::string> titles() {
    TDataList s;
    s.LoadLog((home_ / "Log" / "TVLog.dat").string());
    std::vector<std::string> t;
    for (int i = 0; i < s.Count(); ++i) t.push_back(s.Record(i).Title);
    std::sort(t.begin(), t.end());
    return t;
  }
  testing::TempDir outputs_;
};

TEST_F(CliLockTest, SecondWriterNamesTheHolderAndADeadHolderHoldsNothing) {
  storePrograms();
  const std::string holder = file("holder.pss", sleepyScript("Holder", -1));
  const std::string mine = file("mine.pss", sleepyScript("Mine", 0));
  CliProcess running({"--home", home_.string(), "run", holder}, outputs_.path().string());
  ASSERT_TRUE(eventually([&] { return heldBy(running); })) << running.err();

  for (const std::vector<std::string>& writer :
       {std::vector<std::string>{"run", mine}, {"reserve", "0"}, {"round"}}) {
    SCOPED_TRACE(writer[0]);
    EXPECT_EQ(cli(writer), kExitFailure);
    EXPECT_NE(err_.str().find("is in use by mirabo-cli (process " + std::to_string(running.pid()) + ")"),
              std::string::npos)
        << err_.str();
  }
  // Readers do not lock.
  EXPECT_EQ(cli({"list"}), kExitOk) << err_.str();
  EXPECT_NE(out_.str().find("映画"), std::string::npos);

  running.signal(SIGKILL);
  EXPECT_EQ(running.wait(), 128 + SIGKILL);
  EXPECT_TRUE(heldBy(running));  // the dead holder's name is still in the file
  EXPECT_EQ(cli({"run", mine}), kExitOk) << err_.str();
  EXPECT_EQ(titles().size(), 4u);
}

// The temporary file of a writer killed during a save is removed by the
// next writer; a reader leaves it.
TEST_F(CliLockTest, NextWriterSweepsWhatAKilledWriterLeft) {
  CliProcess killed({"--home", home_.string(), "list"}, outputs_.path().string());
  killed.wait();  // its process id is now free
  const fs::path stale = home_ / "Log" / ("TVLog.dat.tmp" + std::to_string(killed.pid()) + "_0");
  std::ofstream(stale) << "half a log";
  EXPECT_EQ(cli({"list"}), kExitOk);
  EXPECT_TRUE(fs::exists(stale));
  EXPECT_EQ(cli({"run", file("mine.pss", sleepyScript("Mine", 0))}), kExitOk) << err_.str();
  EXPECT_FALSE(fs::exists(stale));
}

// Six runs started together, each waiting its turn: every run's program is
// in the log at the end.
TEST_F(CliLockTest, WritersThatWaitKeepEachOthersPrograms) {
  std::vector<std::unique_ptr<CliProcess>> runs;
  std::vector<std::string> expected;
  for (int i = 0; i < 6; ++i) {
    const std::string title = "Run" + std::string(static_cast<std::size_t>(i + 1), 'x');
    expected.push_back(title);
    const std::string path = file("r" + std::to_string(i) + ".pss", sleepyScript(title, 2));
    runs.push_back(std::make_unique<CliProcess>(
        std::vector<std::string>{"--home", home_.string(), "run", path, "--wait", "120"},
        outputs_.path().string()));
  }
  for (auto& r : runs) EXPECT_EQ(r->wait(), kExitOk) << r->err();
  EXPECT_EQ(titles(), expected);
}

// A reservation made while a round runs waits for the round's save and is
// not lost by it.
TEST_F(CliLockTest, ReserveDuringARoundKeepsTheMark) {
  storePrograms();
  file("libs/1.pss", sleepyScript("Round", 10));
  CliProcess round({"--home", home_.string(), "round"}, outputs_.path().string());
  ASSERT_TRUE(eventually([&] { return heldBy(round); })) << round.err();
  EXPECT_EQ(cli({"reserve", "0", "--wait", "120"}), kExitOk) << err_.str();
  EXPECT_EQ(round.wait(), kExitOk) << round.err();

  TDataList s;
  ASSERT_TRUE(s.LoadLog((home_ / "Log" / "TVLog.dat").string()));
  ASSERT_EQ(s.Count(), 4);
  s.SortDefault();
  EXPECT_EQ(s.Record(0).Mark, kMarkReserved);
  EXPECT_EQ(s.Record(3).Title, "Round");
}

}  // namespace
}  // namespace mirabo::cli
