// Code layouts of built-in calls, compared with hand-written assembly, and
// the compile errors of their argument forms.

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "common/encoding.h"
#include "common/jtext.h"
#include "script/compiler/builtin_forms.h"
#include "script/compiler/compile_error.h"
#include "script/compiler/compiler.h"
#include "support/assembler.h"

namespace mirabo::script {
namespace {

// Renders code[from, to) one instruction per line, giving its index, mnemonic and every operand
// field. Comparing two dumps with EXPECT_EQ therefore fails with a readable diff that shows the
// first differing instruction and where it sits. a, b and step go through int so they print as
// numbers even if they have a character type.
std::string dump(const std::vector<Instruction>& code, std::size_t from, std::size_t to) {
  std::ostringstream out;
  for (std::size_t i = from; i < to; ++i) {
    const Instruction& x = code[i];
    out << i << ": " << kOpcodes[x.op].mnemonic << " a=" << int(x.a) << " b=" << int(x.b)
        << " step=" << int(x.step) << " arg=" << x.arg << "\n";
  }
  return out.str();
}

// One parameterized case: a display name, the source to compile, and the hand-written assembly it
// must equal.
struct LayoutCase {
  const char* name;
  const char* body;      // statements between BEGIN and END (UTF-8)
  const char* expected;  // assembly; {name} is the slot of a global, "@n"
};

// The constructor compiles the whole source, converted by utf8ToSjis, into this object's own
// machine, symbol table and template store. The local Compiler is gone afterwards, but the code,
// the string pool and the global slots stay readable through the accessors below.
class Compiled {
 public:
  explicit Compiled(const std::string& utf8Source) {
    Compiler compiler(symbols_, templates_, m_.code, m_.pool);
    compiler.compileUnit(utf8ToSjis(utf8Source), false);
  }
  TMachine& machine() { return m_; }
  SymbolTable& symbols() { return symbols_; }

  // {name} -> @slot of that global, {#name} -> #slot, {entry+n} -> the
  // code index n after the main entry.
  std::string withSlots(const std::string& text) const {
    std::string out;
    std::size_t at = 0;
    for (std::size_t open; (open = text.find('{', at)) != std::string::npos;) {
      const std::size_t close = text.find('}', open);
      std::string name = text.substr(open + 1, close - open - 1);
      out += text.substr(at, open - at);
      // rfind at position 0 succeeds only when name starts with "entry+"; the number after those
      // six characters is added to the main entry.
      if (name.rfind("entry+", 0) == 0) {
        out += std::to_string(symbols_.current()->mainEntry + std::stoi(name.substr(6)));
      } else {
        // A leading '#' selects the immediate "#slot" form and is stripped before the global is
        // looked up.
        const bool immediate = name[0] == '#';
        if (immediate) name.erase(0, 1);
        out += (immediate ? "#" : "@") + std::to_string(symbols_.findGlobal(name));
      }
      at = close + 1;
    }
    // Appends whatever follows the last '}'; text with no braces comes back unchanged.
    return out + text.substr(at);
  }

