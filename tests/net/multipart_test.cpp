// Multipart variables and the Base64 form of posted files.

#include "net/multipart.h"

#include <gtest/gtest.h>

namespace mirabo::net {
namespace {

// Base64 output gets a lone CR after each full 64-character line, even when that line ends the
// output, and short input is padded with '='. With 51 zero bytes, the first 48 fill one line plus
// its CR and the last 3 give "AAAA" with no CR after it.
TEST(Multipart, Base64BreaksAfterEvery64Characters) {
  EXPECT_EQ(base64WithBreaks(""), "");
  EXPECT_EQ(base64WithBreaks("M"), "TQ==");
  EXPECT_EQ(base64WithBreaks("Ma"), "TWE=");
  EXPECT_EQ(base64WithBreaks("Man"), "TWFu");
  const std::string line(64, 'A');  // 48 zero bytes encode to 64 "A"s
  EXPECT_EQ(base64WithBreaks(std::string(48, '\0')), line + "\r");
  EXPECT_EQ(base64WithBreaks(std::string(51, '\0')), line + "\rAAAA");
  EXPECT_EQ(base64WithBreaks(std::string(96, '\0')), line + "\r" + line + "\r");
}

// Setting a name that is already present overwrites its value where it stands, so "a" stays first
// and holds 3. A name longer than 255 bytes is cut to its first 255.
TEST(Multipart, SameNameReplacesAndLongNamesAreCut) {
  MultipartVars vars;
  vars.set("a", u"1");
  vars.set("b", u"2");
  vars.set("a", u"3");
  vars.set(std::string(300, 'n'), u"x");
  ASSERT_EQ(vars.items().size(), 3u);
  EXPECT_EQ(vars.items()[0], std::make_pair(std::string("a"), std::u16string(u"3")));
  EXPECT_EQ(vars.items()[2].first.size(), 255u);
}

// Pairs from the post string come after the stored variables, and the empty piece before the
// leading '&' adds no part. The CR stored in the value stays inside the part, just before the
// part's own CR LF.
TEST(Multipart, BodyTakesFormPairsAfterEarlierVariables) {
  MultipartVars vars;
  vars.set("file", u"QUJD\r");
  std::string error;
  const std::string body = buildMultipartBody("&k=v", vars, error);
  const std::string d = std::string(kMultipartDelimiter);
  EXPECT_EQ(body, d + "\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nQUJD\r\r\n" + d +
                      "\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n" + d + "--\r\n");
  EXPECT_EQ(error, "");
  MultipartVars none;
  // "a=1=2" cannot be split into one name and one value, so the body is empty and the error names
  // the whole string.
  EXPECT_EQ(buildMultipartBody("a=1=2", none, error), "");
  EXPECT_EQ(error, "could not convert a=1=2 to multipart");
}

}  // namespace
}  // namespace mirabo::net
