/*
 * Gives each test a fresh home under the system temp folder, with libs and Log folders, and
 * removes it after the test. cli() runs runCli in-process with that home and captures standard
 * output and error in string streams, which are cleared on every call. storePrograms saves three
 * programs to Log/TVLog.dat for the list, export and reserve tests.
 */
#pragma once
// A home in a temporary folder and mirabo-cli run in-process against it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "common/datetime.h"
#include "common/encoding.h"
#include "common/jtext.h"
#include "store/data_list.h"

namespace mirabo::cli {
namespace fs = std::filesystem;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id plus a counter keeps homes apart between tests and between test processes
    // running at the same time.
    home_ = fs::temp_directory_path() /
            ("mirabo-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Clears anything left under the same name by an earlier run.
    fs::remove_all(home_);
    fs::create_directories(home_ / "libs");
    fs::create_directories(home_ / "Log");
  }
  void TearDown() override { fs::remove_all(home_); }

  std::string file(const std::string& name, const std::string& utf8) {
    const fs::path p = home_ / name;
    // Text is converted to SJIS and written in binary, so line ends stay as given.
    std::ofstream(p, std::ios::binary) << utf8ToSjis(utf8);
    return p.string();
  }
  int cli(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    // --home goes first so it comes before the command word.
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
      // The three programs start six hours apart and each lasts an hour.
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

}  // namespace mirabo::cli