 private:
  TMachine m_;
  SymbolTable symbols_;
  TemplateStore templates_;
};

// gtest accepts only letters, digits and underscores in parameter names, so every other character
// becomes '_'; "one or two, with two" becomes "one_or_two__with_two".
std::string caseName(const ::testing::TestParamInfo<LayoutCase>& param) {
  std::string n;
  // isalnum is given an unsigned char because passing it a negative char value is undefined.
  for (const char ch : std::string(param.param.name))
    n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
}

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

// The prefix declares script t, template t1 and globals x, y, z and d, so every body can name
// them. Only the instructions from the main entry up to, but not including, the final HALT are
// compared.
TEST_P(Layouts, MatchTheAssembly) {
  const LayoutCase& c = GetParam();
  Compiled compiled(std::string("SCRIPT t;\r\nt1[]:-\r\n<b>$1</b>\r\n-::\r\n"
                                "VAR x, y, z, d;\r\nBEGIN\r\n") +
                    c.body + "\r\nEND.");
  TMachine& m = compiled.machine();
  const TSymNode& mod = *compiled.symbols().current();
  const auto from = static_cast<std::size_t>(mod.mainEntry);
  const auto to = static_cast<std::size_t>(mod.codeEnd - 1);  // before the final HALT

  // The expected machine starts with the compiled pool, so literal strings in the assembly resolve
  // to the same pool indexes. Its code is padded to `from`, so assembled instructions land at the
  // same indexes as the compiled ones and labels and dumped indexes line up.
  TMachine want;
  want.pool = m.pool;
  want.code.resize(from);
  // The expected text is converted by utf8ToSjis first, and {…} placeholders are then turned into
  // slots and code indexes of this compiled unit.
  testing::assemble(want, compiled.withSlots(utf8ToSjis(c.expected)));
  EXPECT_EQ(dump(m.code, from, to), dump(want.code, from, want.code.size())) << c.name;
  // If the assembly names a literal that the compiled code never pooled, the two pools differ here
  // even when the instructions match.
  EXPECT_EQ(want.pool, m.pool) << c.name << ": the assembly needed other strings";
}

// The rows cover every call form. Optional arguments that are left out show up as a CLR of the
// register that would carry them: GET(y) clears B, SAVEF with two arguments clears IX, and UPPER()
// with none clears A.
INSTANTIATE_TEST_SUITE_P(
    Forms, Layouts,
    ::testing::Values(
        LayoutCase{"system variable", "x := @SYSDATE", "LDX A, @CLK\nSTD A, {x}"},
        LayoutCase{"system variable URL", "x := @URL", "LDX A, @URL\nSTD A, {x}"},
        LayoutCase{"one argument", "x := UPPER(y)", "LDD A, {y}\nFSTR UPC\nSTD A, {x}"},
        LayoutCase{"one argument, none given", "x := UPPER()", "CLR A\nFSTR UPC\nSTD A, {x}"},
        LayoutCase{"one argument, expression", "x := LENGTH(y + 'a')",
                   "LDD A, {y}\nADD A, 'a'\nFSTR LENG\nSTD A, {x}"},
        LayoutCase{"LOADF", "x := LOADF('f.txt')", "LDD A, 'f.txt'\nLDF A\nSTD A, {x}"},
        LayoutCase{"TABLESTRIP", "TABLESTRIP(3)", "LDD A, #3\nLDD SMR, A"},
        LayoutCase{"ABS", "x := ABS(y)", "LDD A, {y}\nABS A\nSTD A, {x}"},
        LayoutCase{"EXITMESSAGE", "EXITMESSAGE('bye')", "LDD A, 'bye'\nWIN MSG, @1"},
        LayoutCase{"HEAD", "x := HEAD(y)", "LDD A, {y}\nHTTP HEAD\nSTD A, {x}"},
        LayoutCase{"one or two, with two", "x := INT2STR(y, 3)",
                   "LDD A, {y}\nPUSH A\nLDD A, #3\nLDD B, A\nPOP A\nFSTR ISTR\nSTD A, {x}"},
        LayoutCase{"one or two, with one", "x := GET(y)",
                   "LDD A, {y}\nCLR B\nHTTP GET\nSTD A, {x}"},
        LayoutCase{"two or three, with two", "SAVEF('f', y)",
                   "LDD A, 'f'\nPUSH A\nLDD A, {y}\nCLR IX\nPOP B\nSWAP A, B\nSTF A, B"},
        LayoutCase{"two or three, with three", "x := SUBSTR(y, 2, 3)",
                   "LDD A, {y}\nPUSH A\nLDD A, #2\nPUSH A\nLDD A, #3\nLDD IX, A\nPOP A\n"
                   "POP B\nSWAP A, B\nFSTR SUBS\nSTD A, {x}"},
        LayoutCase{"three or four, with three", "x := REPLACE(y, 'a', 'b')",
                   "PUSH {y}\nPUSH 'a'\nLDD A, 'b'\nLDD B, A\nLDD IX, #0\nPOP A\n"
                   "FSTR REPL, -&SPP[0]\nSTD A, {x}"},
        LayoutCase{"three or four, with four", "x := WRAPSTR(y, 'a', 'b', 1)",
                   "PUSH {y}\nPUSH 'a'\nLDD A, 'b'\nPUSH A\nLDD A, #1\nLDD IX, A\nPOP B\n"
                   "POP A\nFSTR WRPS, -&SPP[0]\nSTD A, {x}"},
        LayoutCase{"generic", "PRINT('a', y + 1)",
                   "PUSH 'a'\nLDD A, {y}\nADD A, #1\nPUSH A\nPUSH #2\nBLT 54\nSUB SPP, #3"},
        LayoutCase{"generic without arguments", "x := CSV()",
                   "PUSH #0\nBLT 75\nSUB SPP, #1\nSTD A, {x}"},
        LayoutCase{"@IMGSRC outside FOREACH", "x := @IMGSRC(y)",
                   "PUSH {y}\nPUSH #1\nBLT 9\nSUB SPP, #2\nSTD A, {x}"},
        LayoutCase{"MIN", "x := MIN(y, 3, $1)",
                   "LDD A, {y}\nMIN A, #3\nMIN A, BPP[1]\nSTD A, {x}"},
        LayoutCase{"INC", "INC(x)", "INC {x}\nLDD A, {x}"},
        LayoutCase{"STRIP", "STRIP(x, y)", "FSTR STRP, {x}\nFSTR STRP, {y}"},
        LayoutCase{"SWAP", "SWAP(x, y)", "LDD A, {x}\nSWAP A, {y}\nSTD A, {x}"},
        LayoutCase{"INIT", "INIT('', x, y)", "LDD A, ''\nSTD A, {x}\nSTD A, {y}"},
        LayoutCase{"DECODEDATE", "DECODEDATE(d, x, , y)",
                   "LDD A, {d}\nPUSH {#x}\nPUSH #-1\nPUSH {#y}\nPUSH #3\nBLT 91\nSUB SPP, #4"},
        LayoutCase{"PACK", "PACK(7: y, 3: 'x')",
                   "DSET CLR\nLDD A, {y}\nDSET 7, A\nLDD A, 'x'\nDSET 3, A\nXBLT PUT"},
        LayoutCase{"UNPACK", "UNPACK(d, 7: x, 3: y)",
                   "LDD A, {d}\nDGET CLR, A\nDGET 7, {x}\nDGET 3, {y}"},
        LayoutCase{"TAGUPPERCASE into _", "TAGUPPERCASE(y)", "LDD A, {y}\nFSTR TAGU, @0"},
        LayoutCase{"SKIPTO into a variable", "x := SKIPTO(y, z)",
                   "LDD A, {y}\nFSTR FDEL, {z}\nSTD A, {x}"},
        LayoutCase{"INPUT", "x := INPUT('p', 'c', y)",
                   "LDD A, 'p'\nPUSH A\nLDD A, 'c'\nLDD B, A\nPOP A\nWIN INP, {y}\nSTD A, {x}"},
        LayoutCase{"PAGECLIP", "PAGECLIP('a', 'b')",
                   "LDD A, 'a'\nPUSH A\nLDD A, 'b'\nLDD B, A\nPOP A\nLDD IX, #1\n"
                   "FSTR WRPS, @0\nSTD A, @0"},
        LayoutCase{"CLIP with a template", "x := CLIP(t1, y, 2)",
                   "PUSH LNK\nLDD A, 't1'\nLDD IX, #2\nLIST ARAY, {y}\n"
                   "JCC FRZ, done\nLIST EXPN, @{entry+4}\nLIST REMV, @{entry+4}\ndone: POP LNK\nSTD A, {x}"},
        LayoutCase{"IMGSRC", "x := IMGSRC(y)",
                   "PUSH {y}\nLDD B, URL\nPOP A\nBLT 6, @0\nSTD A, {x}"},
        LayoutCase{"FRAMESRC into a variable", "x := FRAMESRC(y, z)",
                   "PUSH {y}\nLDD A, {z}\nLDD B, A\nPOP A\nBLT 7, {z}\nSTD A, {x}"},
        LayoutCase{"READLINK", "x := READLINK(y)",
                   "PUSH {y}\nLDD A, @0\nLDD B, A\nCLR IX\nPOP A\nHTTP LNK@\nSTD A, {x}"},
        LayoutCase{"READLINK with four", "x := READLINK(y, 'b', 'u', 1)",
                   "PUSH {y}\nLDD A, 'b'\nPUSH A\nLDD A, 'u'\nPUSH A\nLDD A, #1\nLDD IX, A\n"
                   "POP URL\nPOP B\nPOP A\nHTTP LNK@\nSTD A, {x}"},
        LayoutCase{"SUBMIT with a label", "x := SUBMIT(form::y, 'q=1')",
                   "LDD A, {y}\nLDD B, 'form::'\nADD B, A\nPUSH B\nPUSH 'q=1'\nLDD A, @0\n"
                   "POP B\nSWAP A, SPP[-1]\nSWAP A, B\nHTTP POST, -&SPP[0]\nSTD A, {x}"},
        LayoutCase{"SUBMIT with four", "x := SUBMIT(y, 'q', z, 'u')",
                   "LDD A, {y}\nPUSH A\nPUSH 'q'\nLDD A, {z}\nPUSH A\nLDD A, 'u'\nLDD URL, A\n"
                   "POP A\nPOP B\nSWAP A, SPP[-1]\nSWAP A, B\nHTTP POST, -&SPP[0]\nSTD A, {x}"}),
    caseName);

}  // namespace
}  // namespace mirabo::script

