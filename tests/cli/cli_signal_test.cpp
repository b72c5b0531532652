// How a mirabo-cli process ends when told to from outside: SIGTERM and
// SIGHUP stop the run as Ctrl-C does and save what it stored (exit 3); a
// closed standard output does not kill it before it saves.

#include <signal.h>

#include "cli_fixture.h"
#include "cli_process.h"
#include "support/temp_dir.h"

namespace mirabo::cli {
namespace {

class CliSignalTest : public CliTest {
 protected:
  // Stores "Kept", leaves a mark file, then `body`.
  std::string script(const std::string& body) {
    const std::string start = std::to_string(wallSeconds(2026, 12, 14, 20, 0, 0));
    return file("s.pss", "SCRIPT s;\r\nVAR i;\r\nBEGIN\r\n  PACK(1: 1, 2: 'CH', 4: " + start +
                             ", 7: 'Kept');\r\n  SAVEF('" + marker() + "', 'x');\r\n" + body +
                             "END.\r\n");
  }
  std::string marker() const { return (home_ / "started").string(); }
  std::vector<std::string> titles() {
    TDataList s;
    s.LoadLog((home_ / "Log" / "TVLog.dat").string());
    std::vector<std::string> t;
    for (int i = 0; i < s.Count(); ++i) t.push_back(s.Record(i).Title);
    return t;
  }
  testing::TempDir outputs_;
};

// Whether the run is between instructions or inside a long SLEEP.
TEST_F(CliSignalTest, TerminateAndHangUpStopSaveAndExitThree) {
  const struct {
    int sig;
    const char* body;
    const char* said;
  } cases[] = {{SIGTERM, "  WHILE 1 DO i := i + 1;\r\n", "terminated, stopping"},
               {SIGHUP, "  WHILE 1 DO i := i + 1;\r\n", "hung up, stopping"},
               {SIGTERM, "  SLEEP(600000);\r\n", "terminated, stopping"},
               {SIGINT, "  SLEEP(600000);\r\n", "interrupted, stopping"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.said) + c.body);
    const std::string path = script(c.body);
    fs::remove(marker());
    fs::remove(home_ / "Log" / "TVLog.dat");
    CliProcess run({"--home", home_.string(), "run", path}, outputs_.path().string());
    ASSERT_TRUE(eventually([&] { return fs::exists(marker()); })) << run.err();
    run.signal(c.sig);
    EXPECT_EQ(run.wait(), kExitStopped) << run.err();
    EXPECT_NE(run.err().find(c.said), std::string::npos) << run.err();
    EXPECT_EQ(titles(), std::vector<std::string>{"Kept"});
  }
}

// `mirabo-cli run ... | head -1`: the reader goes away, the run goes on
// to its end and saves.
TEST_F(CliSignalTest, ClosedOutputDoesNotLoseTheRun) {
  const std::string path = script("  FOR i := 1 TO 20000 DO PRINT('line ', i);\r\n");
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  ::close(pipeFds[0]);  // nobody reads
  CliProcess run({"--home", home_.string(), "run", path}, outputs_.path().string(), pipeFds[1]);
  ::close(pipeFds[1]);
  EXPECT_EQ(run.wait(), kExitOk) << run.err();
  EXPECT_EQ(titles(), std::vector<std::string>{"Kept"});
}

}  // namespace
}  // namespace mirabo::cli
