/*
 * Drives a real Engine over a throwaway home folder whose libs subfolder holds script files. It
 * checks what startUp, runCurrent, round and the record actions return, and what they leave on
 * disk and in the RecordingHost. The fixture builds the Engine only on the first call to engine(),
 * so a test writes scripts, log files and settings_ first, and resets engine_ to have a later
 * engine() rebuild from the changed state. The host's onEvents hook runs inside a run, which is
 * how tests stop a run midway or look at the disk while it goes on. Log tests reload the saved
 * TVLog.dat with TDataList::LoadLog to count what was written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/core/engine.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace mirabo::app {
namespace {
namespace fs = std::filesystem;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id plus a per-process counter gives each test its own folder, so tests in one
    // run or in parallel processes never share files.
    home_ = fs::temp_directory_path() /
            ("mirabo-engine-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Clears whatever an earlier crashed run left under the same name before the libs folder is
    // made.
    fs::remove_all(home_);
    fs::create_directories(home_ / "libs");
  }
  void TearDown() override { fs::remove_all(home_); }

  void script(const std::string& file, const std::string& utf8Text) {
    // Binary mode keeps the scripts' CRLF line ends byte for byte; the bytes written are what
    // utf8ToSjis returns for the UTF-8 source.
    std::ofstream(home_ / "libs" / file, std::ios::binary) << utf8ToSjis(utf8Text);
  }
  Engine& engine() {
    // Built lazily so the scripts, settings_ and log files made before the first call are what the
    // Engine starts from; tests reset engine_ to have the next call build a fresh Engine.
    if (!engine_) {
      // The trailing slash matters: the tests join names straight onto folders_.data and
      // folders_.libs, as in folders_.data + "TVLog.dat".
      folders_ = makeFolders(home_.string() + "/", "");
      engine_ = std::make_unique<Engine>(folders_, settings_, host_);
    }
    return *engine_;
  }

  fs::path home_;
  AppFolders folders_;
  TInitParam settings_;
  testing::RecordingHost host_;
  // Declared after the members it is built from, so it is destroyed before them.
  std::unique_ptr<Engine> engine_;
  // Shared by every test in the process and only counts up, keeping folder names apart even when
  // the same test runs twice.
  static inline int counter_ = 0;
};

TEST_F(EngineTest, ChannelListAndSetFile) {
  // The channel list path is relative to libs: 'chan/list.txt' gives libs + "chan/list.txt" as the
  // list and data + "list.set" as the set file, and %CHANNEL% reads that set file path.
  script("a.pss", "SCRIPT alpha;\r\nCONST CHANNELS = 'chan/list.txt';\r\nVAR got;\r\n"
                  "BEGIN got := %CHANNEL%; END.\r\n");
  script("b.pss", "SCRIPT beta;\r\nVAR got;\r\nBEGIN got := 'x' + %CHANNEL%; END.\r\n");
  // startUp loads and runs both scripts in libs, so ScriptNames holds two names.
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
  // The second script loops forever, so only the stop from the event hook can end it.
  script("2.pss", "SCRIPT second;\r\nVAR i;\r\nBEGIN WHILE 1 DO i := i + 1; END.\r\n");
  script("3.pss", "SCRIPT third;\r\nVAR i;\r\nBEGIN i := 1; END.\r\n");
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  std::vector<std::string> started;
  // The hook runs at the host's event checks during a run; it stops as soon as the running script
  // is the second one, so the third never starts.
  host_.onEvents = [&] {
    if (engine().driver().ScriptName == "second") engine().stop();
  };
  // Only calls with done false are recorded, one per script started; count is the round's script
  // total, 3 on every call.
  RunOutcome out = engine().round([&](const RoundProgress& p, bool done) {
    if (!done) started.push_back(p.name);
    EXPECT_EQ(p.count, 3);
  });
  EXPECT_EQ(out.result, RunResult::Stopped);
  EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
  // The last text on the first status line is the stop message.
  ASSERT_FALSE(host_.statusTexts[0].empty());
  EXPECT_EQ(host_.statusTexts[0].back(), sj("中断しました"));
  // After a stopped round the engine is idle again with notifications back on.
  EXPECT_FALSE(engine().running());
  EXPECT_TRUE(engine().store().NotifyEnabled);
}

// A library folder that cannot be listed is told apart from one without
// scripts; a missing one simply holds none.
TEST_F(EngineTest, LibraryFolderThatCannotBeListedIsSaidSo) {
  // Each case rebuilds libs from scratch: a plain file where the folder should be, no folder at
  // all, or a folder with one script.
  const struct {
    const char* name;
    bool libsIsAFile, libsMissing;
    std::size_t scripts;
  } kCases[] = {
      {"scripts", false, false, 1},
      {"a file instead of the folder", true, false, 0},
      {"no folder", false, true, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_ / "libs");
    if (c.libsIsAFile) std::ofstream(home_ / "libs") << "not a folder";
    if (!c.libsIsAFile && !c.libsMissing) {
      fs::create_directories(home_ / "libs");
      script("a.pss", "SCRIPT alpha;\r\nBEGIN END.\r\n");
    }
    // The same Engine serves all cases; loadScripts rereads libs each time, so the count and the
    // unreadable text follow the current case only.
    engine().loadScripts();
    EXPECT_EQ(engine().driver().ScriptNames.size(), c.scripts);
    // Only the file case reports a text; a missing folder gives zero scripts and an empty report,
    // which is printed when the check fails.
    EXPECT_EQ(engine().libraryUnreadable().empty(), !c.libsIsAFile) << engine().libraryUnreadable();
  }
}

TEST_F(EngineTest, CompileAndRuntimeErrorsLeaveTheEngineIdle) {
  // The unclosed parenthesis fails compilation, and startUp returns CompileError with the syntax
  // error text in message.
  script("bad.pss", "SCRIPT bad;\r\nBEGIN x := (1; END.\r\n");
  RunOutcome c = engine().startUp();
  EXPECT_EQ(c.result, RunResult::CompileError);
  EXPECT_NE(c.message.find(sj("構文エラー")), std::string::npos);

  const std::string path = (home_ / "conv.pss").string();
  // Written outside libs and loaded by its path; negating the string ' - ' is what fails at run
  // time.
  std::ofstream(path, std::ios::binary) << "SCRIPT conv;\r\nVAR a, b;\r\nBEGIN a := ' - '; b := -a; END.\r\n";
  ASSERT_EQ(engine().loadScriptFile(path).result, RunResult::Ended);
  // Set by hand so the end-of-run save has something to write; Modified false and an existing
  // TVLog.dat afterwards show the save ran despite the error.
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
  // Each pass of the FOR stores one program on channel 'CH', starting an hour after the last, with
  // a title built from 'P' and n; the empty 5000-step loop gives the engine checkpoints between
  // stores.
  script("three.pss", src);
  ASSERT_EQ(engine().startUp().result, RunResult::Ended);
  const std::string log = folders_.data + "TVLog.dat";
  engine().driver().machine().eventPeriodMicros = 0;  // events at every check
  int eventsWithLog = 0;
  // Counts events that already see the log file; it must stay 0 because the log is only written
  // once the run has ended.
  host_.onEvents = [&] { eventsWithLog += fs::exists(log) ? 1 : 0; };
  EXPECT_EQ(engine().runCurrent().result, RunResult::Ended);
  // More than three events shows the hook ran while programs were being stored, not only around
  // them.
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
  // Loading at startUp fails on the link's target, and the first host message reports that the
  // data could not be read.
  ASSERT_FALSE(host_.messages.empty());
  EXPECT_NE(host_.messages[0].text.find(sj("データが読込めません!")), std::string::npos);

  // The first save moves the link itself aside: the .unreadable name is still a symlink to
  // /proc/self/mem, and the last message names that path.
  EXPECT_FALSE(engine().runCurrent().saveFailed);
  EXPECT_TRUE(fs::is_symlink(log + ".unreadable"));
  EXPECT_EQ(fs::read_symlink(log + ".unreadable"), "/proc/self/mem");
  EXPECT_NE(host_.messages.back().text.find(utf8ToSjis(log + ".unreadable")), std::string::npos);
  TDataList saved;
  // The fresh log holds only the one program this run stored.
  ASSERT_TRUE(saved.LoadLog(log));
  EXPECT_EQ(saved.Count(), 1);
}

// Builds count log lines for the indices from through from + count - 1, each on the same date with
// a start of 05:00 plus i hours and a title ending in i; from 2 with count 3 gives indices 2, 3
// and 4.
std::string sjisLogLines(int from, int count) {
  std::string text;
  for (int i = from; i < from + count; ++i)
    text += "2026/12/14,1," + sj("みらぼ") + ",g," + std::to_string(wallSeconds(2026, 12, 14, 5, 0, 0) + i * 3600) +
            ",0,0," + sj("番組") + std::to_string(i) + ",,,,,\r\n";
  return text;
}

// A log that loading did not take in whole (damaged lines, another
// encoding) is copied aside before the first save, under a name that does
// not replace an earlier copy, and the user hears how much was skipped and
// where the copy is.
TEST_F(EngineTest, DamagedOrReencodedLogIsKeptAsideBeforeTheFirstSave) {
  // loaded is how many programs startUp takes in, aside the suffix the copy gets, and notice a
  // text the load message must contain.
  struct Case {
    const char* name;
    std::string bytes;
    const char* aside;
    int loaded;
    const char* notice;
  };
  // With the stray quote after two good lines only those 2 load and the notice holds 300, the
  // lines after it; .damaged1 is used because .damaged already exists. Both UTF-8 forms load whole
  // but still go aside as .utf8.
  const Case cases[] = {
      {"stray quote", sjisLogLines(0, 2) + "\"" + sjisLogLines(2, 300), ".damaged1", 2, "300"},
      {"UTF-8", sjisToUtf8(sjisLogLines(0, 40)), ".utf8", 40, "UTF-8"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + sjisToUtf8(sjisLogLines(0, 5)), ".utf8", 5, "UTF-8"},
  };
  script("one.pss", "SCRIPT one;\r\nBEGIN PACK(2: 'CH', 4: 86400, 7: 'New'); END.\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Engine per case, so each startUp loads this case's log and shows exactly one message.
    engine_.reset();
    host_.messages.clear();
    fs::remove_all(home_ / "Log");
    fs::create_directories(home_ / "Log");
    const std::string log = (home_ / "Log" / "TVLog.dat").string();
    std::ofstream(log, std::ios::binary) << c.bytes;
    // An earlier copy under the plain .damaged name, which must survive untouched.
    std::ofstream(log + ".damaged", std::ios::binary) << "an earlier copy";
    ASSERT_EQ(engine().startUp().result, RunResult::Ended);
    ASSERT_EQ(engine().store().Count(), c.loaded);
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_NE(host_.messages[0].text.find(c.notice), std::string::npos) << sjisToUtf8(host_.messages[0].text);

    EXPECT_FALSE(engine().runCurrent().saveFailed);
    // The copy holds the log's bytes exactly as they were before the save.
    EXPECT_EQ(testing::readFileBytes(log + c.aside), c.bytes);
    EXPECT_EQ(testing::readFileBytes(log + ".damaged"), "an earlier copy");
    EXPECT_NE(host_.messages.back().text.find(utf8ToSjis(log + c.aside)), std::string::npos);
    TDataList saved;
    ASSERT_TRUE(saved.LoadLog(log));
    EXPECT_EQ(saved.Count(), c.loaded + 1);
    // The rewritten log now loads whole, so nothing in it calls for keeping a copy.
    EXPECT_FALSE(saved.LastLogLoad().keepOriginal());
    // Kept once: the next save writes the log alone.
    const std::size_t shown = host_.messages.size();
    // A change after the first save; saving again adds no message, so no second copy is made.
    engine().store().SetMark(0, kMarkReserved);
    EXPECT_TRUE(engine().saveLog());
    EXPECT_EQ(host_.messages.size(), shown);
  }
}

// A run that stores nothing leaves the log file as it was, even a damaged
// one (no copy aside is made either).
TEST_F(EngineTest, RunThatChangesNothingDoesNotRewriteTheLog) {
  fs::create_directories(home_ / "Log");
  const std::string log = (home_ / "Log" / "TVLog.dat").string();
  script("idle.pss", "SCRIPT idle;\r\nVAR i;\r\nBEGIN i := 1; END.\r\n");
  // Both an intact log and one with a broken last line must stay as they were.
  for (const std::string& bytes : {sjisLogLines(0, 3), sjisLogLines(0, 3) + "broken\r\n"}) {
    engine_.reset();
    std::ofstream(log, std::ios::binary) << bytes;
    const auto before = fs::last_write_time(log);
    // Back-dating by an hour makes any rewrite show as a different time, even on a file system
    // with coarse time stamps.
    fs::last_write_time(log, before - std::chrono::hours(1));
    ASSERT_EQ(engine().startUp().result, RunResult::Ended);
    EXPECT_EQ(engine().runCurrent().result, RunResult::Ended);
    EXPECT_EQ(fs::last_write_time(log), before - std::chrono::hours(1));
    EXPECT_EQ(testing::readFileBytes(log), bytes);
    // No copy aside even for the broken log, since nothing was saved.
    EXPECT_FALSE(fs::exists(log + ".damaged"));
  }
}

// Long built-ins let the host's events run while they work, so Stop (and
// the time limit) ends them early instead of after they finish.
TEST_F(EngineTest, LongBuiltinsSeeStopWhileTheyWork) {
  const struct {
    const char* name;
    const char* statement;
  } cases[] = {
      {"SORTCSV", "s := SORTCSV(s);"},
      {"REPLACE", "s := REPLACE(s, 'a', 'xy', 1);"},
      {"STRCONV", "s := STRCONV(s, 4);"},
      {"STRIP", "STRIP(s);"},
      {"clip", "FOREACH p IN @CLIP[pair, s] DO i := i + 1;"},
  };
  for (const auto& c : cases) {
    for (const bool stopInside : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stopInside ? " stopped" : ""));
      engine_.reset();
      host_.printed.clear();
      // s starts as 4 characters and doubles 17 times, 4 × 2^17 = 524288 characters, enough work
      // for many event checks inside the one statement between the two PRINTs.
      script("long.pss", std::string("SCRIPT long;\r\npair[]:-${first},${second};\r\n-::\r\n"
                                     "VAR s, i, p;\r\nBEGIN\r\n  s := 'b,a;';\r\n"
                                     "  FOR i := 1 TO 17 DO s := s + s;\r\n  PRINT('before');\r\n  ") +
                             c.statement + "\r\n  PRINT('after');\r\nEND.\r\n");
      ASSERT_EQ(engine().startUp().result, RunResult::Ended);
      // Zero period makes every check deliver host events.
      engine().driver().machine().eventPeriodMicros = 0;
      int during = 0;  // events between the two PRINTs
      host_.onEvents = [&] {
        // Counts only while exactly 'before' has been printed, that is while the long statement
        // runs.
        if (host_.printed.size() != 1) return;
        // Stopping on the fifth such event must return Stopped and never print 'after'.
        if (++during == 5 && stopInside) engine().stop();
      };
      const RunOutcome r = engine().runCurrent();
      if (stopInside) {
        EXPECT_EQ(r.result, RunResult::Stopped);
        EXPECT_EQ(host_.printed, std::vector<std::string>{"before"});
      } else {
        EXPECT_EQ(r.result, RunResult::Ended) << r.message;
        // Without a stop the built-in still let more than five events through while it worked.
        EXPECT_GT(during, 5);
      }
    }
  }
}

// HTTPTIMEOUT is the minutes a whole request may take; 0 lifts the limit.
TEST_F(EngineTest, HttpTimeoutSettingLimitsEachRequestInAll) {
  // Minutes times 60 seconds: 30 gives 1800, 2 gives 120, and zero and negative minutes both give
  // 0.
  for (const auto& [minutes, seconds] : {std::pair{30, 1800}, {2, 120}, {0, 0}, {-5, 0}}) {
    // Resetting makes the next engine() build an Engine from the new setting.
    engine_.reset();
    settings_.httpTimeout = minutes;
    EXPECT_EQ(engine().http().TotalTimeout(), seconds) << minutes;
  }
}

TEST_F(EngineTest, RecordWritesNumberedIepgFilesAndMarks) {
  TDataList& s = engine().store();
  // Four half-hour programs starting one hour apart from 20:00.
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
  // Files are numbered from 0 in the data folder, one per selected program, and afterwards
  // host_.opened holds the same paths.
  std::vector<std::string> files = engine().recordSelected(true);
  ASSERT_EQ(files.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(files[static_cast<std::size_t>(n)], folders_.data + "mirabo" + std::to_string(n) + ".tvpi");
    EXPECT_TRUE(fs::exists(files[static_cast<std::size_t>(n)]));
  }
  EXPECT_EQ(host_.opened, files);
  // Selected programs get the reserved mark; the unselected index 2 keeps none.
  EXPECT_EQ(s.GetMark(0), kMarkReserved);
  EXPECT_EQ(s.GetMark(2), kMarkNone);
  EXPECT_EQ(s.GetMark(3), kMarkReserved);

  // The recorder may not have read the first files yet: a second
  // reservation numbers on past them.
  std::ifstream first(files[0], std::ios::binary);
  const std::string firstText{std::istreambuf_iterator<char>(first), {}};
  // mirabo0 to mirabo2 still exist, so numbering goes on from 3 to 5 and the first file keeps its
  // text.
  const std::vector<std::string> again = engine().recordSelected(false);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0], folders_.data + "mirabo3.tvpi");
  EXPECT_EQ(again[2], folders_.data + "mirabo5.tvpi");
  std::ifstream reread(files[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reread), {}), firstText);

  // Cancelling clears the reserved mark on the selection; recordedSelected then gives a selected
  // program the recorded mark.
  engine().cancelSelected();
  EXPECT_EQ(s.GetMark(0), kMarkNone);
  engine().recordedSelected();
  EXPECT_EQ(s.GetMark(1), kMarkRecorded);

  // Excluding a title drops its program from the store, 4 to 3, and writes Exclude.dat.
  engine().excludeTitle("Show 2");
  EXPECT_EQ(s.Count(), 3);
  EXPECT_TRUE(fs::exists(folders_.data + "Exclude.dat"));
}

}  // namespace
}  // namespace mirabo::app
