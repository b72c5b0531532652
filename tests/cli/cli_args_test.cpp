#include <gtest/gtest.h>

#include <stdexcept>

#include "cli/cli_args.h"

namespace mirabo::cli {
namespace {

TEST(CliArgs, Commands) {
  Options o = parseArgs({"--home", "/h", "run", "a.pss", "--channel", "x", "--timeout", "2.5"});
  EXPECT_EQ(o.command, Command::Run);
  EXPECT_EQ(o.home, "/h");
  EXPECT_EQ(o.scriptFile, "a.pss");
  EXPECT_EQ(o.channel, "x");
  EXPECT_DOUBLE_EQ(o.timeoutSeconds, 2.5);

  o = parseArgs({"reserve", "3", "0", "--open"});
  EXPECT_EQ(o.command, Command::Reserve);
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

  o = parseArgs({"round", "--help"});
  EXPECT_EQ(o.command, Command::Help);
  EXPECT_EQ(o.helpTopic, "round");
  EXPECT_NE(helpText("round").find("round [--timeout SEC]"), std::string::npos);
  EXPECT_EQ(parseArgs({}).command, Command::Help);
}

TEST(CliArgs, BadCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {"frobnicate"},          {"run"},           {"run", "a", "b"},
      {"list", "--format", "xml"}, {"reserve"},   {"reserve", "-1"},
      {"round", "--timeout", "soon"}, {"list", "--bogus"}, {"run", "a.pss", "--channel"},
      {"test-script"},         {"test-script", "a", "b", "c"}, {"list", "--record", "d"},
      {"run", "a.pss", "--update"}, {"run", "a.pss", "--record"},
  };
  for (const auto& args : bad) EXPECT_THROW(parseArgs(args), std::invalid_argument) << args[0];
}

}  // namespace
}  // namespace mirabo::cli
