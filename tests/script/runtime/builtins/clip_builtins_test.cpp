// The clipping built-ins and the LIST family driven through machine code,
// in the shapes the compiler emits (FOREACH: test LNK, step, body, jump
// back; free the lists at the end).

#include <gtest/gtest.h>

#include <string>

#include "common/jtext.h"
#include "script/runtime/builtins/run_env.h"
#include "store/data_list.h"
#include "support/assembler.h"

namespace mirabo::script {
namespace {

using testing::loadProgram;

// Sixteen global slots leave room for the input in slot 1, the loop collector in slot 8 and the
// template capture slots 10 and 11.
constexpr int kGlobals = 16;

// Reads a slot through asText, so integer and string results can both be compared as strings.
std::string text(const TMachine& m, int slot) { return m.slotValue(slot).asText(); }

// Loads the program, puts `input` into slot 1 and "" into slot 8 (the
// collector of the loops below), runs it to the end.
void run(TMachine& m, std::string_view program, const std::string& input = "") {
  loadProgram(m, program, kGlobals);
  m.slot(1) = TValue::string(input);
  m.slot(8) = TValue::string("");
  m.run(2);
  // A program that stops anywhere but at its end fails this assertion before the calling test
  // reads any slots.
  ASSERT_EQ(m.state(), rsEnded);
}

TEST(ClipBuiltins, ForeachOverSplit) {
  StandardMachine m;
  run(m, R"(
        LDD B, 'a,b,'
        LDD A, ','
        LIST SPLT          ; index 2: the lists' key is 3
        STD A, @7
  top:  JCC FRZ, done
        LIST EXPN, #3
        ADD A, @3          ; the item's key is in "$"
        ADD A, ';'
        ADD A, @8
        STD A, @8
        JMP top
  done: LIST REMV, #3)");
  // SPLT leaves the item count in A, which is stored to slot 7. Splitting 'a,b,' gives 2, so the
  // empty piece after the trailing comma is not an item.
  EXPECT_EQ(m.slotValue(7).Number, 2);
  // Each pass puts item, key and ';' in front of the collector. After 'a' the collector is 'a1;',
  // and after 'b' it is 'b2;a1;'. So items arrive in order and keys count from 1.
  EXPECT_EQ(text(m, 8), "b2;a1;");
  // The REMV at done frees the list, so no list outlives the loop.
  EXPECT_EQ(m.environment.clip.lists.size(), 0u);
}

TEST(ClipBuiltins, EmptyLinesGiveNoList) {
  StandardMachine m;
  // An empty input gives A the integer 0 rather than a count, and LNK stays 0.
  run(m, "LDD A, ''\nLIST LINE");
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_TRUE(m.A.isInt());
  EXPECT_EQ(m.LNK, 0);
}

TEST(ClipBuiltins, ForeachOverClipFillsCaptureVariables) {
  StandardMachine m;
  TListNode& t = m.environment.templates.define("row", "<td>${time}</td><td>${title}</td>");
  // Template steps 1 and 2 are bound to slots 10 and 11. That is where the loop body reads each
  // record's time and title.
  t.steps[1].slot = 10;
  t.steps[2].slot = 11;
  run(m, R"(
        LDD A, 'row'
        LIST ARAY, @1      ; key 2
        STD A, @7
  top:  JCC FRZ, done
        LIST EXPN, #2
        LDD A, @8
        ADD A, @10
        ADD A, '='
        ADD A, @11
        ADD A, ';'
        STD A, @8
        JMP top
  done: LIST REMV, #2)",
      "<td>05:00</td><td>News</td><td>06:00</td><td>" + sj("ソフト工房") + "</td>");
  EXPECT_EQ(m.slotValue(7).Number, 2);
  // Here the body appends rather than prepends, so the records keep page order. The Shift-JIS
  // title is captured byte for byte.
  EXPECT_EQ(text(m, 8), "05:00=News;06:00=" + sj("ソフト工房") + ";");
  EXPECT_EQ(m.environment.clip.lists.size(), 0u);
}

TEST(ClipBuiltins, UnknownTemplateGivesNoRecords) {
  StandardMachine m;
  // An undefined template name yields count 0 and no link, the same as an empty input.
  run(m, "LDD A, 'none'\nLIST ARAY, @1", "<td>x</td>");
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.LNK, 0);
}

TEST(ClipBuiltins, LinkAndImageLists) {
  StandardMachine m;
  m.URL = "http://tv.example/guide/day.html";
  run(m, R"(
        LDD A, ''
        LDD B, URL
        LIST LNKS, @1      ; key 3
  top:  JCC FRZ, done
        LIST EXPN, #3
        ADD A, ' '
        ADD A, @3
        ADD A, ';'
        ADD A, @8
        STD A, @8
        JMP top
  done: LIST REMV, #3
        LDD A, 'png'
        LDD B, URL
        LIST IMG, @1)",
      "<a href=../top.html>Top</a><a href=p/1.html>One</a><img src=i.png alt=I>");
  // Hrefs resolve against URL. '../top.html' from /guide/day.html becomes /top.html, and
  // 'p/1.html' stays under /guide/. Prepending puts the second link first.
  EXPECT_EQ(text(m, 8), "http://tv.example/guide/p/1.html One;http://tv.example/top.html Top;");
  EXPECT_EQ(m.A.Number, 1);  // one image
}

TEST(ClipBuiltins, StripWithModeAndTagStripSet) {
  StandardMachine m;
  // The four pushes are BLT 40's arguments, and SUB SPP, #4 drops them again. The tag table that
  // BLT 40 sets is what STRP in mode 1 (SMR) applies to slot 1.
  run(m, R"(
        PUSH 'font'
        PUSH #9
        PUSH #9
        PUSH #3
        BLT 40
        SUB SPP, #4
        LDD SMR, #1
        FSTR STRP, @1)",
      "<table><tr><td><font color=red>x</font></td><td>y</td></tr></table>");
  EXPECT_EQ(text(m, 1), "~red'x@,y,");
  m.resetRun();  // back to the default tag table
  m.slot(1) = TValue::string("<font color=red>x</font>");
  // Lists left from the first run are dropped, so the rerun starts with none.
  m.environment.clip.lists.clear();
  m.PC = 7;  // FSTR STRP only
  m.run(1);
  // With the default table, the font tag is stripped away and only x is left.
  EXPECT_EQ(text(m, 1), "x");
}

