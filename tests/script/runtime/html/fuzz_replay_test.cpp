// Replays the clipping fuzz targets' seed corpora under the sanitizers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "clip_fuzz_bodies.h"

namespace mirabo::script {
namespace {

// Feeds every file in fuzz/corpus/<target> under the source tree to body as raw bytes and returns
// how many files it fed. Binary mode keeps the bytes unchanged.
int replay(const std::string& target, const std::function<void(std::string_view)>& body) {
  const std::filesystem::path dir = std::filesystem::path(MIRABO_SOURCE_DIR) / "fuzz/corpus" / target;
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    body(data.str());
    ++n;
  }
  return n;
}

// Requiring more than zero files makes an empty corpus directory fail the test.
TEST(FuzzSeeds, Replay) {
  EXPECT_GT(replay("fuzz_strip", fuzzing::fuzzStrip), 0);
  EXPECT_GT(replay("fuzz_links", fuzzing::fuzzLinks), 0);
  EXPECT_GT(replay("fuzz_clip", fuzzing::fuzzClip), 0);
}

}  // namespace
}  // namespace mirabo::script
