// tv_grab_jp_mirabo in-process: its command line, configuration, channel
// list and the days it writes.

#include <sstream>

#include "app/core/xmltv.h"
#include "cli/grab_args.h"
#include "cli/grab_config.h"
#include "cli/grabber.h"
#include "cli_fixture.h"
#include "common/zone.h"
#include "support/temp_dir.h"

namespace mirabo::cli {
namespace {

// Each bad command line must throw std::invalid_argument: an unknown option, a zero day count, a
// missing or non-numeric value, a negative offset, a bare word, two actions at once, and a --wait
// of inf. The streamed bad[0] tells which case failed.
TEST(GrabArgs, XmltvOptionsAndUnknownOnes) {
  // No action option is given here, so the parsed action is Grab, while the other options fill
  // their own fields.
  GrabOptions o = parseGrabArgs({"--config-file", "c.conf", "--offset", "1", "--days", "2",
                                 "--quiet", "--output", "x.xml", "--stored"});
  EXPECT_EQ(o.action, GrabAction::Grab);
  EXPECT_EQ(o.configFile, "c.conf");
  EXPECT_EQ(o.offset, 1);
  EXPECT_EQ(o.days, 2);
  EXPECT_TRUE(o.quiet);
  EXPECT_TRUE(o.stored);
  EXPECT_EQ(o.output, "x.xml");
  EXPECT_EQ(parseGrabArgs({"--capabilities"}).action, GrabAction::Capabilities);
  EXPECT_EQ(parseGrabArgs({"--configure", "--config-file", "c"}).action, GrabAction::Configure);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--ahdmegkeja"}, {"--days", "0"}, {"--days"}, {"--offset", "-1"},
        {"--days", "2x"}, {"extra"}, {"--configure", "--list-channels"}, {"--wait", "inf"}})
    EXPECT_THROW(parseGrabArgs(bad), std::invalid_argument) << bad[0];
}

TEST(GrabConfigFile, ReadsWhatItWrites) {
  GrabConfig c;
  c.home = "/srv/mirabo home";
  c.channels = {"a.jp", "b.jp"};
  c.excluded = {"c.jp"};
  mirabo::testing::TempDir dir;
  const std::string path = dir.file("g.conf");
  // grabConfigText and readGrabConfig must undo each other: the home with a space in it, the
  // channel order and the excluded list all come back unchanged.
  std::ofstream(path) << grabConfigText(c);
  const GrabConfig back = readGrabConfig(path);
  EXPECT_EQ(back.home, c.home);
  EXPECT_EQ(back.channels, c.channels);
  EXPECT_EQ(back.excluded, c.excluded);
  EXPECT_TRUE(back.wants("a.jp"));
  EXPECT_FALSE(back.wants("c.jp"));
  EXPECT_FALSE(back.wants("new.jp"));  // a list names every channel wanted
  // A default configuration has no channel list, so it wants any channel, even one it has never
  // seen.
  EXPECT_TRUE(GrabConfig{}.wants("new.jp"));

  // A channels= key is not read as a channel line and makes readGrabConfig throw, as does a file
  // that does not exist.
  std::ofstream(path) << "home=/x\nchannels=a\n";
  EXPECT_THROW(readGrabConfig(path), std::runtime_error);
  EXPECT_THROW(readGrabConfig(dir.file("missing.conf")), std::runtime_error);
}