TEST(ClipBuiltins, SkipToPageClipTagCase) {
  StandardMachine m;
  run(m, R"(
        LDD A, '<b'
        FSTR FDEL, @1
        STD A, @2
        LDD A, '<i'
        FSTR FDEL, @1
        STD A, @4
        LDD A, '<b>'
        LDD B, '</b>'
        LDD IX, #0
        FSTR WRPS, @1
        STD A, @5
        LDD A, #1
        FSTR TAGU, @1)",
      "xx<b>bold</b>");
  // FDEL finds '<b' and sets slot 2 to 1, cutting 'xx' from slot 1. The missing '<i' gives zero in
  // slot 4.
  EXPECT_EQ(m.slotValue(2).Number, 1);
  EXPECT_TRUE(m.slotValue(4).isZero());
  EXPECT_EQ(text(m, 5), "bold");
  // TAGU with A = 1 upper-cases the tags of '<b>bold</b>', which is what FDEL left in slot 1. The
  // result goes both to the slot and to A.
  EXPECT_EQ(text(m, 1), "<B>bold</B>");
  EXPECT_EQ(m.A.asText(), "<B>bold</B>");
}

TEST(ClipBuiltins, HrefAndLinks) {
  StandardMachine m;
  m.URL = "http://h/a/b.html?q=1";
  run(m, R"(
        PUSH 'prog'
        PUSH @1
        PUSH #0
        PUSH #3
        BLT 70
        SUB SPP, #4
        STD A, @2
        PUSH 'Two'
        PUSH @1
        PUSH #2
        BLT 71
        SUB SPP, #3
        STD A, @3)",
      "<a href=\"prog123\">One</a> <a href=\"x/2.html\">Two</a>");
  // BLT 70 returns the part of the matching href after the prefix 'prog', which is '123'.
  EXPECT_EQ(text(m, 2), "123");
  EXPECT_EQ(text(m, 3), "http://h/a/x/2.html");
}

TEST(ClipBuiltins, StaleLinkEndsTheLoop) {
  StandardMachine m;
  run(m, R"(
        LDD B, 'a,b'
        LDD A, ','
        LIST SPLT          ; key 3
        LIST REMV, #3      ; freed under the loop's feet
  top:  JCC FRZ, done
        LIST EXPN, #3
        JMP top
  done: NOP)");
  // An EXPN on a key that REMV has already freed ends the loop with LNK 0 instead of stopping the
  // run.
  EXPECT_EQ(m.LNK, 0);
}

TEST(ClipBuiltins, RecordsCountFromTheStore) {
  StandardMachine m;
  TDataList store;
  for (int i = 0; i < 3; ++i) {
    TDataInfo p;
    p.Channel = "A";
    p.Title = "t" + std::to_string(i);
    p.Start = 100000u + 3600u * static_cast<unsigned>(i);
    p.End = p.Start + 3600;
    store.Add(p);
  }
  ASSERT_EQ(store.Count(), 3);
  m.environment.store = &store;
  run(m, R"(
        CLR @8
        LDD A, #1
        LIST RECD          ; key 3
  top:  JCC FRZ, done
        LIST EXPN, #3
        ADD A, @8
        STD A, @8
        JMP top
  done: LIST REMV, #3)");
  EXPECT_EQ(m.slotValue(8).Number, 3);  // store indexes 1 and 2
  // Starting at 3, which is past the last index 2, gives count 0 and no link.
  run(m, "LDD A, #3\nLIST RECD");
  EXPECT_EQ(m.A.Number, 0);
  EXPECT_EQ(m.LNK, 0);
}

}  // namespace
}  // namespace mirabo::script
