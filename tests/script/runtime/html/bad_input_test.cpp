// Hostile pages: every clipping function must get through them in one pass.
// A quadratic slip on these multi-megabyte inputs would not finish within
// the test time-out, so plain runs are enough; the checks pin the results.

#include <gtest/gtest.h>

#include <string>

#include "script/runtime/html/clipping.h"
#include "script/runtime/html/links.h"
#include "script/runtime/html/list_items.h"
#include "script/runtime/html/strip.h"
#include "script/runtime/html/tag_case.h"
#include "script/runtime/text/text_cut.h"

namespace mirabo::script {
namespace {

constexpr std::size_t kBig = 10 * 1024 * 1024;
constexpr std::size_t kMedium = 3 * 1024 * 1024;

std::string repeat(std::string_view unit, std::size_t totalBytes) {
  std::string s;
  s.reserve(totalBytes + unit.size());
  while (s.size() < totalBytes) s += unit;
  return s;
}

// Runs every page-wide function once.
void runAll(const std::string& page) {
  const TTagActions tags;
  (void)stripHtml(page, tags, 7);
  (void)changeTagCase(page, true);
  (void)extractLinks(page, "http://h/a/b", "", LinkFilter::Address);
  (void)extractLinks(page, "http://h/a/b", "x", LinkFilter::Text);
  (void)extractSources(page, "http://h/a/b", "", kImageTag);
  (void)hrefValue("abc", page, 0);
  const TListNode tpl{"t", {TVariable{TVariable::kSkip, kMatchText, -1, "", "<a"},
                            TVariable{TVariable::kCapture, kMatchText, 1, "v", ">"}}};
  (void)clipRecords(page, tpl);
  (void)splitItems(page, "</td>", true);
  (void)lineItems(page, true);
}

TEST(BadInput, NoClosingBracketAnywhere) {
  const std::string page = "<p " + repeat("abc def ", kBig);
  runAll(page);
  EXPECT_EQ(stripHtml(page, TTagActions(), 0), "");
}

TEST(BadInput, UnclosedQuotesInEveryTag) {
  runAll(repeat("<a href='x>text ", kMedium));
  runAll(repeat("<img alt=\"q>", kMedium) + repeat("<p x='>y", kMedium));
}

TEST(BadInput, UnclosedComment) {
  const std::string page = "a<!--" + repeat("<br>", kBig);
  runAll(page);
  EXPECT_EQ(stripHtml(page, TTagActions(), 0), "a");
}

TEST(BadInput, ManyTagsAndReferences) {
  runAll(repeat("<a href=p.html><td>&amp;lt;x", kMedium));
  runAll(repeat("<a href=''>", kMedium));        // HREF values all empty: search goes on
  runAll(repeat(" HREF=\"abc", kMedium));         // every value cut to nothing
  runAll(repeat("<<<<>>>>", kMedium));
  runAll(repeat("\x93\xFA", kMedium));            // double-byte text whose bytes are all lead bytes
}

TEST(BadInput, EmptyMatchingDelimitersAndMarkers) {
  const std::string text = repeat("ab1", kMedium);
  const TListNode tpl{"e", {TVariable{TVariable::kCapture, kMatchPattern, 1, "v", "\\d-"},
                            TVariable{TVariable::kSkip, kMatchPattern, -1, "", "\\d-"}}};
  EXPECT_EQ(clipRecords(text, tpl).size(), 1u);
  const auto digits = wrapItems(text, "\\d-", "\\d-", false);  // empty blocks are left out
  ASSERT_EQ(digits.size(), text.size() / 3);
  EXPECT_EQ(digits.back().value, "1");
  EXPECT_EQ(cutBetween(text, "x", "y", true), "");
  EXPECT_EQ(splitItems(text, ",", false).size(), 1u);
}

}  // namespace
}  // namespace mirabo::script
