/*
 * Checks how stripHtml turns Shift-JIS HTML into plain text under a TTagActions table and a mode
 * bit word, and also tests tidyStrippedText and changeTagCase. Parameterized cases carry a name,
 * the HTML, the mode and the expected text. Other tests change table rows through set and read
 * them back through opening, closing, word and rows. The shown modes use bit value 1 for
 * comma-ended cells, 2 to join br inside tables and 4 to join hr inside tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/jtext.h"
#include "script/runtime/html/strip.h"
#include "script/runtime/html/tag_case.h"
#include "script/runtime/html/tagtable.h"

namespace mirabo::script {
namespace {

// The name field becomes the gtest case name through the generator at the end of the
// instantiation.
struct StripCase {
  const char* name;
  std::string html;
  std::uint16_t mode;
  std::string expected;
};

class StripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTest, GivesTheTextForm) {
  const StripCase& c = GetParam();
  // Each case builds its own default table, so rows changed by the plain tests below cannot reach
  // these cases.
  TTagActions tags;
  EXPECT_EQ(stripHtml(c.html, tags, c.mode), c.expected);
}

// Shared by two cases: mode 0 joins the cells with a blank ("x y"), and mode 1 ends every cell
// with a comma ("x,y,").
const std::string kTwoCells = "<table><tr><td>x</td><td>y</td></tr></table>";

// Each case name states the rule it pins. The mode 2 and 4 cases join lines only inside a table,
// so the same br outside a table still breaks the line. The nested-table case shows that, in mode
// 1, only the outer table's end closes the line. The unclosed tag, quote and comment cases fix
// what happens to the text that follows each one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripTest,
    ::testing::Values(
        StripCase{"BreakGivesTwoLines", "one<br>two", 0, "one\r\ntwo"},
        StripCase{"BreakInTableWithBit1Joins", "<table><tr><td>one<br>two</td></tr></table>", 2,
                  "onetwo"},
        StripCase{"BreakInTableWithoutBit1", "<table><tr><td>one<br>two</td></tr></table>", 0,
                  "one\r\ntwo"},
        StripCase{"RuleInTableWithBit2Joins", "<table><tr><td>a<hr>b</td></tr></table>", 4, "ab"},
        StripCase{"BreakOutsideTableIgnoresBit1", "a<br>b", 2, "a\r\nb"},
        StripCase{"CellsMode0", kTwoCells, 0, "x y"},
        StripCase{"CellsMode1", kTwoCells, 1, "x,y,"},
        StripCase{"NestedTablesEndLineOnlyAtTheOuterEnd",
                  "a<table><tr><td>1<table><tr><td>2</td></tr></table></td></tr></table>b", 1,
                  "a\r\n12,\r\n,\r\n\r\nb"},
        StripCase{"AmpLtBecomesLt", "a &amp;lt; b", 0, "a < b"},
        StripCase{"CharRefsAnyCase", "&LT;&Gt;&quot;&NBSP;x&copy;", 0, "<>\" x@"},
        StripCase{"UnknownRefsStay", "&#12354;&hellip;", 0, "&#12354;&hellip;"},
        StripCase{"ControlCharsVanishAndBlanksCollapse", "a\r\n  b\t\tc", 0, "a bc"},
        StripCase{"StrayGreaterThanDiscardsPendingLine", "old > new", 0, "new"},
        StripCase{"ScriptAndSelectSkipped",
                  "a<script>var s = '<br>';</script>b<select><option>o</select>c", 0, "abc"},
        StripCase{"BodyDiscardsEarlierText", "<title>t</title><body>b</body>", 0, "b"},
        StripCase{"CommentsVanish", "a<!-- <br> -->b", 0, "ab"},
        StripCase{"QuotedGreaterThanInsideTag", "<a title=\"x>y\">t</a>", 0, "t"},
        StripCase{"LessThanBeforeBlankIsText", "1 < 2", 0, "1 < 2"},
        StripCase{"PreKeepsBlanksAndSkipsFirstBreak", "<pre>\r\n a  b\r\nc</pre>", 0,
                  "a  b\r\nc"},
        StripCase{"PreSkipsLfThenCrOnce", "<pre>\n\r\nx</pre>", 0, "x"},
        StripCase{"ParagraphsEndLines", "<p>a</p><p>b</p>", 0, "a\r\n\r\nb"},
        StripCase{"ThreeBreaksBecomeTwo", "a<br><br><br><br>b", 0, "a\r\n\r\nb"},
        StripCase{"HeadingEndsLine", "<h1>T</h1>x", 0, "T\r\nx"},
        StripCase{"NumberedList", "<ol><li>a</li><li>b</li></ol>", 0, "1. a\r\n2. b"},
        StripCase{"NumberedListWithoutClosingItems", "<ol><li>a<li>b</ol>", 0, "1. a\r\n2. b"},
        StripCase{"TagNamesAnyCase", "x<BR>y<Br/>z", 0, "x\r\ny\r\nz"},
        StripCase{"DefinitionTerms", "<dl><dt>k<dd>v</dl>", 0, "k\r\nv"},
        StripCase{"UnclosedTagRunsToEnd", "a<b class=x", 0, "a"},
        StripCase{"UnclosedQuoteProtectsNothing", "a<img alt='x>b<br>c", 0, "ab\r\nc"},
        StripCase{"UnclosedCommentRunsToEnd", "a<!-- b<br>c", 0, "a"}),
    [](const auto& p) { return std::string(p.param.name); });

// List items under ul get the bullet mark and a blank. The blank before the closing li does not
// survive into the line end.
TEST(Strip, BulletedListItemsAndBlankBeforeBreakTidy) {
  TTagActions tags;
  EXPECT_EQ(stripHtml("<ul><li>a </li><li>b</li></ul>", tags, 0),
            sj("・ a\r\n・ b"));
  // Ideographic spaces and blanks before a line break go.
  EXPECT_EQ(tidyStrippedText(sj("a　 　\r\nb")), "a\r\nb");
  // A trail byte 0x81 followed by "@" is no ideographic space.
  const std::string trail81 = std::string("\x88\x81") + "@\r\nx";  // 0x88 0x81 is one character
  EXPECT_EQ(tidyStrippedText(trail81), trail81);
}

TEST(Strip, TagStripSetChangesRows) {
  TTagActions tags;
  // Names joined by colons put several tags in one row, so SPAN and B both take the colour action.
  // As the expected text shows, B without a color attribute writes only the closing "@". EM writes
  // "," when it opens and nothing when it closes.
  tags.set("span:b", kTagColor, kTagColor);
  tags.set(":I:", kTagItalic, kTagItalic);
  tags.set(":EM:", kTagComma, 0);
  EXPECT_EQ(stripHtml("<span color=red>x</span><b>y</b><i>z</i><em>w", tags, 0),
            "~red'x@y@italic'z@,w");
  // setDefaults restores the built-in rows and drops every earlier set, so TD regains its cell end
  // and SPAN returns to no action.
  tags.set(":TD:", kTagNothing, kTagBlank);  // a later row overrides
  EXPECT_EQ(tags.closing("TD"), kTagBlank);
  tags.setDefaults();
  EXPECT_EQ(tags.closing("TD"), kTagCellEnd);
  EXPECT_EQ(tags.opening("SPAN"), kTagNothing);
}

TEST(Strip, DefaultRowsLetUlEndAs32) {
  TTagActions tags;
  // word packs the opening action into the high byte and the closing action into the low byte: UL
  // has both, DIV only a closing end-line, BODY only an opening discard.
  EXPECT_EQ(tags.word("UL"), (kTagBulleted << 8) | kTagBulleted);
  EXPECT_EQ(tags.word("P"), (kTagEndLine << 8) | kTagEndLine);
  EXPECT_EQ(tags.word("DIV"), kTagEndLine);
  EXPECT_EQ(tags.word("BODY"), kTagDiscard << 8);
  const auto rows = tags.rows();
  ASSERT_FALSE(rows.empty());
  // The built-in rows start with the heading row.
  EXPECT_EQ(rows.front().first, ":H1:");
}

TEST(Strip, ClassAndBoldMarks) {
  TTagActions tags;
  // A span with a class attribute gets the "~new'" mark, while the span without one writes only
  // its closing "@". B is marked with "bold'".
  tags.set("SPAN", kTagClass, kTagClass);
  tags.set("B", kTagBold, kTagBold);
  EXPECT_EQ(stripHtml("<span class='new'>N</span> <span>M</span><b>B</b>", tags, 0),
            "~new'N@ M@bold'B@");
}

TEST(Strip, DoubleByteTextKeptWhole) {
  TTagActions tags;
  // "表" is 0x95 0x5C and "ソ" 0x83 0x5C: trail bytes that look like "\".
  const std::string html = sj("<td>番組表</td><td>ソ＆ト</td>");
  // Mode 1 writes comma-ended cells. The trail bytes of the two characters must not act as
  // backslashes, and the full-width "＆" is no character reference.
  EXPECT_EQ(stripHtml(html, tags, 1), sj("番組表,ソ＆ト,"));
}

struct CaseChange {
  std::string html;
  bool upper;
  std::string expected;
};

TEST(TagCase, ChangesOnlyTagLetters) {
  // As the cases show, tag and attribute names change case and so does an unquoted value, while
  // quoted values, comments and declarations keep theirs. A "<" before a blank starts no tag, a
  // tag left open at the end still changes case, and double-byte trail bytes stay as they are.
  const CaseChange cases[] = {
      {"<a Href=\"X.html\">Text</a>", true, "<A HREF=\"X.html\">Text</A>"},
      {"<TD Class='Big'>Cell</TD>", false, "<td class='Big'>Cell</td>"},
      {"<!DOCTYPE html><!-- Note --><Br>", false, "<!DOCTYPE html><!-- Note --><br>"},
      {"a < b <P", false, "a < b <p"},
      {"<img alt=it's>", true, "<IMG ALT=IT'S>"},
      {sj("<a title=アイ>"), true, sj("<A TITLE=アイ>")},  // trail bytes 0x41, 0x43 stay
  };
  // Streaming the input names the failing case, since all cases share one test.
  for (const CaseChange& c : cases) EXPECT_EQ(changeTagCase(c.html, c.upper), c.expected) << c.html;
}

}  // namespace
}  // namespace mirabo::script
