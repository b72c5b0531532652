// Replays the page-conversion fuzzer's seed corpus under the sanitizers:
// conversion of each seed gives text without NUL bytes and reports the
// same encoding as the decision alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "net/page_convert.h"

namespace mirabo::net {
namespace {

TEST(PageConvertCorpus, SeedsConvertCleanly) {
  static constexpr std::string_view kContentTypes[] = {
      "", "text/html; charset=UTF-8", "text/html; charset=EUC-JP", "text/html; charset=Shift_JIS"};
  const std::filesystem::path folder = std::filesystem::path(MIRABO_SOURCE_DIR) / "fuzz/corpus/fuzz_page_convert";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string data(std::istreambuf_iterator<char>(in), {});
    if (data.empty()) continue;
    const std::string_view contentType = kContentTypes[static_cast<unsigned char>(data[0]) % 4];
    const std::string_view page = std::string_view(data).substr(1);
    const ConvertedPage out = convertPage(page, contentType);
    EXPECT_EQ(out.text.find('\0'), std::string::npos) << entry.path();
    EXPECT_EQ(decidePageEncoding(page, contentType), out.encoding) << entry.path();
    ++seeds;
  }
  EXPECT_GT(seeds, 0);
}

}  // namespace
}  // namespace mirabo::net
