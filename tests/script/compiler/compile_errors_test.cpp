// Compile errors: the message form, the detail texts and the reported line.

#include <gtest/gtest.h>

#include <string>

#include "common/encoding.h"
#include "common/jtext.h"
#include "script/compiler/compile_error.h"
#include "script/compiler/compiler.h"

namespace mirabo::script {
namespace {

// line counts lines of this source as written, not counting the prepended header; the first case's
// error on its second line must report 2.
struct ErrorCase {
  const char* source;  // UTF-8; the header "SCRIPT t;\r\n" is prepended
  int line;
  const char* detail;  // UTF-8
};

class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

// Compiles with compileUnit(src, true) and expects a CompileError. Its message is a fixed heading,
// CRLF, the line number, a fixed suffix and the detail, all compared after converting with
// sjisToUtf8.
TEST_P(CompileErrors, ReportLineAndDetail) {
  SymbolTable symbols;
  TemplateStore templates;
  std::vector<Instruction> code;
  std::vector<std::string> pool;
  Compiler compiler(symbols, templates, code, pool);
  // sj converts the UTF-8 case text before compiling, the same role utf8ToSjis plays in the other
  // tests.
  const std::string src = sj(std::string("SCRIPT t;\r\n") + GetParam().source);
  try {
    compiler.compileUnit(src, true);
    // FAIL() is fatal and returns from the test, so when nothing is thrown the cleanup checks
    // below are skipped.
    FAIL() << "compiled without error";
  } catch (const CompileError& e) {
    EXPECT_EQ(sjisToUtf8(e.what()), "構文エラー\r\n" + std::to_string(GetParam().line) +
                                        "行目:" + GetParam().detail);
    // The numeric e.line must agree with the number embedded in the message text.
    EXPECT_EQ(e.line, GetParam().line);
  }
  // Everything compiled is discarded.
  EXPECT_TRUE(code.empty());
  // The pool, the current module and the template count are checked as well as the code, so a
  // failing unit leaves every shared table empty.
  EXPECT_TRUE(pool.empty());
  EXPECT_EQ(symbols.current(), nullptr);
  EXPECT_EQ(templates.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompileErrors,
    ::testing::Values(
        ErrorCase{"BEGIN\r\n  y := (1 + 2;\r\nEND.", 2, "閉じ括弧 );"},
        ErrorCase{"BEGIN x := 1 }", 1, "ブロック終端不一致"},
        ErrorCase{"BEGIN IF a THEN b := 1; ELSE b := 2 END.", 1, "文法エラー"},
        ErrorCase{"BEGIN IF a b := 1 END.", 1, "不正な条件式"},
        ErrorCase{"BEGIN BREAK END.", 1, "ループ外です"},
        ErrorCase{"BEGIN NEXT END.", 1, "ループ外です"},
        ErrorCase{"BEGIN CASE x OF \"a\": y := 1 END END.", 1, "定数ではありません"},
        ErrorCase{"BEGIN CASE x OF 1..a: y := 1 END END.", 1, "数字が必要です"},
        ErrorCase{"BEGIN CASE x 1: y := 1 END END.", 1, "OF が必要です"},
        ErrorCase{"BEGIN WHILE x y := 1 END.", 1, "DO が必要です"},
        ErrorCase{"BEGIN REPEAT x := 1; END.", 1, "UNTIL <式> が必要です"},
        ErrorCase{"BEGIN FOR 1 := 1 TO 2 DO ; END.", 1, "変数が必要です"},
        ErrorCase{"BEGIN FOR i = 1 TO 2 DO ; END.", 1, ":= が必要です"},
        ErrorCase{"BEGIN FOR i := 1 UNTIL 2 DO ; END.", 1, "TO または DOWNTO が必要です"},
        ErrorCase{"BEGIN FOREACH x OF @LINES[y] DO ; END.", 1, "IN が必要です"},
        ErrorCase{"BEGIN FOREACH x IN UPPER[y] DO ; END.", 1, "リスト関数が正しくありません"},
        ErrorCase{"BEGIN FOREACH x IN @LINES(y) DO ; END.", 1, "[ が必要です"},
        ErrorCase{"BEGIN result := 1 END.", 1, "関数以外では使用不可"},
        ErrorCase{"PROCEDURE p; result := 1;\r\nBEGIN END.", 1, "関数以外では使用不可"},
        ErrorCase{"BEGIN true := 1 END.", 1, "変数以外には代入できません"},
        ErrorCase{"BEGIN $_ := 1 END.", 1, "変数以外には代入できません"},
        ErrorCase{"BEGIN x y END.", 1, "不正な位置に変数 x があります"},
        ErrorCase{"BEGIN z[1] := 2 END.", 1, "z 未定義配列は使えません"},
        ErrorCase{"VAR a[3];\r\nBEGIN x := a END.", 2, "引数以外は使用不可"},
        ErrorCase{"VAR a[3];\r\nBEGIN a[1 := 2 END.", 2, "閉じ括弧 ]:="},
        ErrorCase{"BEGIN x := c IN 1, 2 END.", 1, "[ が必要です"},
        ErrorCase{"BEGIN x := c IN [1, 2 END.", 1, "] が必要です"},
        ErrorCase{"BEGIN x := c IN [1..] END.", 1, "数字が必要です"},
        ErrorCase{"PROCEDURE p; BEGIN END;\r\nBEGIN x := p() END.", 2, "未定義関数:p"},
        ErrorCase{"BEGIN x := nothing(1) END.", 1, "未定義関数:nothing"},
        ErrorCase{"FUNCTION f; result := 1;\r\nBEGIN x := f + 1 END.", 2, "f の呼出しエラー"},
        ErrorCase{"PROCEDURE p; BEGIN END;\r\nBEGIN p x END.", 2, "p の呼出しエラー"},
        ErrorCase{"BEGIN x := 2147483648 END.", 1, "数値が大きすぎます"},
        ErrorCase{"CONST A = 1; A = 2;\r\nBEGIN END.", 1, "A は既に使われています！"},
        ErrorCase{"VAR x; x;\r\nBEGIN END.", 1, "x の二重定義です！"},
        ErrorCase{"CONST A[2] = (1, 2, 3);\r\nBEGIN END.", 1, ") 数が合わない！"},
        ErrorCase{"CONST A = x;\r\nBEGIN END.", 1, "x 文字列か数値にしてね！"},
        ErrorCase{"CONST A[x] = (1);\r\nBEGIN END.", 1, "x 数値が必要！"},
        ErrorCase{"CONST A[1) = (1);\r\nBEGIN END.", 1, ") ] が無い！"},
        ErrorCase{"CONST A[1] (1);\r\nBEGIN END.", 1, "( = が無い！"},
        ErrorCase{"CONST A[1] = 1;\r\nBEGIN END.", 1, "1 ( が無い！"},
        ErrorCase{"CONST A[1] = (1;\r\nBEGIN END.", 1, "; ) が無い！"},
        ErrorCase{"CONST A : 1;\r\nBEGIN END.", 1, ":"},
        ErrorCase{"VAR x[y];\r\nBEGIN END.", 1, "y 数値が必要！"},
        ErrorCase{"VAR x; PROCEDURE p(x); BEGIN END;\r\nBEGIN END.", 1,
                  "システム変数は指定できまへん"},
        ErrorCase{"PROCEDURE p(a, ..); BEGIN END;\r\nBEGIN END.", 1, "省略形の記述ミス！"},
        ErrorCase{"PROCEDURE p(a, 1); BEGIN END;\r\nBEGIN END.", 1, "変数を記述して下さい"},
        ErrorCase{"PROCEDURE 1; BEGIN END;\r\nBEGIN END.", 1, "1 名前は定義できません！"},
        ErrorCase{"PROCEDURE p; BEGIN END;\r\nPROCEDURE p; BEGIN END;\r\nBEGIN END.", 2,
                  "p は既に使われています！"},
        ErrorCase{"FUNCTION f: REAL; BEGIN END;\r\nBEGIN END.", 1, "整数か文字列だけ！"},
        ErrorCase{"BEGIN x := 1 END", 1, "プログラムがピリオドで終了していません"},
        ErrorCase{"INCLUDE x;\r\nBEGIN END.", 1, "ファイル名が必要です"},
        ErrorCase{"BEGIN IMPORT END.", 1, "文法エラー"}));

// A source with no SCRIPT header makes compileUnit return false without throwing and without
// emitting code, while a numeric program name throws.
TEST(CompileErrorsHeader, BadProgramNameAndMissingScript) {
  SymbolTable symbols;
  TemplateStore templates;
  std::vector<Instruction> code;
  std::vector<std::string> pool;
  Compiler compiler(symbols, templates, code, pool);
  EXPECT_FALSE(compiler.compileUnit("// note\r\nBEGIN END.", false));
  EXPECT_TRUE(code.empty());
  try {
    compiler.compileUnit("SCRIPT 12;\r\nBEGIN END.", false);
    FAIL();
  } catch (const CompileError& e) {
    EXPECT_EQ(sjisToUtf8(e.what()), "構文エラー\r\n1行目:不正なプログラム名");
    // Offset 7 is the position just past "SCRIPT ", and length 2 spans the two digits of "12".
    EXPECT_EQ(e.offset, 7);
    EXPECT_EQ(e.length, 2);
  }
}

TEST(CompileErrorsHeader, ErrorPositionSelectsTheFailingToken) {
  SymbolTable symbols;
  TemplateStore templates;
  std::vector<Instruction> code;
  std::vector<std::string> pool;
  Compiler compiler(symbols, templates, code, pool);
  const std::string src = "SCRIPT t;\r\nBEGIN\r\n  BREAK;\r\nEND.";
  try {
    compiler.compileUnit(src, false);
    FAIL();
  } catch (const CompileError& e) {
    EXPECT_EQ(e.line, 2);
    // offset and length index into the source string that was passed in, so substr returns the
    // failing token itself. e.line is 2 even though BREAK is on the third line of src.
    EXPECT_EQ(src.substr(e.offset, e.length), "BREAK");
  }
}

}  // namespace
}  // namespace mirabo::script
