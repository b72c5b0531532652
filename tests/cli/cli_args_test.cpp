/*
 * Checks that parseArgs fills Options for each command: --home before the command word, positional
 * arguments and options after it. It also covers help requests, command lines that must throw
 * std::invalid_argument, and the range rules for the --timeout and --wait seconds.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "cli/cli_args.h"

namespace mirabo::cli {
namespace {

TEST(CliArgs, Commands) {
  // --home comes before the command word, and the command's own options follow the script.
  Options o = parseArgs({"--home", "/h", "run", "a.pss", "--channel", "x", "--timeout", "2.5"});
  EXPECT_EQ(o.command, Command::Run);
  EXPECT_EQ(o.home, "/h");
  EXPECT_EQ(o.scriptFile, "a.pss");
  EXPECT_EQ(o.channel, "x");
  EXPECT_DOUBLE_EQ(o.timeoutSeconds, 2.5);

  o = parseArgs({"reserve", "3", "0", "--open"});
  EXPECT_EQ(o.command, Command::Reserve);
  // Indexes keep the order they were given in and are not sorted; 0 is a valid index.
  EXPECT_EQ(o.indexes, (std::vector<int>{3, 0}));
  EXPECT_TRUE(o.open);

  o = parseArgs({"list", "--format", "json"});
  EXPECT_EQ(o.format, "json");

  o = parseArgs({"round", "--record", "rec"});
  EXPECT_EQ(o.recordDir, "rec");
  o = parseArgs({"test-script", "rec", "b.pss", "--update"});
  EXPECT_EQ(o.command, Command::TestScript);
  EXPECT_EQ(o.recordingDir, "rec");
  EXPECT_EQ(o.scriptFile, "b.pss");
  EXPECT_TRUE(o.update);

  // --help after a command gives Help with that command as the topic, and an empty argument list
  // gives Help too.
  o = parseArgs({"round", "--help"});
  EXPECT_EQ(o.command, Command::Help);
  EXPECT_EQ(o.helpTopic, "round");
  EXPECT_NE(helpText("round").find("round [--timeout SEC]"), std::string::npos);
  EXPECT_EQ(parseArgs({}).command, Command::Help);
}

TEST(CliArgs, BadCommandLines) {
  // Each line is wrong in one way: an unknown command, missing or extra positionals, an unknown
  // format, a negative index, a non-numeric time, an unknown option, an option without its value,
  // or an option that belongs to another command.
  const std::vector<std::vector<std::string>> bad = {
      {"frobnicate"},          {"run"},           {"run", "a", "b"},
      {"list", "--format", "xml"}, {"reserve"},   {"reserve", "-1"},
      {"round", "--timeout", "soon"}, {"list", "--bogus"}, {"run", "a.pss", "--channel"},
      {"test-script"},         {"test-script", "a", "b", "c"}, {"list", "--record", "d"},
      {"run", "a.pss", "--update"}, {"run", "a.pss", "--record"},
  };
  // args[0] names the failing case.
  for (const auto& args : bad) EXPECT_THROW(parseArgs(args), std::invalid_argument) << args[0];
}

// Seconds must be finite and within a year: "inf" and huge values used to
// stop at once, "nan" never. --wait may be 0, --timeout may not.
TEST(CliArgs, SecondsAreFiniteAndSane) {
  // --timeout also rejects zero, negatives, empty text and a unit suffix.
  for (const char* v : {"inf", "-inf", "nan", "1e308", "9300000000", "0", "-1", "", "1s"}) {
    EXPECT_THROW(parseArgs({"round", "--timeout", v}), std::invalid_argument) << v;
  }
  for (const char* v : {"inf", "nan", "1e308", "-0.5"}) {
    EXPECT_THROW(parseArgs({"round", "--wait", v}), std::invalid_argument) << v;
  }
  EXPECT_DOUBLE_EQ(parseArgs({"round", "--timeout", "0.001"}).timeoutSeconds, 0.001);
  EXPECT_DOUBLE_EQ(parseArgs({"round", "--timeout", "86400"}).timeoutSeconds, 86400);
  // A --wait of 0 is accepted, while a --timeout of 0 is rejected above.
  EXPECT_DOUBLE_EQ(parseArgs({"reserve", "1", "--wait", "0"}).waitSeconds, 0);
  EXPECT_DOUBLE_EQ(parseArgs({"run", "a.pss", "--wait", "2.5"}).waitSeconds, 2.5);
}

}  // namespace
}  // namespace mirabo::cli
