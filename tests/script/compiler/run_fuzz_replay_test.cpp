// Replays the compile-and-run fuzz target's seed corpus under the
// sanitizers: each seed compiles (or is refused) and runs to a clean end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "run_fuzz_body.h"

namespace mirabo::script {
namespace {

TEST(RunFuzzSeeds, Replay) {
  const auto dir = std::filesystem::path(MIRABO_SOURCE_DIR) / "fuzz/corpus/fuzz_run";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream raw;
    raw << in.rdbuf();
    SCOPED_TRACE(entry.path().filename().string());
    fuzzing::fuzzRun(raw.str());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace mirabo::script
