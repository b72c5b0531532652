/*
 * Checks that template text parses into an ordered list of skip and capture steps, and that a
 * TemplateStore keeps one entry per name. The parser cases go through describe, so each
 * expectation is a single string.
 */
#include "script/runtime/html/clip_templates.h"

#include <gtest/gtest.h>

namespace mirabo::script {
namespace {

// A capture shows its name and a skip shows "*". A step with match 1, which the !{...}! form
// yields, adds "!". Each step then ends with "=delimiter|", so "<td>${title}</td>" reads
// "*=<td>|title=</td>|".
std::string describe(const std::vector<TVariable>& steps) {
  std::string out;
  for (const auto& s : steps) {
    out += s.kind == TVariable::kCapture ? s.name : "*";
    if (s.match == 1) out += "!";
    out += "=" + s.delimiter + "|";
  }
  return out;
}

TEST(ClipTemplates, ParsesStepsFromTemplateText) {
  struct Case {
    const char* text;
    const char* steps;
  } cases[] = {
      {"<td>${title}</td>", "*=<td>|title=</td>|"},
      {"${first},${second}", "first=,|second=|"},           // capture from the start
      {"<a>\\*<b>${x}</b>", "*=<a>|*=<b>|x=</b>|"},
      {"<p>!{[0-9]+}!${n};", "*=<p>|*!=[0-9]+|n=;|"},
      {"a\\\r\nb${x}\r\nc", "*=ab|x=\r\nc|"},                // continuation, then a line break
      {"\\$\\{${x}", "*=${|x=|"},
      {"${a}${b}", "b=|"},                                   // no literal between: b replaces a
      {"${oops", "*=${oops|"},
  };
  for (const auto& c : cases) EXPECT_EQ(describe(parseTemplate(c.text)), c.steps) << c.text;
}

// Redefining "A" replaces its steps in place, so the count stays two and "A" keeps index 0. An
// index past the end names nothing, and a lookup of "a" finds no entry.
TEST(ClipTemplates, StoreRedefinesInPlaceAndDisplays) {
  TemplateStore store;
  store.define("A", "x${v}y");
  store.define("B", "q");
  store.define("A", "<br>\r\n${w}!{z}!");
  EXPECT_EQ(store.count(), 2u);
  EXPECT_EQ(store.nameOf(0), "A");
  EXPECT_EQ(store.nameOf(5), "");
  EXPECT_EQ(store.find("a"), nullptr);
  EXPECT_EQ(store.displayText("A"), "*:<br>\\n\r\nw!:z\r\n*:\r\n");
}

}  // namespace
}  // namespace mirabo::script
