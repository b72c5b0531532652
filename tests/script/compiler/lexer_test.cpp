/*
 * Checks the lexer by draining a source into (kind, text) pairs and comparing them with tables of
 * expected tokens. Separate tests cover Shift_JIS trail bytes inside strings and names, the
 * builtin number carried by builtin tokens, line counting up to an embedded NUL, prefix matching
 * that ignores bit 0x20, and the start and read positions of a token. Kinds are checked as raw
 * numbers, except tkEnd, tkBuiltin and tkIdent.
 */
#include "script/compiler/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/jtext.h"

namespace mirabo::script {
namespace {

struct Lexed {
  int kind;
  std::string text;
  bool operator==(const Lexed&) const = default;
};

// next() runs before the first check, so the first token is read before the loop test. The loop
// ends only at a tkEnd token with empty text.
std::vector<Lexed> lexAll(std::string_view src) {
  Lexer lx;
  lx.reset(src);
  std::vector<Lexed> out;
  for (lx.next(); lx.kind() != tkEnd || !lx.text().empty(); lx.next()) {
    out.push_back({lx.kind(), lx.text()});
    // This caps output at 101 tokens, so a lexer that never yields the empty end token fails the
    // comparison instead of looping forever.
    if (out.size() > 100) break;
  }
  return out;
}

// gtest calls this to print Lexed values in failure messages.
void PrintTo(const Lexed& l, std::ostream* os) { *os << "{" << l.kind << ",'" << l.text << "'}"; }

struct LexCase {
  const char* source;
  std::vector<Lexed> tokens;
};

class LexerTokens : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerTokens, Yields) { EXPECT_EQ(lexAll(GetParam().source), GetParam().tokens); }

// The pairs show that spacing splits compound operators ("a : = b") and that a comment before '('
// does not give the name the kind a space does (f (1) against f(*c*)(1)). They also show that an
// unclosed string or comment ends the input without error.
INSTANTIATE_TEST_SUITE_P(
    Cases, LexerTokens,
    ::testing::Values(
        LexCase{"a:=b", {{7, "a"}, {36, ":="}, {7, "b"}}},
        LexCase{"a : = b", {{7, "a"}, {20, ":"}, {37, "="}, {7, "b"}}},
        LexCase{"x!=y x<>y", {{7, "x"}, {38, "!="}, {7, "y"}, {7, "x"}, {38, "<>"}, {7, "y"}}},
        LexCase{"a<<2 a SHL 2 a>>1 a shr 1",
                {{7, "a"}, {52, "<<"}, {8, "2"}, {7, "a"}, {52, "SHL"}, {8, "2"},
                 {7, "a"}, {53, ">>"}, {8, "1"}, {7, "a"}, {53, "shr"}, {8, "1"}}},
        LexCase{"f (1)", {{13, "f"}, {26, "("}, {8, "1"}, {27, ")"}}},
        LexCase{"f(*c*)(1)", {{7, "f"}, {26, "("}, {8, "1"}, {27, ")"}}},
        LexCase{"a [1]", {{12, "a"}, {28, "["}, {8, "1"}, {29, "]"}}},
        LexCase{"URLTOCACHE(x)", {{13, "URLTOCACHE"}, {26, "("}, {7, "x"}, {27, ")"}}},
        LexCase{"$1 $# $% $_ $$ $[", {{11, "1"}, {11, "#"}, {11, "%"}, {7, "_"}, {7, "$"},
                                      {12, "$["}, {28, "["}}},
        LexCase{"$a", {{0, "$"}, {7, "a"}}},
        LexCase{"%CHANNEL% % x", {{7, "%CHANNEL%"}, {0, "%"}, {7, "x"}}},
        LexCase{"%abc x", {{0, "%"}, {7, "abc"}, {7, "x"}}},
        LexCase{"begin Begin BEGIN", {{54, "begin"}, {54, "Begin"}, {54, "BEGIN"}}},
        LexCase{"a DIV b MOD c", {{7, "a"}, {46, "DIV"}, {7, "b"}, {47, "MOD"}, {7, "c"}}},
        LexCase{"1..5", {{8, "1"}, {35, ".."}, {8, "5"}}},
        LexCase{"a::b", {{7, "a"}, {21, "::"}, {7, "b"}}},
        LexCase{"{ } ; , = + - * / ( ) [ ] < > <= >= .",
                {{24, "{"}, {25, "}"}, {23, ";"}, {22, ","}, {37, "="}, {43, "+"}, {44, "-"},
                 {45, "*"}, {46, "/"}, {26, "("}, {27, ")"}, {28, "["}, {29, "]"},
                 {40, "<"}, {39, ">"}, {42, "<="}, {41, ">="}, {34, "."}}},
        LexCase{"a # comment\nb // c\r\nc (* x\n y *) d", {{7, "a"}, {7, "b"}, {7, "c"}, {7, "d"}}},
        LexCase{"'it''s' \"a\\\"b\" 'c:\\dir\\'", {{9, "it's"}, {10, "a\"b"}, {9, "c:\\dir'"}}},
        LexCase{"\"C:\\dir\\file\"", {{10, "C:\\dir\\file"}}},
        LexCase{"'abc", {{9, "abc"}}},
        LexCase{"a (* open", {{7, "a"}}},
        LexCase{"12345678901", {{8, "12345678901"}}},
        LexCase{"? a", {{0, "?"}, {7, "a"}}}));

TEST(Lexer, ShiftJisTrailBytesNeverEndOrEscape) {
  // "表" is 0x95 0x5C: its trail byte is the backslash byte.
  const std::string hyo = sj("表");
  ASSERT_EQ(hyo[1], '\\');
  // Had 0x5C acted as a backslash, it would escape the closing quote and swallow x. Instead the
  // string ends at that quote.
  EXPECT_EQ(lexAll("'" + hyo + "'x"), (std::vector<Lexed>{{9, hyo}, {7, "x"}}));
  // A name that starts with the double-byte character keeps it as the name's first two bytes.
  EXPECT_EQ(lexAll(hyo + "a:=1"), (std::vector<Lexed>{{7, hyo + "a"}, {36, ":="}, {8, "1"}}));
}

TEST(Lexer, BuiltinsCarryTheirNumber) {
  Lexer lx;
  lx.reset("@sysdate Upper(x) urltocache");
  lx.next();
  EXPECT_EQ(lx.kind(), tkBuiltin);
  EXPECT_EQ(lx.builtin(), 48);
  lx.next();
  EXPECT_EQ(lx.kind(), tkBuiltin);
  EXPECT_EQ(lx.builtin(), 35);
  // Four next calls step over '(', 'x' and ')' onto 'urltocache', whose kind is tkIdent and whose
  // builtin number reads 0.
  for (int i = 0; i < 4; ++i) lx.next();
  EXPECT_EQ(lx.kind(), tkIdent);
  EXPECT_EQ(lx.builtin(), 0);
}

TEST(Lexer, CountsLinesAndStopsAtNul) {
  Lexer lx;
  // The explicit length 17 keeps the NUL and the trailing c, which the const char* constructor
  // would drop.
  const std::string src = std::string("a\n'x\ny'\n(*\n*) b\0c", 17);
  lx.reset(src);
  lx.next();
  EXPECT_EQ(lx.tokenLine(), 1);
  lx.next();
  EXPECT_EQ(lx.tokenLine(), 2);
  lx.next();
  EXPECT_EQ(lx.text(), "b");
  EXPECT_EQ(lx.tokenLine(), 5);
  lx.next();
  // Lexing stops at the NUL, so c never appears as a token.
  EXPECT_EQ(lx.kind(), tkEnd);
  EXPECT_TRUE(lx.text().empty());
}

TEST(Lexer, PrefixTestIgnoresBit0x20) {
  // "\x1d" differs from "=" only in bit 0x20, so ":\x1d" is ":=".
  EXPECT_EQ(lexAll("a:\x1d" "b"), (std::vector<Lexed>{{7, "a"}, {36, ":="}, {7, "b"}}));
  // "|" differs from "\" only in bit 0x20: "|'" escapes the quote too.
  EXPECT_EQ(lexAll("'a|'b'"), (std::vector<Lexed>{{9, "a'b"}}));
}

TEST(Lexer, TokenStartAndLengthIncludeSkippedWhiteSpace) {
  Lexer lx;
  lx.reset("  abc   d");
  lx.next();
  // Two leading spaces put 'abc' at 2. The three spaces after it are skipped, so reading resumes
  // at 'd', index 8.
  EXPECT_EQ(lx.tokenStart(), 2u);
  EXPECT_EQ(lx.readPos(), 8u);  // white space after an identifier is skipped
}

}  // namespace
}  // namespace mirabo::script
