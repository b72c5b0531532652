#include "script/runtime/text/dates.h"

#include <gtest/gtest.h>

#include "common/datetime.h"
#include "common/jtext.h"
#include "script/runtime/text/digit_runs.h"
#include "script/runtime/vm/errors.h"

namespace mirabo::script {
namespace {

std::int64_t at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return wallSeconds(y, mo, d, h, mi, s);
}

// "Now" is 2006-06-15 12:00 for every test here.
class Dates : public ::testing::Test {
 protected:
  void SetUp() override { setCurrentClock(&clock_); }
  void TearDown() override { setCurrentClock(nullptr); }
  FixedClock clock_{static_cast<std::uint32_t>(at(2006, 6, 15, 12, 0))};
};

struct DateFormatCase {
  const char* text;  // UTF-8
  const char* tmpl;
  std::int64_t expected;
};

TEST_F(Dates, DateFormatReadsListingText) {
  const DateFormatCase cases[] = {
      // No year in the template: a date later than now is last year's.
      {"12/20 21:00", "MDhn", at(2005, 12, 20, 21, 0)},
      {"5/3 9:30", "MDhn", at(2006, 5, 3, 9, 30)},
      // Hour-offset words with "*".
      {"5日 午後3時", "*Dh", at(2006, 6, 5, 15, 0)},
      {"14日 pm 1:05", "*Dhn", at(2006, 6, 14, 13, 5)},
      {"14日午後11時", "*Dh", at(2006, 6, 14, 23, 0)},
      {"pm 1:05", "*hn", at(2005, 6, 15, 13, 5)},  // later today: last year
      {"午後12時", "*h", at(2006, 6, 15, 12, 0)},  // 12 and above keep their hour
      {"3時", "*h", at(2006, 6, 15, 3, 0)},       // no word: no offset
      // "-" keeps the last numbers.
      {"第3話 12月5日", "-MD", at(2005, 12, 5)},
      {"1 2 2006/1/2 3:04:05", "-YMDhns", at(2006, 1, 2, 3, 4, 5)},
      // Full-width digits; two-digit years; a skipped number.
      {"１２月５日", "MD", at(2005, 12, 5)},
      {"２００6/1２/0５ ２１:00", "YMDhn", at(2006, 12, 5, 21, 0)},
      {"06/12/05", "YMD", at(2006, 12, 5)},
      {"2006年(7)12月5日", "YxMD", at(2006, 12, 5)},
      // Out-of-range parts are corrected.
      {"2006/13/32 25:61", "YMDhn", at(2006, 1, 1, 0, 0)},
      {"3000/2/3", "YMD", at(2000, 2, 3)},
      {"1850/2/3", "YMD", at(1900, 2, 3)},
      // Too few numbers.
      {"12月", "MD", 0},
      {"", "YMDhns", 0},
  };
  for (int pass = 0; pass < 2; ++pass)  // read again, answers the second time come from the memo
    for (const auto& c : cases)
      EXPECT_EQ(dateFormat(sj(c.text), c.tmpl), c.expected) << c.text << " / " << c.tmpl;
}

// Results are kept only where they depend on the text alone: a date without
// its year follows the clock, and the same text under another template is
// read anew; a read that fails fails again.
TEST_F(Dates, DateFormatKeepsOnlyWhatTheClockCannotChange) {
  EXPECT_EQ(dateFormat("12/20 21:00", "MDhn"), at(2005, 12, 20, 21, 0));
  EXPECT_EQ(dateFormat("2006/12/05", "YMD"), at(2006, 12, 5));
  clock_.set(static_cast<std::uint32_t>(at(2007, 1, 1)));
  EXPECT_EQ(dateFormat("12/20 21:00", "MDhn"), at(2006, 12, 20, 21, 0));
  EXPECT_EQ(dateFormat("2006/12/05", "YMD"), at(2006, 12, 5));
  EXPECT_EQ(dateFormat("2006/12/05", "YDM"), at(2006, 5, 12));
  // The same bytes split otherwise between text and template.
  EXPECT_EQ(dateFormat("2006/12/05", "xYMD"), 0);
  EXPECT_EQ(dateFormat("2006/12/05x", "YMD"), at(2006, 12, 5));
  const std::string longText = std::string(60, '-') + "2006/12/05";  // too long to keep
  for (int pass = 0; pass < 2; ++pass) EXPECT_EQ(dateFormat(longText, "YMD"), at(2006, 12, 5));
  for (int pass = 0; pass < 2; ++pass) EXPECT_THROW(dateFormat("99999999999999999999/1/1", "YMD"), ScriptError);
}

TEST_F(Dates, DateFormatYearArgumentStopsTheRollback) {
  EXPECT_EQ(dateFormat("12/20", "MD", 2010), at(2010, 12, 20));
  EXPECT_EQ(dateFormat("2004/12/20", "YMD", 2010), at(2004, 12, 20));  // "Y" wins
}

TEST_F(Dates, DateFormatNumberBeyond64BitsFails) {
  try {
    dateFormat("99999999999999999999/1/1", "YMD");
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), sj("'99999999999999999999' は整数ではありません"));
  }
  try {  // full-width digits are named as ASCII digits
    dateFormat(sj("９９９９９９９９９９９９９９９９９９９９年1月1日"), "YMD");
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), sj("'99999999999999999999' は整数ではありません"));
  }
  // The largest 64-bit number still reads; one more does not, with leading
  // zeros or without.
  EXPECT_NO_THROW(digitRuns("9223372036854775807"));
  EXPECT_EQ(digitRuns("0009223372036854775807 1").at(0), INT64_MAX);
  EXPECT_THROW(digitRuns("9223372036854775808"), ScriptError);
  EXPECT_THROW(digitRuns(sj("０００９２２３３７２０３６８５４７７５８０８")), ScriptError);
}