namespace mirabo::script {
namespace {

// Every named built-in except number 0 needs a call-form row. Its form is ListOnly exactly when it
// is a list function numbered 8 or lower, and SystemVariable exactly when isSystemVariable says
// so.
TEST(CallForms, EveryBuiltinHasItsForm) {
  for (const BuiltinName& b : kBuiltinNames) {
    if (b.number == 0) continue;
    const CallFormRow* row = callForm(b.number);
    ASSERT_NE(row, nullptr) << b.name;
    // Both sides of each EXPECT_EQ are booleans, so a mismatch in either direction fails;
    // streaming b.name names the built-in.
    EXPECT_EQ(row->form == CallForm::ListOnly, isListFunction(b.number) && b.number <= 8)
        << b.name;
    EXPECT_EQ(row->form == CallForm::SystemVariable, isSystemVariable(b.number)) << b.name;
  }
}

// The list part of FOREACH v IN @f[...]: after the loop frame's four
// instructions, up to the STD A, [2] that keeps the list.
class ListLayouts : public ::testing::TestWithParam<LayoutCase> {};

// The body becomes the list of a FOREACH whose loop does nothing. "STD A, @2" is appended to the
// expected text, so the comparison runs through the instruction that stores the list and stops
// there.
TEST_P(ListLayouts, MatchTheAssembly) {
  const LayoutCase& c = GetParam();
  Compiled compiled(std::string("SCRIPT t;\r\nt1[]:-\r\n<b>$1</b>\r\n-::\r\n"
                                "VAR x, y, z, d;\r\nBEGIN\r\nFOREACH x IN ") +
                    c.body + " DO ;\r\nEND.");
  TMachine& m = compiled.machine();
  const auto from = static_cast<std::size_t>(compiled.symbols().current()->mainEntry + 4);
  TMachine want;
  want.pool = m.pool;
  want.code.resize(from);
  testing::assemble(want, compiled.withSlots(utf8ToSjis(std::string(c.expected) + "\nSTD A, @2")));
  // dump indexes m.code directly up to want's size, so the compiled code must be at least that
  // long before it is read.
  ASSERT_GE(m.code.size(), want.code.size());
  EXPECT_EQ(dump(m.code, from, want.code.size()), dump(want.code, from, want.code.size()))
      << c.name;
  EXPECT_EQ(want.pool, m.pool) << c.name << ": the assembly needed other strings";
}

// One row per list function, including default operands such as "@0" and the URL register when a
// target or base is omitted.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListLayouts,
    ::testing::Values(
        LayoutCase{"clip template", "@CLIP[t1, y]", "LDD A, 't1'\nLIST ARAY, {y}"},
        LayoutCase{"clip text", "@CLIP[y + 'a']", "LDD A, {y}\nADD A, 'a'\nLIST ARAY, @0"},
        LayoutCase{"wrapstr", "@WRAPSTR[y, 'p', z]",
                   "LDD A, {y}\nPUSH A\nLDD A, 'p'\nLDD B, A\nPOP A\nLIST WRPS, {z}"},
        LayoutCase{"split with separator", "@SPLIT[y, ',']",
                   "LDD A, {y}\nPUSH A\nLDD A, ','\nLDD B, A\nPOP A\nLIST SPLT"},
        LayoutCase{"split by _", "@SPLIT[y]", "LDD A, {y}\nPUSH A\nLDD B, @0\nPOP A\nLIST SPLT"},
        LayoutCase{"lines", "@LINES[y]", "LDD A, {y}\nLIST LINE"},
        LayoutCase{"csv", "@CSV[y]", "LDD A, {y}\nLIST CSV"},
        LayoutCase{"records", "@RECORDS[y]", "LDD A, {y}\nLIST RECD"},
        LayoutCase{"topics", "@TOPICS[y]", "LDD A, {y}\nLIST TPIC"},
        LayoutCase{"indexlink", "@INDEXLINK['a*']", "LDD A, 'a*'\nLDD B, URL\nLIST LNKS, @0"},
        LayoutCase{"indexlink with target and base", "@INDEXLINK[y, z, 'http://h/']",
                   "LDD A, {y}\nPUSH A\nLDD A, 'http://h/'\nLDD B, A\nPOP A\nLIST LNKS, {z}"},
        LayoutCase{"readlink with base only", "@READLINK[\"p\", , d]",
                   "LDD A, \"p\"\nPUSH A\nLDD A, {d}\nLDD B, A\nPOP A\nLIST LNK2, @0"},
        LayoutCase{"imgsrc", "@IMGSRC['i', z]", "LDD A, 'i'\nLDD B, URL\nLIST IMG, {z}"}),
    caseName);

struct CallError {
  const char* source;  // UTF-8, after "SCRIPT t;\r\n"
  const char* detail;  // UTF-8; empty: must compile
};

class CallErrors : public ::testing::TestWithParam<CallError> {};

// Each case compiles on fresh tables with compileUnit(src, true). A thrown CompileError's detail
// is converted back with sjisToUtf8. When nothing is thrown, detail stays empty, which matches the
// rows whose detail is "", so one case type checks both rejection and acceptance.
TEST_P(CallErrors, GiveTheirDetail) {
  SymbolTable symbols;
  TemplateStore templates;
  std::vector<Instruction> code;
  std::vector<std::string> pool;
  Compiler compiler(symbols, templates, code, pool);
  const std::string src = utf8ToSjis(std::string("SCRIPT t;\r\n") + GetParam().source);
  std::string detail;
  try {
    compiler.compileUnit(src, true);
  } catch (const CompileError& e) {
    detail = sjisToUtf8(e.detail);
  }
  EXPECT_EQ(detail, GetParam().detail) << GetParam().source;
}

// Several rows pair a rejected form with one that compiles: MESSAGE inside an expression versus as
// a statement, @CLIP with parentheses versus in FOREACH, and CLIP's third argument 'z' or 1 + 2
// versus $2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallErrors,
    ::testing::Values(
        CallError{"BEGIN x := MESSAGE('a') END.", "ここで MESSAGE は使えません"},
        CallError{"BEGIN MESSAGE('a') END.", ""},
        CallError{"BEGIN x := 1 + Print('a') END.", "ここで Print は使えません"},
        CallError{"BEGIN x := DECODEDATE(1, y) END.", "ここで DECODEDATE は使えません"},
        CallError{"BEGIN x := @CLIP('a') END.", "ここで @CLIP は使えません"},
        CallError{"BEGIN @LINES('a') END.", "ここで @LINES は使えません"},
        CallError{"BEGIN FOREACH x IN @CLIP['a'] DO ; END.", ""},
        CallError{"BEGIN x := SUBSTR('abc', 2) END.", "パラメータエラー"},
        CallError{"BEGIN x := REPLACE('abc', 'a') END.", "パラメータエラー"},
        CallError{"BEGIN x := GET() END.", "パラメータエラー"},
        CallError{"BEGIN x := TAGUPPERCASE() END.", "パラメータエラー"},
        CallError{"BEGIN x := SUBMIT('a') END.", "パラメータエラー"},
        CallError{"BEGIN x := UPPER() END.", ""},
        CallError{"BEGIN INC(1) END.", "変数が必要です"},
        CallError{"BEGIN SWAP(x, y + 1) END.", "変数が必要です"},
        CallError{"CONST k = 1; BEGIN INC(k) END.", "変数が必要です"},
        CallError{"BEGIN INC($1); INC(x) END.", ""},
        CallError{"BEGIN x := MIN(y + 1, 2) END.", "変数または定数が必要です"},
        CallError{"BEGIN x := INPUT('a', 'b') END.", "引数が正しくありません！！"},
        CallError{"BEGIN x := CLIP('a', y, 'z') END.", "定数が必要です"},
        CallError{"BEGIN x := CLIP('a', y, 1 + 2) END.", "変数または定数が必要です"},
        CallError{"BEGIN x := CLIP('a', y, $2) END.", ""},
        CallError{"BEGIN PACK(x) END.", "プレフィクスエラー"},
        CallError{"BEGIN PACK(1 x) END.", "プレフィクス記号エラー"},
        CallError{"BEGIN PACK(1: x, 2: y) END.", ""},
        CallError{"BEGIN UNPACK(d, x) END.", "プレフィクスエラー"},
        CallError{"BEGIN UNPACK(d, 3: x + 1) END.", "変数が必要です"},
        CallError{"BEGIN x := SUBMIT(f:x, 1) END.", "プレフィクス記号エラー"},
        CallError{"BEGIN x := SUBMIT('f':x, 1) END.", "プレフィクスエラー"},
        CallError{"BEGIN FOREACH x IN @WRAPSTR[y] DO ; END.", "引数が足りません"},
        CallError{"BEGIN FOREACH x IN @INDEXLINK[1] DO ; END.", "パターン引数が必要です"},
        CallError{"BEGIN FOREACH x IN @INDEXLINK['a', 1] DO ; END.", "変数が必要です"},
        CallError{"BEGIN FOREACH x IN @CLIP['a', 'b'] DO ; END.", "変数が必要です"},
        CallError{"BEGIN FOREACH x IN UPPER['a'] DO ; END.", "リスト関数が正しくありません"},
        CallError{"BEGIN x := @SYSDATE() END.", "文法エラー"},
        CallError{"BEGIN x := @SYSDATE END.", ""}));

}  // namespace
}  // namespace mirabo::script
