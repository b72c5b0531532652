/*
 * Checks the URL helpers (percent decoding, address and charset encoding, numbers built from digit
 * runs) and the comma-list helpers (item access, count, shift, swap, sort, delete, remove) against
 * literal expected strings.
 */
#include <gtest/gtest.h>

#include "common/jtext.h"
#include "script/runtime/text/csv_ops.h"
#include "script/runtime/text/url_text.h"

namespace mirabo::script {
namespace {

TEST(UrlText, Decode) {
  // "%41" and "+" decode, while the bad "%zz" and the cut-off "%4" pass through untouched.
  EXPECT_EQ(urlDecode("a%41+b%zz%4"), "aA b%zz%4");
  EXPECT_EQ(urlDecode("%82%a0%82%A2"), sj("あい"));
  EXPECT_EQ(urlDecode("100%"), "100%");
}

TEST(UrlText, EncodeAddress) {
  // The same space becomes "%20" before the "?" and "+" after it, and "." and "/" are escaped only
  // in the query part.
  EXPECT_EQ(encodeAddress("http://x.jp/a b?q=a b.c/d"), "http://x.jp/a%20b?q=a+b%2ec%2fd");
  // The true flag gives "+" for a space even when there is no "?".
  EXPECT_EQ(encodeAddress("a b", true), "a+b");
  EXPECT_EQ(encodeAddress(sj("番組ｱ~_\"<")), "%94%d4%91%67" + sj("ｱ") + "~_%22%3c");
}

TEST(UrlText, EncodeUrlWithCharset) {
  // With no charset given, the bytes match the Shift_JIS case below.
  EXPECT_EQ(encodeUrl(sj("あ")), "%82%a0");
  EXPECT_EQ(encodeUrl(sj("あ a"), "UTF-8"), "%e3%81%82%20a");
  EXPECT_EQ(encodeUrl(sj("あ"), "euc-jp"), "%a4%a2");
  EXPECT_EQ(encodeUrl(sj("あ"), "Shift_JIS"), "%82%a0");
}

TEST(UrlText, UrlNumber) {
  // The digit runs fill year, month, day and hour: 2006*1000000 + 12*10000 + 1*100 + 5 =
  // 2006120105.
  EXPECT_EQ(urlNumber("/tv/2006/12/1/5.html"), 2006120105);
  EXPECT_EQ(urlNumber("/ch7/2006/12/1/5.html"), 2006120105);  // a fifth leading run drops
  EXPECT_EQ(urlNumber(sj("２００６年１２月１日５時")), 2006120105);
  EXPECT_EQ(urlNumber("12/5", "-9999"), 12050000);   // missing runs count as 0
  EXPECT_EQ(urlNumber("3-4-5", "9x9", 10), 35);      // no "-": the first runs, "x" skips one
  EXPECT_EQ(urlNumber("no digits"), 0);
}

TEST(CsvOps, ItemsCountAndShift) {
  const std::string list = R"(a,"b c",,"d""e")";
  // Indexes count from 0; the surrounding quotes are stripped and a doubled quote becomes one.
  EXPECT_EQ(csvItem(list, 1), "b c");
  EXPECT_EQ(csvItem(list, 3), "d\"e");
  EXPECT_EQ(csvItem(list, 4), "");
  EXPECT_EQ(csvItem(list, -1), "");
  EXPECT_EQ(csvCount(list), 4);
  EXPECT_EQ(csvCount(""), 0);
  EXPECT_EQ(csvShift(list, 1), R"("b c",,"d""e")");
  EXPECT_EQ(csvShift(list, 9), "");  // past the end
  EXPECT_EQ(csvShift("a,b", 0), "a,b");
}

TEST(CsvOps, Exchange) {
  EXPECT_EQ(csvExchange("a,b,c", 0, 1), "b,a,c");
  EXPECT_EQ(csvExchange("a,b,c", 0, 7), "c,b,a");  // lowered to the last index
  EXPECT_EQ(csvExchange("", 0, 1), "");
  EXPECT_EQ(csvExchange("a,b", -1, 1), "a,b");
}

TEST(CsvOps, SortDeleteRemove) {
  // false sorts ascending and true descending, both ignoring ASCII case, which is why C sits
  // between b and a or comes first.
  EXPECT_EQ(csvSort("b,C,a", false), "a,b,C");
  EXPECT_EQ(csvSort("b,C,a", true), "C,b,a");
  EXPECT_EQ(csvSort(sj("う,あ,い"), false), sj("あ,い,う"));
  EXPECT_EQ(csvDelete("a,b,c", 1), "a,c");
  EXPECT_EQ(csvDelete("a, b ,c", 5), "a, b ,c");  // out of range: unchanged
  // Every item equal to "b" is removed, whatever its case.
  EXPECT_EQ(csvRemove("a,B,c,b", "b"), "a,c");
  EXPECT_EQ(csvRemove("a", "a"), "");
}

}  // namespace
}  // namespace mirabo::script