TEST_F(Dates, MailDates) {
  EXPECT_EQ(dateFormat("Tue, 05 Dec 2006 21:00:00 +0900", "@CTIME"), at(2006, 12, 5, 21, 0));
  EXPECT_EQ(dateFormat("Tue, 05 Dec 2006 12:00:00 GMT", "@CTIME"), at(2006, 12, 5, 21, 0));
  EXPECT_EQ(dateFormat("05 Dec 2006 03:30:00 -0130", "@CTIME"), at(2006, 12, 5, 14, 0));
  EXPECT_EQ(dateFormat("Mon, 5 Dec 06 00:00:00 +0900", "@CTIME"), at(1906, 12, 5));
  EXPECT_EQ(dateFormat("Mon, 5 Foo 2006 00:00:00 +0900", "@CTIME"), at(2006, 1, 5));
  EXPECT_THROW(dateFormat("Tue, xx Dec 2006 21:00:00 +0900", "@CTIME"), ScriptError);
  EXPECT_THROW(dateFormat("Tue, 05 Dec 2OO6 21:00:00 +0900", "@CTIME"), ScriptError);
  // What FORMATDATE writes reads back.
  const std::int64_t t = at(2007, 2, 28, 23, 59, 58);
  EXPECT_EQ(dateFormat(formatDate(t), "@CTIME"), t);
}

TEST(FormatDate, Templates) {
  EXPECT_EQ(formatDate(0), "Sat, 30 Dec 1899 00:00:00 +0900");
  EXPECT_EQ(formatDate(at(2006, 12, 5, 21, 3, 9)), "Tue, 5 Dec 2006 21:03:09 +0900");
  const std::int64_t t = at(2006, 1, 5, 9, 7, 3);
  EXPECT_EQ(formatDate(t, "Y/M/D h:N"), "2006/01/05 9:07");
  EXPECT_EQ(formatDate(t, "y m d H n S s"), "6 1 5 09 7 03 3");
  // "年" ends in the byte "N" and must stay whole; "\" makes a letter literal.
  EXPECT_EQ(formatDate(t, sj("Y年m月d日(\\Y)")), sj("2006年1月5日(Y)"));
  EXPECT_EQ(formatDate(t, "Y\\"), "2006");
}

TEST(DecodeDate, Fields) {
  using F = std::array<std::int32_t, 6>;
  EXPECT_EQ(decodeDateFields(at(2006, 1, 5, 9, 7, 3)), (F{2006, 1, 5, 9, 7, 3}));
  EXPECT_EQ(decodeDateFields(0), (F{1899, 12, 30, 0, 0, 0}));
  EXPECT_EQ(decodeDateFields(-1), (F{1969, 12, 31, 23, 59, 59}));
}

}  // namespace
}  // namespace mirabo::script
