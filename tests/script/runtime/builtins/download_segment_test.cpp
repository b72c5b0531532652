// The file name a download takes from its address.
#include <gtest/gtest.h>

#include <string>

#include "common/jtext.h"
#include "script/runtime/builtins/web_download.h"

namespace mirabo::script {
namespace {

TEST(DownloadSegment, LastSeparatorThatIsNoTrailByte) {
  // "ソ" is 0x83 0x5C: its trail byte is no separator.
  const std::string so = sj("ソ");
  struct Case {
    std::string address, segment;
  };
  const Case cases[] = {
      {"http://h/a/b.csv?x=/y", "b.csv"},
      {"http://h/a\\b\\c.txt", "c.txt"},
      {"http://h/" + so + ".txt", so + ".txt"},
      {"http://h/a\\" + so + so + "\\" + so + ".txt", so + ".txt"},
      {"http://h/x\\" + so, so},
      {"http://h/a\\..", ""},
      {"http://h/dir/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(downloadSegment(c.address), c.segment) << c.address;
}

TEST(DownloadSegment, ALongNameOfTrailBytesIsReadOnce) {
  std::string name;
  for (int i = 0; i < 200000; ++i) name += sj("ソ");
  EXPECT_EQ(downloadSegment("http://h/" + name), name);
}

}  // namespace
}  // namespace mirabo::script
