/*
 * Tests the clip that cuts text into records by a template, the producers that turn text into
 * keyed items, the marker cutting helpers and the iteration chain a loop walks. A record from
 * clipRecords is a vector of key, value and slot fields. The later tests move each record into a
 * TArrayNode of a TListChain and step through it with expandStep, the way a loop does, so each
 * capture lands in the slot it names. The last test checks that record lists freed by removeKey go
 * to the chain's spare pool and are refilled by the next clipRecords call.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/jtext.h"
#include "script/runtime/html/clipping.h"
#include "script/runtime/html/iter_list.h"
#include "script/runtime/html/list_items.h"
#include "script/runtime/text/text_cut.h"

namespace mirabo::script {
namespace {

// Builds a step that only moves past its delimiter; slot -1 and the empty name mean nothing is
// stored.
TVariable skip(std::string delimiter, std::uint8_t match = kMatchText) {
  return TVariable{TVariable::kSkip, match, -1, "", std::move(delimiter)};
}
// Builds a step whose text up to the delimiter is kept under name and later written to slot.
TVariable capture(std::int32_t slot, std::string name, std::string delimiter,
                  std::uint8_t match = kMatchText) {
  return TVariable{TVariable::kCapture, match, slot, std::move(name), std::move(delimiter)};
}

// Records as "name=value;..." lines.
std::vector<std::string> show(const std::vector<ClipRecord>& records) {
  // Each record becomes one line with its fields in template order, each ending in ";", so an
  // empty value still shows as "key=;".
  std::vector<std::string> out;
  for (const ClipRecord& r : records) {
    std::string line;
    for (const TVarNode& f : r) line += f.key + "=" + f.value + ";";
    out.push_back(line);
  }
  return out;
}

using Lines = std::vector<std::string>;

// The two table rows give two records, and the spaces around " News " are gone from the value.
// Text between records is passed over by the leading "<td>" skip.
TEST(Clip, RecordsBetweenDelimiters) {
  // <td>${time}</td><td>${title}</td>
  const TListNode tpl{"row", {skip("<td>"), capture(7, "time", "</td><td>"), capture(8, "title", "</td>")}};
  const std::string page =
      "<table><tr><td>05:00</td><td> News </td></tr>\r\n<tr><td>06:00</td><td>Drama</td></tr></table>";
  const auto records = clipRecords(page, tpl);
  EXPECT_EQ(show(records), (Lines{"time=05:00;title=News;", "time=06:00;title=Drama;"}));
  EXPECT_EQ(records[0][0].number, 7);  // the capture's slot travels with the field
}

// With no skip first, each record starts where the last one ended, so "x,y\r\nz,w" yields two
// records and the last one runs to the end of the text.
TEST(Clip, FirstCaptureWithoutLiteralStartsAtTheText) {
  // ${a},${b}\n
  const TListNode tpl{"csv", {capture(1, "a", ","), capture(2, "b", "\r\n")}};
  EXPECT_EQ(show(clipRecords("x,y\r\nz,w", tpl)), (Lines{"a=x;b=y;", "a=z;b=w;"}));
}

// Trailing text that completes no step and captures nothing gives no record.
TEST(Clip, TrailingRemainderIsNoRecord) {
  const TListNode tpl{"t", {skip("<b>"), capture(1, "v", "</b>")}};
  EXPECT_EQ(show(clipRecords("<b>1</b><b>2</b> and the rest\r\n", tpl)), (Lines{"v=1;", "v=2;"}));
  // A last record cut short still counts when it captured something.
  EXPECT_EQ(show(clipRecords("<b>1</b><b>2", tpl)), (Lines{"v=1;", "v=2;"}));
}

TEST(Clip, EmptyTextOrNoCapturesGiveNothing) {
  const TListNode tpl{"t", {skip("<b>"), capture(1, "v", "</b>")}};
  EXPECT_TRUE(clipRecords("", tpl).empty());
  // A template made only of skips captures nothing, so it gives no records even though its
  // delimiters match.
  const TListNode skips{"s", {skip("<b>"), skip("</b>")}};
  EXPECT_TRUE(clipRecords("<b>1</b><b>2</b>", skips).empty());
}

TEST(Clip, PatternSteps) {
  // *!{\d+:}!${min}\n  -- skip to "hh:" then capture the minutes
  const TListNode tpl{"p", {skip("\\d+:", kMatchPattern), capture(3, "min", "\r\n")}};
  // Each pattern skip stops right after the matched "5:" or "17:", so only the minutes are
  // captured.
  EXPECT_EQ(show(clipRecords("at 5:30\r\nthen 17:45\r\n", tpl)), (Lines{"min=30;", "min=45;"}));
}

// A pattern delimiter that can match empty text still ends its capture, and the clip still moves
// on. "abc" therefore gives exactly one record with an empty value.
TEST(Clip, DelimitersMatchingEmptyTextStillEnd) {
  const TListNode empty{"e", {capture(1, "a", "\\d-", kMatchPattern)}};
  const auto records = clipRecords("abc", empty);
  EXPECT_EQ(show(records), (Lines{"a=;"}));
  const TListNode digits{"d", {capture(1, "n", "\\d-", kMatchPattern), skip("x")}};
  // On "1x2x" each capture ends at once with an empty value and the skip moves past "x", giving
  // two records with empty values.
  EXPECT_EQ(show(clipRecords("1x2x", digits)), (Lines{"n=;", "n=;"}));
}

TEST(Clip, DoubleByteDelimiterNeverMatchesInsideACharacter) {
  // "ー" is 0x81 0x5B; "亜" is 0x88 0x9F and "\x5B" alone is "[".
  const TListNode tpl{"t", {capture(1, "a", "[")}};
  // The first "[" byte lies inside the double-byte character, so the only cut is at the plain "["
  // after "x".
  const std::string text = sj("ー") + "x[y";
  EXPECT_EQ(show(clipRecords(text, tpl)), (Lines{"a=" + sj("ー") + "x;", "a=y;"}));
}

// Template texts as the compiler parses them, cut by the clip.
TEST(Clip, ParsedTemplates) {
  // parseTemplate output feeds clipRecords directly. In the csv case, the line break that ends the
  // template matches the page's "\r\n".
  TListNode rows{"rows", parseTemplate("<td>${time}</td><td>${title}</td>")};
  EXPECT_EQ(show(clipRecords("<td>1</td><td>A</td>\r\n<td>2</td><td>B</td>", rows)),
            (Lines{"time=1;title=A;", "time=2;title=B;"}));
  TListNode csv{"csv", parseTemplate("${a},${b}\n")};
  EXPECT_EQ(show(clipRecords("x,y\r\nz,w\r\n", csv)), (Lines{"a=x;b=y;", "a=z;b=w;"}));
  // Here min ends at the space, and "\\*|" adds a skip to "|", so " a|" and " b|" are passed over.
  TListNode pattern{"p", parseTemplate("!{\\d+:}!${min} \\*|")};
  EXPECT_EQ(show(clipRecords("5:30 a|17:45 b|", pattern)), (Lines{"min=30;", "min=45;"}));
}

TVarNode item(std::string key, std::string value, std::int32_t number = 0) {
  return TVarNode{number, std::move(key), std::move(value)};
}
std::vector<std::string> values(const std::vector<TVarNode>& items) {
  std::vector<std::string> out;
  for (const TVarNode& i : items) out.push_back(i.key + ":" + i.value);
  return out;
}

// Items are produced when the suite is instantiated; name becomes the test's name suffix.
struct ListCase {
  const char* name;
  std::vector<TVarNode> items;
  Lines expected;
};

class ListItemsTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListItemsTest, Items) { EXPECT_EQ(values(GetParam().items), GetParam().expected); }

// Split and wrap items are keyed from 1, while line and csv items are keyed from 0. recordItems(2,
// 4) yields keys 2 and 3 with empty values, and a start equal to the end yields nothing.
INSTANTIATE_TEST_SUITE_P(
    Producers, ListItemsTest,
    ::testing::Values(
        ListCase{"SplitThree", splitItems("a,b,c", ",", false), {"1:a", "2:b", "3:c"}},
        ListCase{"SplitTrailingSeparator", splitItems("a,b,", ",", false), {"1:a", "2:b"}},
        ListCase{"SplitKeepsEmptyInnerPieces", splitItems(",a,,b", ",", false),
                 {"1:", "2:a", "3:", "4:b"}},
        ListCase{"SplitTrims", splitItems(" a :: b ", "::", true), {"1:a", "2:b"}},
        ListCase{"SplitEmptySeparatorGivesWhole", splitItems("abc", "", false), {"1:abc"}},
        ListCase{"SplitEmptyText", splitItems("", ",", false), {}},
        ListCase{"LinesEmpty", lineItems("", false), {}},
        ListCase{"LinesAllBreakKinds", lineItems("a\r\nb\nc\rd\r\n", false),
                 {"0:a", "1:b", "2:c", "3:d"}},
        ListCase{"LinesBlankLinesKept", lineItems("a\r\n\r\n b", true), {"0:a", "1:", "2:b"}},
        ListCase{"Csv", csvItems("a, \"b,c\" ,,d", false), {"0:a", "1:b,c", "2:", "3:d"}},
        ListCase{"WrapBlocks", wrapItems("x<p>1</p>y<p>2</p>z<p>3", "<p>", "</p>", false),
                 {"1:<p>1</p>", "2:<p>2</p>", "3:<p>3"}},
        ListCase{"WrapEmptyMatchesAdvance", wrapItems("ab", "\\d-", "\\d-", false), {}},
        ListCase{"Records", recordItems(2, 4), {"2:", "3:"}},
        ListCase{"RecordsPastTheEnd", recordItems(4, 4), {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Link items use the link text and image items the alt text as key; the value is the address
// resolved against the base.
TEST(ListItems, LinksAndImages) {
  const std::string page = "<a href=a.html>A</a><img src=p.png alt=P>";
  EXPECT_EQ(values(linkItems(page, "http://h/d/x", "", LinkFilter::Text)), (Lines{"A:http://h/d/a.html"}));
  EXPECT_EQ(values(imageItems(page, "http://h/d/x", "")), (Lines{"P:http://h/d/p.png"}));
}

// An empty start marker cuts from the beginning and an empty end marker runs to the end. The last
// flag keeps the markers themselves in the result.
TEST(TextCut, BetweenMarkers) {
  const std::string text = "head<b>bold</b>tail";
  EXPECT_EQ(cutBetween(text, "<b>", "</b>", false), "bold");
  EXPECT_EQ(cutBetween(text, "<b>", "</b>", true), "<b>bold</b>");
  EXPECT_EQ(cutBetween(text, "", "<b>", false), "head");
  EXPECT_EQ(cutBetween(text, "</b>", "", false), "tail");
  EXPECT_EQ(cutBetween(text, "<i>", "", false), "");   // start missing: from the end
  EXPECT_EQ(cutBetween(text, "<b>", "<i>", false), "");  // end missing: nothing
  EXPECT_EQ(cutBetween(text, "\\a+>", "<", true), "b>bold<");  // patterns
  // skipTo gives the marker's offset, 4 for "<b" after "head", and nullopt when the marker is
  // absent.
  EXPECT_EQ(skipTo(text, "<b"), std::optional<std::size_t>(4));
  EXPECT_EQ(skipTo(text, "<i"), std::nullopt);
}

// A loop over a chain the way FOREACH drives it: test LNK, then step.
struct LoopDriver {
  TListChain chain;
  // Id of the list the loop is on; 0 means the loop is over, which step checks before each call.
  std::int32_t lnk = 0;
  // expandStep fills a with the item's value or number and dollar with the item's key.
  TValue a, dollar;
  // Capture texts by slot, written through store.
  std::map<std::int32_t, std::string> globals;

  // Handed to expandStep as a plain function with this as its context pointer; it records each
  // capture's text under its slot.
  static void store(void* self, std::int32_t slot, const std::string& text) {
    static_cast<LoopDriver*>(self)->globals[slot] = text;
  }
  // Returns false once lnk is 0. Otherwise it hands out one item under key through the registers,
  // which may move lnk on or set it to 0.
  bool step(std::int32_t key) {
    if (lnk == 0) return false;
    expandStep(chain, key, LoopRegisters{lnk, a, dollar, &LoopDriver::store, this});
    return true;
  }
};

// Items come out in order, with the key in dollar and the value in a. After the last item lnk
// becomes 0 and the list is freed, so the chain ends up empty.
TEST(IterationList, PlainListHandsOutItemsThenEnds) {
  LoopDriver d;
  TArrayNode list;
  list.key = 40;
  list.items = {item("1", "a"), item("2", "b")};
  d.chain.add(std::move(list));
  // first gives the id of the first list with that key.
  d.lnk = d.chain.first(40);
  Lines seen;
  while (d.step(40)) seen.push_back(d.dollar.Text + "=" + d.a.Text);
  EXPECT_EQ(seen, (Lines{"1=a", "2=b"}));
  EXPECT_EQ(d.chain.size(), 0u);  // walked off its end: freed
}

// In number mode a holds an integer. recordItems(0, 2) yields 0 and then 1, and lnk is 0 right
// after the second item.
TEST(IterationList, NumberModeGivesNumbers) {
  LoopDriver d;
  TArrayNode list;
  list.key = 5;
  list.numberMode = 1;
  list.items = recordItems(0, 2);
  d.lnk = d.chain.add(std::move(list));
  ASSERT_TRUE(d.step(5));
  EXPECT_TRUE(d.a.isInt());
  EXPECT_EQ(d.a.Number, 0);
  ASSERT_TRUE(d.step(5));
  EXPECT_EQ(d.a.Number, 1);
  EXPECT_EQ(d.lnk, 0);
}

// Each record becomes its own list under key 9. Stepping writes the time and title captures into
// slots 7 and 8 through store and moves on through the key-9 lists; the key-3 list in between is
// never handed out.
TEST(IterationList, RecordListsFillCaptureSlots) {
  LoopDriver d;
  const TListNode tpl{"row", {skip("<td>"), capture(7, "time", "</td><td>"), capture(8, "title", "</td>")}};
  for (ClipRecord& r : clipRecords("<td>1</td><td>A</td><td>2</td><td>B</td>", tpl)) {
    TArrayNode list;
    list.key = 9;
    list.recordMode = 1;
    list.items = std::move(r);
    d.chain.add(std::move(list));
  }
  TArrayNode other;  // a list of another loop in between
  other.key = 3;
  other.items = {item("k", "v")};
  d.chain.add(std::move(other));
  d.lnk = d.chain.first(9);
  Lines seen;
  while (d.step(9)) seen.push_back(d.globals[7] + d.globals[8] + std::to_string(d.a.Number));
  EXPECT_EQ(seen, (Lines{"1A1", "2B1"}));
  EXPECT_EQ(d.chain.size(), 3u);  // records stay until REMV
  // removeKey drops both record lists and leaves only the key-3 list, whose id first(3) still
  // returns.
  d.chain.removeKey(9);
  EXPECT_EQ(d.chain.size(), 1u);
  EXPECT_EQ(d.chain.first(3), d.chain.lists().front()->id);
}

// A page's record lists, freed by REMV, are filled again by the next clip:
// a record of another template keeps none of the old items or texts, and
// a record with a long text is not kept for that.
TEST(IterationList, FreedRecordListsAreFilledAgainByTheNextClip) {
  // Clips a page into key-9 record lists, passing the chain's spare pool so clipRecords can refill
  // freed records.
  TListChain chain;
  const auto clipInto = [&](std::string_view page, const TListNode& tpl) {
    for (ClipRecord& r : clipRecords(page, tpl, StopPoll(), &chain.spareRecords())) {
      TArrayNode list;
      list.key = 9;
      list.recordMode = 1;
      list.items = std::move(r);
      chain.add(std::move(list));
    }
  };
  const auto shown = [&] {
    std::vector<ClipRecord> records;
    for (const auto& l : chain.lists()) records.push_back(l->items);
    return show(records);
  };
  // three fills three fields per record and one fills a single field, so a refilled record must
  // lose its old fields.
  const TListNode three{"three", {skip("<td>"), capture(1, "a", ","), capture(2, "b", ","), capture(3, "c", "</td>")}};
  const TListNode one{"one", {skip("<b>"), capture(4, "x", "</b>")}};
  clipInto("<td>a long first text,2,3</td><td>4,5,6</td>", three);
  ASSERT_EQ(shown(), (Lines{"a=a long first text;b=2;c=3;", "a=4;b=5;c=6;"}));
  chain.removeKey(9);
  EXPECT_EQ(chain.size(), 0u);
  // Removing the record lists puts both into the spare pool.
  EXPECT_EQ(chain.spareRecords().size(), 2u);
  clipInto("<b>x</b><b>y</b><b>z</b>", one);
  EXPECT_EQ(shown(), (Lines{"x=x;", "x=y;", "x=z;"}));
  // The three new records used up both spares.
  EXPECT_TRUE(chain.spareRecords().empty());

  chain.removeKey(9);
  // One record whose value is 5000 characters long.
  clipInto("<b>" + std::string(5000, 'w') + "</b>", one);
  chain.removeKey(9);
  EXPECT_EQ(chain.spareRecords().size(), 2u);  // the long one was freed
  chain.clear();
  // clear empties the spare pool as well as the lists.
  EXPECT_TRUE(chain.spareRecords().empty());
}

}  // namespace
}  // namespace mirabo::script