class GrabberTest : public CliTest {
 protected:
  // The clock is pinned at 2026-12-14 12:00 and the listing zone reset to the default. Day offsets
  // and the +0900 times in the documents then depend on neither when nor where the tests run.
  void SetUp() override {
    CliTest::SetUp();
    config_ = (home_ / "grab.conf").string();
    clock_.set(static_cast<std::uint32_t>(wallSeconds(2026, 12, 14, 12, 0, 0)));
    setCurrentClock(&clock_);
    setListingZone(kDefaultListingZone);
  }
  // SetUp installed the fixed clock by address, so it is unhooked here before the fixture member
  // clock_ goes away.
  void TearDown() override {
    setCurrentClock(nullptr);
    CliTest::TearDown();
  }
  // Clears out_ and err_ first, so each check sees only this call's output. The answers feed
  // standard input, and tty says whether that input counts as a terminal.
  int grab(std::vector<std::string> args, const std::string& answers = "", bool tty = false) {
    out_.str("");
    err_.str("");
    std::istringstream in(answers);
    return runGrabber(args, out_, err_, "", in, tty);
  }
  // Three programs a day for three days from 2026-12-14, on two channels.
  void storeDays() {
    TDataList s;
    for (int day = 0; day < 3; ++day)
      for (int h : {5, 20, 26}) {  // 26: 02:00 of the next calendar day
        TDataInfo p;
        // Days 0 and 2 go on channel 1 and day 1 on channel 2, so channel 1 holds six programs and
        // channel 2 holds three.
        p.Channel = sj(day % 2 ? "東都放送" : "みらぼテレビ");
        p.ChannelNo = day % 2 ? 2 : 1;
        p.Title = sj("番組") + std::to_string(day) + "-" + std::to_string(h);
        // Start is midnight of the day plus h hours: for day 0 and h 26 that is 2026-12-15 02:00.
        p.Start = static_cast<std::uint32_t>(wallSeconds(2026, 12, 14 + day, 0, 0, 0) + h * 3600);
        p.End = p.Start + 1800;
        s.Add(p);
      }
    // The store is saved as Log/TVLog.dat under the home the configuration names, which is where
    // the grabber reads it.
    s.LogFileName = (home_ / "Log" / "TVLog.dat").string();
    ASSERT_TRUE(s.SaveLog());
  }
  // The search resumes one byte after each hit, so overlapping occurrences are counted too.
  int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  std::string config_;
  FixedClock clock_{0};
};

TEST_F(GrabberTest, DescribesItself) {
  EXPECT_EQ(grab({"--capabilities"}), 0);
  EXPECT_EQ(out_.str(), "baseline\nmanualconfig\npreferredmethod\n");
  EXPECT_EQ(grab({"--preferredmethod"}), 0);
  EXPECT_EQ(out_.str(), "allatonce\n");
  EXPECT_EQ(grab({"--description"}), 0);
  // rfind at position 0 only matches at the start, so this checks that the description begins with
  // Japan.
  EXPECT_EQ(out_.str().rfind("Japan", 0), 0u);
  EXPECT_EQ(grab({"--version"}), 0);
  EXPECT_NE(out_.str().find("tv_grab_jp_mirabo"), std::string::npos);
  EXPECT_EQ(grab({"--ahdmegkeja"}), kExitUsage);
  EXPECT_NE(err_.str().find("unknown option --ahdmegkeja"), std::string::npos);
  EXPECT_TRUE(invokedAsGrabber("/usr/bin/tv_grab_jp_mirabo"));
  EXPECT_FALSE(invokedAsGrabber("/usr/bin/mirabo-cli"));
}

TEST_F(GrabberTest, ConfigureKeepsTheHomeAndAsksOnlyOnATerminal) {
  storeDays();
  const std::string one = app::xmltvChannelId(1, sj("みらぼテレビ"));
  const std::string two = app::xmltvChannelId(2, sj("東都放送"));
  const std::vector<std::string> both = one < two ? std::vector<std::string>{one, two}
                                                  : std::vector<std::string>{two, one};
  // The configuration holds only the home. Without a terminal, --configure keeps that home, lists
  // every stored channel in the order of both, and excludes none.
  std::ofstream(config_) << "home=" << home_.string() << "\n";
  ASSERT_EQ(grab({"--configure", "--config-file", config_}), 0) << err_.str();
  GrabConfig c = readGrabConfig(config_);
  EXPECT_EQ(c.home, home_.string());
  EXPECT_EQ(c.channels, both);
  EXPECT_TRUE(c.excluded.empty());

  // On a terminal: the home kept with an empty answer, the first channel
  // left out, the second taken by default at the end of the answers.
  ASSERT_EQ(grab({"--configure", "--config-file", config_}, "\nno\n", true), 0);
  c = readGrabConfig(config_);
  EXPECT_EQ(c.home, home_.string());
  EXPECT_EQ(c.excluded, std::vector<std::string>{both[0]});
  EXPECT_EQ(c.channels, std::vector<std::string>{both[1]});
  // The prompts, among them the one for the home, are written to the error stream.
  EXPECT_NE(err_.str().find("Mirabo home"), std::string::npos);

  // Grabbing with a configuration file that does not exist fails, and the message points to
  // --configure.
  EXPECT_EQ(grab({"--config-file", (home_ / "none.conf").string()}), kExitFailure);
  EXPECT_NE(err_.str().find("--configure"), std::string::npos);
}

