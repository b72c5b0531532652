/*
 * Runs mirabo-cli in-process through CliTest against a temporary home and checks the exit codes,
 * standard output and error for run, compile, list, export-xmltv and reserve. It also covers
 * Channels.map and a --home that is a plain file. Input files are written as SJIS by the fixture,
 * and output is checked as UTF-8.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_fixture.h"
#include "support/temp_dir.h"

namespace mirabo::cli {
namespace {

TEST_F(CliTest, RunExitCodes) {
  struct Case {
    const char* name;
    const char* source;
    std::vector<std::string> options;
    int code;
    const char* onStderr;  // UTF-8, "" for nothing in particular
  };
  // "nofile" has no source, so its path points at a script that was never written.
  const Case cases[] = {
      {"ok", "SCRIPT ok;\r\nVAR a;\r\nBEGIN a := 1; END.\r\n", {}, kExitOk, ""},
      {"bad", "SCRIPT bad;\r\nBEGIN a := (1; END.\r\n", {}, kExitCompileError, "構文エラー"},
      {"conv", "SCRIPT conv;\r\nVAR a;\r\nBEGIN a := -'-'; END.\r\n", {}, kExitRuntimeError,
       "は整数ではありません"},
      {"loop", "SCRIPT loop;\r\nVAR i;\r\nBEGIN WHILE 1 DO i := i + 1; END.\r\n",
       {"--timeout", "0.2"}, kExitStopped, "time limit reached"},
      {"nofile", nullptr, {}, kExitFailure, "no such script file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.source ? file(std::string(c.name) + ".pss", c.source)
                                      : (home_ / "missing.pss").string();
    std::vector<std::string> args{"run", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(cli(args), c.code);
    // An empty onStderr is always found at offset 0, so for those cases any standard error passes.
    EXPECT_NE(err_.str().find(c.onStderr), std::string::npos) << err_.str();
  }
  // An unknown format is a usage error, which is a different exit code from a run failure.
  EXPECT_EQ(cli({"list", "--format", "yaml"}), kExitUsage);
}

TEST_F(CliTest, CompileListingAndSymbols) {
  const std::string path = file("sym.pss", "SCRIPT sym;\r\nVAR alpha;\r\nBEGIN alpha := 7; END.\r\n");
  EXPECT_EQ(cli({"compile", path, "--symbols"}), kExitOk);
  // Symbols are printed upper-cased, so "alpha" shows as "ALPHA".
  EXPECT_NE(out_.str().find("ALPHA"), std::string::npos);
  EXPECT_EQ(cli({"compile", path, "--listing"}), kExitOk);
  // The listing shows the store instruction generated for `alpha := 7`.
  EXPECT_NE(out_.str().find("STD  &A,@ALPHA"), std::string::npos) << out_.str();
}

TEST_F(CliTest, ListAndExportInUtf8) {
  storePrograms();
  ASSERT_EQ(cli({"list"}), kExitOk);
  std::istringstream lines(out_.str());
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  // The header row is tab-separated and begins with the index, mark and date columns.
  EXPECT_EQ(header.substr(0, 16), "index\tmark\tdate\t");
  EXPECT_NE(first.find("みらぼテレビ\t2026-12-14 07:00\t2026-12-14 08:00"), std::string::npos) << first;
  // A newline in the description is written as backslash-n, so each program stays on one line.
  EXPECT_NE(first.find("一行目\\n二行目"), std::string::npos);

  ASSERT_EQ(cli({"list", "--format", "json"}), kExitOk);
  EXPECT_NE(out_.str().find("\"title\": \"ドラマ #5\""), std::string::npos) << out_.str();

  ASSERT_EQ(cli({"export-xmltv"}), kExitOk);
  EXPECT_NE(out_.str().find("<title lang=\"ja\">映画</title>"), std::string::npos);
}

TEST_F(CliTest, ReserveWritesFilesAndKeepsTheMark) {
  storePrograms();
  ASSERT_EQ(cli({"reserve", "2", "0"}), kExitOk) << err_.str();
  // One .tvpi file is written per index, numbered in argument order, and each path is printed on
  // its own line.
  EXPECT_EQ(out_.str(), (home_ / "Log" / "mirabo0.tvpi").string() + "\n" +
                            (home_ / "Log" / "mirabo1.tvpi").string() + "\n");
  ASSERT_EQ(cli({"list"}), kExitOk);
  std::istringstream lines(out_.str());
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> marks;
  while (std::getline(lines, line)) marks.push_back(line.substr(line.find('\t') + 1, 1));
  // Indexes 0 and 2 were reserved and show mark 3; index 1 keeps 0.
  EXPECT_EQ(marks, (std::vector<std::string>{"3", "0", "3"}));
  // Index 7 is past the three stored programs and is a usage error.
  EXPECT_EQ(cli({"reserve", "7"}), kExitUsage);
}

// Channels.map names the channel in the export and the iEPG files; its bad
// line is told by number and the command goes on.
TEST_F(CliTest, ChannelMapInTheExportAndTheIepgFiles) {
  storePrograms();
  // The second line has a channel name but no XMLTV id, so it is reported by its line number.
  file("Log/Channels.map", "みらぼテレビ,mirabo1.tv.jp,MTV,ミラボTV\r\n東都放送\r\n");
  const std::string mapProblem = (home_ / "Log" / "Channels.map").string() +
                                 " line 2: no XMLTV id for 東都放送\n";
  ASSERT_EQ(cli({"export-xmltv"}), kExitOk);
  // The map's second field becomes the channel id and its third field the display name.
  EXPECT_NE(out_.str().find("<channel id=\"mirabo1.tv.jp\">\n"
                            "    <display-name lang=\"ja\">MTV</display-name>"),
            std::string::npos)
      << out_.str();
  EXPECT_EQ(out_.str().find(".mirabo\""), std::string::npos);
  // The map problem is the only thing on standard error, prefixed with the program name, and the
  // command still exits OK.
  EXPECT_EQ(err_.str(), "mirabo-cli: " + mapProblem);

  ASSERT_EQ(cli({"reserve", "0"}), kExitOk);
  EXPECT_EQ(err_.str(), "mirabo-cli: " + mapProblem);
  const std::string iepg = mirabo::testing::readFileBytes((home_ / "Log" / "mirabo0.tvpi").string());
  // The iEPG file takes its station from the map's fourth field, in SJIS with CRLF line ends.
  EXPECT_NE(iepg.find(utf8ToSjis("\r\nstation: ミラボTV\r\n")), std::string::npos) << iepg;
}

TEST_F(CliTest, BadHomeIsReported) {
  const std::string blocker = file("blocker", "x");
  out_.str("");
  err_.str("");
  // runCli is called directly because cli() would put the fixture's own home first.
  EXPECT_EQ(runCli({"--home", blocker, "list"}, out_, err_, ""), kExitFailure);
  EXPECT_NE(err_.str().find("not a folder"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace mirabo::cli
