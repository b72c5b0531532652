// Damaged and hostile log and keyword files: random bytes, NUL bytes, lone
// lead bytes at line ends, unbalanced quotes, megabyte lines. Loading must
// not crash or hang, and what loads must survive a save and a second load.
// Also replays the fuzz targets' seed corpora.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "store_fuzz_bodies.h"
#include "common/jtext.h"
#include "store/data_list.h"
#include "support/temp_dir.h"

namespace mirabo {
namespace {

int replay(const std::string& target, void (*body)(std::string_view)) {
  const auto dir = std::filesystem::path(MIRABO_SOURCE_DIR) / "fuzz/corpus" / target;
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    body(testing::readFileBytes(entry.path().string()));
    ++n;
  }
  return n;
}

TEST(StoreFuzzSeeds, Replay) {
  EXPECT_GT(replay("fuzz_load_log", fuzzing::fuzzLoadLog), 0);
  EXPECT_GT(replay("fuzz_load_props", fuzzing::fuzzLoadProps), 0);
}

// Inputs built from pieces that stress the readers.
std::string hostileInput(std::mt19937& rng) {
  static const std::string pieces[] = {
      "2024/06/15,1,NHK,g,100000,101800,0,Title,,,,,", "\r\n", "\n", "\r", ",", "\"", "\"\"",
      std::string(1, '\0'), "\x83", "\x83\r\n", "\\", "\\n", " ", "\t", sj("番組＃１２－３"),
      "0,kw,ex,1-3,1,", "3,^,,,1,", "#12", "-", "9999999999999999999999"};
  std::string s;
  const int n = static_cast<int>(rng() % 40);
  for (int i = 0; i < n; ++i) {
    if (rng() % 10 == 0) {
      for (int k = static_cast<int>(rng() % 16); k > 0; --k) s.push_back(static_cast<char>(rng()));
    } else {
      s += pieces[rng() % std::size(pieces)];
    }
  }
  return s;
}

TEST(StoreBadInput, RandomAndHostileFiles) {
  std::mt19937 rng(99);
  for (int round = 0; round < 120; ++round) {
    const std::string input = hostileInput(rng);
    fuzzing::fuzzLoadLog(input);
    fuzzing::fuzzLoadProps(input);
  }
}

TEST(StoreBadInput, MegabyteLinesAndEndlessQuotes) {
  const std::string good = "2024/06/15,1,NHK,g,100000,101800,0,T,,,,,\r\n";
  const std::string huge(1 << 20, 'x');
  testing::TempDir dir;
  const std::string path = dir.file("TVLog.dat");
  // A 1 MB title, a 1 MB line of garbage, then an unbalanced quote that
  // swallows the rest of the file.
  testing::writeFileBytes(path, "2024/06/15,1,NHK,g,100000,101800,0," + huge + ",,,,,\r\n" + huge +
                                    "\r\n" + good + "\"" + huge + "\r\n" + good);
  TDataList store;
  ASSERT_TRUE(store.LoadLog(path));
  ASSERT_EQ(store.Count(), 2);
  EXPECT_EQ(store.Record(0).Title.size() + store.Record(1).Title.size(), huge.size() + 1);
  fuzzing::fuzzLoadProps(huge + "\x83");
}

}  // namespace
}  // namespace mirabo