// A day runs from 04:00 to 04:00: the 02:00 program belongs to the day
// before, and separate days add up to the days grabbed at once.
TEST_F(GrabberTest, DaysSplitAtFourInTheMorningAndAddUp) {
  storeDays();
  std::ofstream(config_) << "home=" << home_.string() << "\n";
  // Each grab must print nothing to the error stream and list both channels. It returns the
  // document from the first programme on, or an empty string if there is none.
  auto programmes = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--config-file", config_, "--stored", "--quiet"});
    EXPECT_EQ(grab(args), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    const std::string doc = out_.str();
    EXPECT_EQ(count(doc, "<channel id="), 2);
    const auto first = doc.find("  <programme");
    return first == std::string::npos ? std::string() : doc.substr(first);
  };
  // With the clock at 2026-12-14 noon, offset 1 is 12-15 04:00 to 12-16 04:00. It holds day 1's
  // 05:00, 20:00 and its 26-hour program at 12-16 02:00, while day 0's 02:00 program stays in
  // offset 0.
  const std::string day1 = programmes({"--offset", "1", "--days", "1"});
  const std::string day2 = programmes({"--offset", "2", "--days", "1"});
  const std::string both = programmes({"--offset", "1", "--days", "2"});
  EXPECT_EQ(count(day1, "<programme "), 3);
  EXPECT_NE(day1.find("start=\"20261216020000 +0900\""), std::string::npos);
  EXPECT_EQ(count(day2, "<programme "), 3);
  EXPECT_EQ(day1.substr(0, day1.size() - 6) + day2, both);  // without day1's "</tv>\n"
  // With no offset or days, all nine stored programs are written. Offset 3 starts after the last
  // stored day and gives none.
  EXPECT_EQ(count(programmes({}), "<programme "), 9);
  EXPECT_EQ(count(programmes({"--offset", "3"}), "<programme "), 0);
}

TEST_F(GrabberTest, ChosenChannelsAndTheChannelList) {
  storeDays();
  const std::string one = app::xmltvChannelId(1, sj("みらぼテレビ"));
  std::ofstream(config_) << "home=" << home_.string() << "\nchannel=" << one << "\n";
  ASSERT_EQ(grab({"--config-file", config_, "--stored"}), 0) << err_.str();
  EXPECT_EQ(count(out_.str(), "<channel id="), 1);
  // Only channel 1 is wanted, so just its six programs appear, each naming that channel's id.
  EXPECT_EQ(count(out_.str(), "<programme "), 6);
  EXPECT_EQ(count(out_.str(), "channel=\"" + one + "\""), 6);

  // --list-channels ignores the configured choice and writes every stored channel, with no
  // programmes.
  ASSERT_EQ(grab({"--list-channels", "--config-file", config_}), 0) << err_.str();
  EXPECT_EQ(count(out_.str(), "<channel id="), 2);
  EXPECT_EQ(count(out_.str(), "<programme"), 0);
  EXPECT_NE(out_.str().find("<display-name lang=\"ja\">東都放送</display-name>"),
            std::string::npos);
}

// Mapped ids are the ones a configuration names; a bad line of the map is
// told even when quiet, and the grab goes on.
TEST_F(GrabberTest, MappedChannelIds) {
  storeDays();
  // Each map line pairs a channel name with an XMLTV id. The second line has no comma and so no
  // id.
  file("Log/Channels.map", "みらぼテレビ,mirabo1.tv.jp\r\nbad line\r\n");
  std::ofstream(config_) << "home=" << home_.string() << "\nchannel=mirabo1.tv.jp\n";
  ASSERT_EQ(grab({"--config-file", config_, "--stored", "--quiet"}), 0);
  EXPECT_EQ(count(out_.str(), "<channel id="), 1);
  EXPECT_EQ(count(out_.str(), "channel=\"mirabo1.tv.jp\""), 6);
  EXPECT_NE(err_.str().find("tv_grab_jp_mirabo: " + (home_ / "Log" / "Channels.map").string() +
                            " line 2: no XMLTV id for bad line\n"),
            std::string::npos)
      << err_.str();

  // The listing uses the mapped id for the mapped channel and the generated id for the one the map
  // does not name.
  ASSERT_EQ(grab({"--list-channels", "--config-file", config_}), 0);
  EXPECT_NE(out_.str().find("<channel id=\"mirabo1.tv.jp\">"), std::string::npos);
  EXPECT_NE(out_.str().find("<channel id=\"" + app::xmltvChannelId(2, sj("東都放送")) + "\">"),
            std::string::npos);
}

}  // namespace
}  // namespace mirabo::cli
