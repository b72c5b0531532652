#include <gtest/gtest.h>

#include "common/base64.h"
#include "common/jtext.h"

namespace mirabo {
namespace {

struct Base64Case {
  std::string text, standard, filled;
};

TEST(Base64, BothFormsAndTheirDecoding) {
  const Base64Case cases[] = {
      {"", "", ""},
      {"a", "YQ==", "YW=="},        // filled with "aa"
      {"ab", "YWI=", "YWJ="},       // filled with "b"
      {"abc", "YWJj", "YWJj"},      // whole groups agree
      {"abcd", "YWJjZA==", "YWJjZG=="},  // filled with "cd"
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
      {std::string("\xFF\xFE", 2), "//4=", "//7="},
      {sj("番組"), "lNSRZw==", "lNSRZ5=="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64Encode(c.text), c.standard);
    EXPECT_EQ(base64EncodeFilled(c.text), c.filled);
    EXPECT_EQ(base64Decode(c.standard), c.text);
    EXPECT_EQ(base64Decode(c.filled), c.text);
    // The forms differ at most in the last character before the padding.
    const std::size_t pad = c.standard.find('=');
    const std::size_t cut = pad == std::string::npos ? c.standard.size() : pad;
    if (cut > 0) {
      EXPECT_EQ(c.standard.substr(0, cut - 1) + c.standard.substr(cut),
                c.filled.substr(0, cut - 1) + c.filled.substr(cut));
    }
  }
}

TEST(Base64, DecodingSkipsLineBreaksAndStopsAtPadding) {
  EXPECT_EQ(base64Decode("Zm9v\r\nYmFy"), "foobar");
  EXPECT_EQ(base64Decode("YQ==YWJj"), "a");
}

}  // namespace
}  // namespace mirabo
