#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "store/data_list.h"

namespace mirabo::cli {
namespace {
namespace fs = std::filesystem;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() /
            ("mirabo-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(home_);
    fs::create_directories(home_ / "libs");
    fs::create_directories(home_ / "Log");
  }
  void TearDown() override { fs::remove_all(home_); }

  std::string file(const std::string& name, const std::string& utf8) {
    const fs::path p = home_ / name;
    std::ofstream(p, std::ios::binary) << utf8ToSjis(utf8);
    return p.string();
  }
  int cli(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    args.insert(args.begin(), {"--home", home_.string()});
    return runCli(args, out_, err_, "");
  }
  void storePrograms() {
    TDataList s;
    const char* titles[] = {"朝のニュース", "ドラマ #5", "映画"};
    for (int i = 0; i < 3; ++i) {
      TDataInfo p;
      p.Channel = sj("みらぼテレビ");
      p.ChannelNo = 1;
      p.Title = sj(titles[i]);
      p.Start = static_cast<std::uint32_t>(wallSeconds(2026, 12, 14, 7 + 6 * i, 0, 0));
      p.End = p.Start + 3600;
      p.Description = sj("一行目\n二行目");
      s.Add(p);
    }
    s.LogFileName = (home_ / "Log" / "TVLog.dat").string();
    ASSERT_TRUE(s.SaveLog());
  }

  fs::path home_;
  std::ostringstream out_, err_;
  static inline int counter_ = 0;
};

TEST_F(CliTest, ExitCodes) {
  EXPECT_EQ(cli({"run", file("ok.pss", "SCRIPT ok;\r\nVAR a;\r\nBEGIN a := 1; END.\r\n")}), kExitOk);
  EXPECT_EQ(cli({"run", file("bad.pss", "SCRIPT bad;\r\nBEGIN a := (1; END.\r\n")}),
            kExitCompileError);
  EXPECT_NE(err_.str().find("構文エラー"), std::string::npos) << err_.str();  // UTF-8
  EXPECT_EQ(cli({"run", file("conv.pss", "SCRIPT conv;\r\nVAR a;\r\nBEGIN a := -'-'; END.\r\n")}),
            kExitRuntimeError);
  EXPECT_NE(err_.str().find("は整数ではありません"), std::string::npos) << err_.str();
  EXPECT_EQ(cli({"run", file("loop.pss", "SCRIPT loop;\r\nVAR i;\r\nBEGIN WHILE 1 DO i := i + 1; END.\r\n"),
                 "--timeout", "0.2"}),
            kExitStopped);
  EXPECT_EQ(cli({"run", (home_ / "missing.pss").string()}), kExitRuntimeError);
  EXPECT_EQ(cli({"list", "--format", "yaml"}), kExitUsage);
  EXPECT_EQ(cli({"compile", file("sym.pss", "SCRIPT sym;\r\nVAR alpha;\r\nBEGIN END.\r\n"), "--symbols"}),
            kExitOk);
  EXPECT_NE(out_.str().find("ALPHA"), std::string::npos);
}

TEST_F(CliTest, ListAndExportInUtf8) {
  storePrograms();
  ASSERT_EQ(cli({"list"}), kExitOk);
  std::istringstream lines(out_.str());
  std::string header, first;
  std::getline(lines, header);
  std::getline(lines, first);
  EXPECT_EQ(header.substr(0, 16), "index\tmark\tdate\t");
  EXPECT_NE(first.find("みらぼテレビ\t2026-12-14 07:00\t2026-12-14 08:00"), std::string::npos) << first;
  EXPECT_NE(first.find("一行目\\n二行目"), std::string::npos);

  ASSERT_EQ(cli({"list", "--format", "json"}), kExitOk);
  EXPECT_NE(out_.str().find("\"title\": \"ドラマ #5\""), std::string::npos) << out_.str();

  ASSERT_EQ(cli({"export-xmltv"}), kExitOk);
  EXPECT_NE(out_.str().find("<title lang=\"ja\">映画</title>"), std::string::npos);
}

TEST_F(CliTest, ReserveWritesFilesAndKeepsTheMark) {
  storePrograms();
  ASSERT_EQ(cli({"reserve", "2", "0"}), kExitOk) << err_.str();
  EXPECT_EQ(out_.str(), (home_ / "Log" / "mirabo0.tvpi").string() + "\n" +
                            (home_ / "Log" / "mirabo1.tvpi").string() + "\n");
  ASSERT_EQ(cli({"list"}), kExitOk);
  std::istringstream lines(out_.str());
  std::string line;
  std::getline(lines, line);
  std::vector<std::string> marks;
  while (std::getline(lines, line)) marks.push_back(line.substr(line.find('\t') + 1, 1));
  EXPECT_EQ(marks, (std::vector<std::string>{"3", "0", "3"}));
  EXPECT_EQ(cli({"reserve", "7"}), kExitUsage);
}

TEST_F(CliTest, BadHomeIsReported) {
  const std::string blocker = file("blocker", "x");
  out_.str("");
  err_.str("");
  EXPECT_EQ(runCli({"--home", blocker, "list"}, out_, err_, ""), kExitFailure);
  EXPECT_NE(err_.str().find("not a folder"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace mirabo::cli
