// The debugger's text views and the disassembler.

#include "script/runtime/builtins/debug_views.h"
#include "script/runtime/builtins/variable_slots.h"

#include <gtest/gtest.h>

#include "common/jtext.h"
#include "support/assembler.h"

namespace mirabo::script {
namespace {

// Main body 0..5 ("MAIN", label LOOP at 2), function SUM at 6..9 with
// parameter X ([BPP+0]) and local T ([CPP+1]); globals _ (0), N (1), S (2).
class FakeSymbols : public DebugSymbols {
 public:
  // Indexes 0 to 5 belong to MAIN and 6 to 9 to SUM. Any other index has no routine, so the views
  // show a bare number there, as for JMP 99.
  std::optional<Routine> routineAt(std::int32_t i) const override {
    if (i >= 0 && i < 6) return Routine{"MAIN", 0};
    if (i >= 6 && i < 10) return Routine{"SUM", 6};
    return std::nullopt;
  }
  std::optional<Label> labelAtOrBefore(std::int32_t i, std::int32_t from) const override {
    // Only MAIN, starting at 0, has a label. Index 2 and every later index in MAIN see LOOP, so
    // index 3 is shown as loop+1 and index 4 as loop+2.
    if (from == 0 && i >= 2) return Label{"LOOP", 2};
    return std::nullopt;
  }
  std::string variableAt(std::int32_t slot) const override {
    const char* names[] = {"_", "N", "S"};
    // Slots beyond 2 have no name, so an operand such as @40 is shown as a marker followed by its
    // number.
    return slot >= 0 && slot < 3 ? names[slot] : "";
  }
  std::string frameName(std::int32_t i, std::uint8_t base, std::int32_t d) const override {
    // Frame names exist only inside SUM, so the same BPP[0] at index 2 would have no name.
    if (i < 6 || i >= 10) return {};
    if (base == kRegBPP && d == 0) return "X";
    if (base == kRegCPP && d == 1) return "T";
    return {};
  }
  std::vector<std::pair<std::int32_t, std::string>> mainVariables() const override {
    return {{1, "N"}, {2, "S"}};
  }
};

class Views : public ::testing::Test {
 protected:
  // views is declared after m and symbols, so both are constructed before the DebugViews that
  // refers to them.
  Views() : views(m, &symbols) {}
  std::string dis(const std::string& line) {
    // Clearing the code puts the single assembled instruction at index 0, which is the index
    // disassembled.
    m.code.clear();
    testing::assemble(m, line);
    return views.disassemble(0);
  }
  TMachine m;
  FakeSymbols symbols;
  DebugViews views;
};

TEST(Printable, ControlBytesLimitAndDoubleByteCharacters) {
  // Control bytes each become '.'. Text longer than the limit is cut and marked '>>>...', while
  // text of exactly the limit is left as it is.
  EXPECT_EQ(printable("a\tb\r\n", 64), "a.b..");
  EXPECT_EQ(printable(std::string(70, 'x'), 64), std::string(64, 'x') + ">>>...");
  EXPECT_EQ(printable(std::string(64, 'x'), 64), std::string(64, 'x'));
  const std::string kana = sj("あいう");
  // The limit counts characters, so a limit of 2 keeps two whole double-byte kana rather than four
  // bytes.
  EXPECT_EQ(printable(kana, 2), sj("あい") + ">>>...");
  EXPECT_EQ(printable("", 5), "");
}

TEST_F(Views, DisassemblyOfEveryOperandMode) {
  // Pool entry 1 contains a tab, so it is displayed as 'text.here'. '%' operands show the pool
  // text with its index in parentheses, and '%%' operands use double quotes and brackets.
  m.pool = {"", "text\there", "%N%"};
  struct Case {
    const char* line;
    std::string text;
  } cases[] = {
      {"LDD A, @1", "LDD  &A,@N"},
      {"LDD A, @40", "LDD  &A,@" + sj("■■■■■ ") + "40"},
      {"LDD A, #-5", "LDD  &A,#-5"},
      {"LDD A, %1", "LDD  &A,'text.here'(1)"},
      {"LDD B, %%2", "LDD  &B,\"%N%\"[2]"},
      {"LDD A, IX", "LDD  &A,&IX"},
      {"ADD A, +&IX", "ADD  &A,+&IX"},
      {"LDD A, CPP[3]", "LDD  &A,CPP[3]"},
      {"STD A, -&SPP[0]", "STD  &A,-&SPP[0]"},
      {"STD A, &SPP+[0]", "STD  &A,&SPP+[0]"},
      {"LDD A, &BPP[A]", "LDD  &A,&BPP[A]"},
      {"ADD A, &BPP[&A-]", "ADD  &A,&BPP[&A-]"},
      {"LDD A, &CPP[A+2]", "LDD  &A,&CPP[A+2]"},
      {"INC &BPP[+&IX+1]", "INC  &BPP[+&IX+1]"},
  };
  for (const auto& c : cases) EXPECT_EQ(dis(c.line), c.text) << c.line;
}

TEST_F(Views, DisassemblyOfEveryOperandForm) {
  struct Case {
    const char* line;
    const char* text;
  } cases[] = {
      {"NOP", "NOP  "},
      {"HALT", "HALT "},
      {"RET", "RET  "},
      {"BRK #12", "BRK  #12"},
      {"PUSH #3", "PUSH #3"},
      {"LDX A, @CLP", "LDX  A,@CLP"},
      {"LDX B, #42", "LDX  B,*????"},
      {"JMP 7", "JMP  SUM:1"},
      {"JMP 2", "JMP  LOOP"},
      {"CALL 6", "CALL SUM:0"},
      {"JCC GE, 3", "JCC  GE,MAIN:loop+1"},
      {"JMP 99", "JMP  99"},
      {"LDZ FRZ, A", "LDZ  FRZ,&A"},
      {"BLT 41", "BLT  FMTSTR"},
      {"BLT 200", "BLT  *????"},
      {"XBLT SLEP", "XBLT SLEP"},
      {"XBLT 30", "XBLT *????"},
      {"WIN INP, @1", "WIN  INP"},
      {"FSTR TRIM, @2", "FSTR TRIM,@S"},
      {"HTTP LNK@, A", "HTTP LNK@,&A"},
      {"LIST REMV, #17", "LIST REMV,PC(17)"},
      {"DGET 7, @2", "DGET  #7,@S"},
      {"DSET 15, A", "DSET  CLR"},
      {"ABS A", "     &A,@_"},
      {"CMP A, 'x'", "CMP  &A,'x'(0)"},
  };
  for (const auto& c : cases) EXPECT_EQ(dis(c.line), c.text) << c.line;
}

TEST_F(Views, FrameOperandsShowTheirNames) {
  m.resetCode();
  testing::assemble(m, "NOP\nNOP\nNOP\nNOP\nNOP\nNOP\nLDD A, BPP[0]\nSTD A, CPP[1]\nLDD A, CPP[2]");
  // BPP[0] and CPP[1] at indexes 6 and 7 lie inside SUM and take the names X and T. CPP[2] at
  // index 8 has no name, so it stays plain.
  EXPECT_EQ(views.disassemble(6), "LDD  &A,@@X (BPP[0])");
  EXPECT_EQ(views.disassemble(7), "STD  &A,@@T (CPP[1])");
  EXPECT_EQ(views.disassemble(8), "LDD  &A,CPP[2]");
  EXPECT_EQ(views.disassemble(2), "NOP  ");  // outside SUM: no frame names
}

TEST_F(Views, LabelColumn) {
  // The column is padded to 16 characters. Index 12 lies in no routine, so it is shown as the bare
  // number.
  EXPECT_EQ(views.labelColumn(0), "MAIN:0          ");
  EXPECT_EQ(views.labelColumn(2), "MAIN:LOOP       ");
  EXPECT_EQ(views.labelColumn(4), "MAIN:loop+2     ");
  EXPECT_EQ(views.labelColumn(8), "SUM:2           ");
  EXPECT_EQ(views.labelColumn(12), "12              ");
}

TEST_F(Views, CodeListingLine) {
  m.resetCode();
  testing::assemble(m, "LDD A, #-2\nJMP 0");
  // Each line holds the label column, the instruction's fields in hex (the operand -2 shows as
  // fffe), then the disassembly, and ends with CRLF.
  EXPECT_EQ(views.codeListing(),
            "MAIN:0          [ 03 40 10 00 fffe] LDD  &A,#-2\r\n"
            "MAIN:1          [ 0f 00 00 00    0] JMP  MAIN:0\r\n");
}

TEST_F(Views, RegisterView) {
  m.resetCode();
  testing::assemble(m, "NOP\nINC @1");
  m.PC = 1;
  m.FP = 3;
  m.LNK = 0;
  m.SMR = 2;
  m.IX = -1;
  m.CCR = 0x1B;
  m.URL = "http://a/\r\n";
  m.A = TValue::string(std::string(70, 'y'));
  m.B = TValue::integer(-9);
  // CCR is printed in hex, the URL's CR and LF become dots, and A's 70-character string is cut at
  // 64. S> and I> mark string and integer values.
  EXPECT_EQ(views.registerView(),
            "[   1]: INC  @N\r\n"
            "--------------------------------\r\n"
            "[FP:    3] [LN:    0] [SM:    2]\r\n"
            "[IX:   -1] CCR:   1b\r\n"
            "URL: http://a/..\r\n"
            "REF: \r\n"
            "AGN: \r\n"
            "A:S> " + std::string(64, 'y') + ">>>...\r\n"
            "B:I> -9\r\n");
}

TEST_F(Views, StackViewListsSlotsAboveTheGlobalsWithMarkers) {
  m.globalCount = 3;
  m.resetRun();
  m.push(TValue::integer(7));
  m.push(TValue::string("a\tb"));
  m.push(TValue::integer(0));
  m.push(TValue::integer(1));
  m.BP = 3;
  m.CP = 4;
  m.FP = 6;
  // SP is 7: three globals plus four pushes. Slots 6 down to 3 are listed from the top, and F, C
  // and B mark the slots that FP, CP and BP point to.
  EXPECT_EQ(views.stackView(),
            "[SP: 7   ][CP: 4   ][BP:    3]\r\n"
            "F>[ 6] I> 1\r\n"
            "  [ 5] I> 0\r\n"
            "C>[ 4] S> a.b\r\n"
            "B>[ 3] I> 7\r\n");
}

TEST_F(Views, EmptyStackShowsOnlyTheHeader) {
  m.globalCount = 3;
  m.resetRun();
  // With nothing pushed, SP equals globalCount (3), and only the header is printed.
  EXPECT_EQ(views.stackView(), "[SP: 3   ][CP: 0   ][BP:    0]\r\n");
}

TEST_F(Views, VariableViewFromTheHighestSlotDown) {
  m.globalCount = 3;
  m.resetRun();
  m.slot(1) = TValue::integer(42);
  m.slot(2) = TValue::string("tv\r\n");
  // Named globals are listed from the highest slot down, with the names right-aligned and the
  // values padded. Slot 0 (_) is left out.
  EXPECT_EQ(views.variableView(),
            "         S= tv..    \r\n"
            "         N= 42      \r\n");
  // Each line's slot, for the value dialog.
  EXPECT_EQ(variableSlots(&symbols), (std::vector<std::int32_t>{2, 1}));
}

TEST(ViewsWithoutSymbols, NumbersInsteadOfNames) {
  TMachine m;
  // With null symbols, labels, slots and jump targets fall back to numbers, and the variable view
  // is empty.
  DebugViews views(m, nullptr);
  testing::assemble(m, "LDD A, @1\nJMP 0\nBLT 0");
  EXPECT_EQ(views.labelColumn(1), "1               ");
  EXPECT_EQ(views.disassemble(0), "LDD  &A,@" + sj("■■■■■ ") + "1");
  EXPECT_EQ(views.disassemble(1), "JMP  0");
  EXPECT_EQ(views.disassemble(2), "BLT  *????");
  EXPECT_EQ(views.variableView(), "");
}

}  // namespace
}  // namespace mirabo::script
