#include "script/runtime/pattern/pattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "pattern_check.h"
#include "common/jtext.h"
#include "common/sjis.h"
#include "script/runtime/pattern/pattern_program.h"

namespace mirabo::script {
namespace {

constexpr std::size_t kNo = std::string::npos;

struct FindCase {
  const char* pattern;  // UTF-8, turned into CP932
  const char* text;     // UTF-8, turned into CP932
  std::size_t start;    // kNo: no match
  std::size_t end;
};

class PatternFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(PatternFind, FirstMatch) {
  const FindCase& c = GetParam();
  const auto m = Pattern(sj(c.pattern)).find(sj(c.text));
  if (c.start == kNo) {
    EXPECT_FALSE(m.has_value()) << "matched at " << m->start;
  } else {
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->start, c.start);
    EXPECT_EQ(m->end, c.end);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Elements, PatternFind,
    ::testing::Values(
        // Digits, repetition and the shortest "*".
        FindCase{R"(\d+)", "abc123def45", 3, 6},
        FindCase{R"(\d-)", "abc", 0, 0},
        FindCase{"a*c", "abcbc", 0, 3},
        FindCase{"a*", "xxabc", 2, 5},           // "*" ending the pattern takes the rest
        FindCase{"*c", "abcbc", 0, 3},           // leading "*": first start only
        FindCase{"*x", "abc", kNo, 0},
        FindCase{"a*b*d", "aXbYbZd", 0, 7},
        // Greedy repetition never gives characters back.
        FindCase{R"(\d+1)", "111", kNo, 0},
        FindCase{R"(\d+-\d+)", "ab12-345", 2, 8},  // "-" after "+" is a character
        FindCase{"a+", "aa+", 1, 3},               // "+" after a character is itself
        // "?" takes one character, or nothing at the end of the text.
        FindCase{"a?c", "xabc", 1, 4},
        FindCase{"ab?", "ab", 0, 2},
        FindCase{"?c", "あc", 0, 3},
        // Line anchors and "$".
        FindCase{"^x", "ax\nxb", 3, 4},
        FindCase{"^x", "axb", kNo, 0},
        FindCase{"^x", "a\r\nx", 3, 4},
        FindCase{"~x", "ax\n \tx", 5, 6},
        FindCase{"c$", "abc\r\nd", 2, 3},
        FindCase{"c$", "abcd", kNo, 0},
        FindCase{"a$b", "a$b", 0, 3},            // "$" inside an alternative is itself
        // Alternatives: the first start wins, then the first alternative.
        FindCase{"b|a", "ab", 0, 1},
        FindCase{"ca|cat", "cat", 0, 2},
        FindCase{"x|", "ab", 0, 0},
        // Groups: repeated, with alternatives, atomic.
        FindCase{"(ab)+c", "xababc", 1, 6},
        FindCase{"(a|b)+", "cabba", 1, 5},
        FindCase{"(a|ab)c", "abc", kNo, 0},
        FindCase{"x(ab)-y", "xy", 0, 2},
        FindCase{"(a*b)c", "aXbc", 0, 4},
        // Classes.
        FindCase{R"(\x+)", "zz1aFg", 2, 5},
        FindCase{R"(\a\w-)", "9_a1-", 1, 4},
        FindCase{R"(\j+)", "abあいc", 2, 6},
        FindCase{R"(\n)", "a\r\nb", 1, 3},
        FindCase{R"(b\n)", "ab\nc", 1, 3},
        FindCase{R"(\t\r)", "a\t\rb", 1, 3},
        // Sets.
        FindCase{"[^0-9]+", "12ab3", 2, 4},
        FindCase{"[あ-お]", "かいう", 2, 4},
        FindCase{"[ぁ-ん]+", "カナかなカ", 4, 8},
        FindCase{R"([\d,]+)", "x1,234y", 1, 6},
        FindCase{"[a-]", "x-", 1, 2},
        FindCase{R"([\]x]+)", "a]x]", 1, 4},
        FindCase{"[^ア]", "アイ", 2, 4},
        // Escapes, and trail bytes that look like ASCII ("ソ" ends in "\",
        // "ア" in "A").
        FindCase{R"(\?\*)", "a?*", 1, 3},
        FindCase{R"(\\)", "ソ", kNo, 0},
        FindCase{R"(\\)", "ソ\\", 2, 3},
        FindCase{"A", "アA", 2, 3},
        FindCase{"[A-Z]", "アb", kNo, 0},
        FindCase{R"(\ソ)", "aソ", 1, 3},
        // Characters every match needs, searched for first; first
        // characters whose bytes also occur as trail bytes ("宴" ends in
        // the lead byte of "ド"); lines broken by a lone CR.
        FindCase{"再放送", "再放再放送", 4, 10},
        FindCase{R"(x\d+yz)", "x1yx22yz", 3, 8},
        FindCase{"b+c", "abbcb+c", 4, 7},
        FindCase{"(ド|映)+再", "ドラマ映映再", 6, 12},
        FindCase{"(ド|映)", "宴h宴h宴hド", 9, 11},
        FindCase{"(ド|映)", "宴h宴h宴h宴f", kNo, 0},
        FindCase{"^x", "a\rx", 2, 3},
        FindCase{"^x", "ab\r", kNo, 0},
        // Malformed patterns end with a defined reading.
        FindCase{"[bc", "xb", 1, 2},
        FindCase{"(ab", "xab", 1, 3},
        FindCase{"ab\\", "ab\\", 0, 3},
        FindCase{"a)", "a)", 0, 2},
        FindCase{"[", "abc", kNo, 0},
        FindCase{"", "abc", 0, 0}));

TEST(Pattern, WholeAndExtract) {
  EXPECT_TRUE(patternWhole("abc", "a?c"));
  EXPECT_FALSE(patternWhole("abcd", "a?c"));
  EXPECT_FALSE(patternWhole("abcabc", "abc"));  // only the first match counts
  EXPECT_TRUE(patternWhole(sj("番組表"), R"(\j+)"));
  EXPECT_EQ(patternExtract(sj("放送 12:30 開始"), R"(\d+:\d+)"), "12:30");
  EXPECT_EQ(patternExtract("abc", "x"), "");
  EXPECT_TRUE(patternContains("abc", "b"));
  EXPECT_FALSE(patternContains("abc", "d"));
}

TEST(Pattern, FindFromPosition) {
  const Pattern p(R"(\d)");
  EXPECT_EQ(p.find("a1b2", 2)->start, 3u);
  EXPECT_FALSE(p.find("a1b2", 5).has_value());
  // A start in the middle of a line is no line start for "^".
  EXPECT_EQ(Pattern("^b").find("ab\nb", 1)->start, 3u);
  // The characters a match needs are looked for from the start position.
  EXPECT_EQ(Pattern("ab").find("abxab", 1)->start, 3u);
  EXPECT_FALSE(Pattern("ab").find("abxa", 1).has_value());
}

// Patterns that cost exponential time in a plain backtracking matcher end
// here (the suite's time limit would catch a regression).
TEST(Pattern, AdversarialPatternsEnd) {
  const std::string as(4000, 'a');
  EXPECT_FALSE(patternContains(as, "*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_FALSE(patternContains(as, "a*a*a*a*a*a*a*a*a*b"));
  EXPECT_FALSE(patternContains(as, "((a|a)+)+b"));
  EXPECT_FALSE(patternContains(as, R"(\a+\a+\a+\a+b)"));
  const std::string ab = [] {
    std::string s;
    for (int i = 0; i < 3000; ++i) s += "ab";
    return s;
  }();
  EXPECT_FALSE(patternContains(ab, "(ab|a)+*(b|ab)+*c"));
  // Nesting is bounded: parentheses beyond the bound are characters.
  const std::string deep = std::string(5000, '(') + "x" + std::string(5000, ')');
  const std::size_t literal = 5000 - pattern::kMaxNesting;
  EXPECT_TRUE(patternWhole(std::string(literal, '(') + "x" + std::string(literal, ')'), deep));
  EXPECT_FALSE(patternContains("x", deep));
}

// A plain recursive reading of the same compiled program, without memos,
// prefilters or run caches: the fast matcher must agree with it.
class Reference {
 public:
  Reference(const pattern::Program& p, std::string_view t) : p_(p), t_(t) {}

  std::optional<PatternMatch> find() {
    for (std::size_t s = 0; s <= t_.size(); s = nextChar(t_, s)) {
      if (startAllowed(s)) {
        std::size_t start = s;
        if (p_.anchor == pattern::Anchor::LineStartSkipBlanks)
          while (start < t_.size() && (t_[start] == ' ' || t_[start] == '\t')) ++start;
        for (std::uint32_t alt : p_.topAlts)
          if (std::size_t e = seq(alt, 0, start); e != kNo) return PatternMatch{start, e};
      }
      if (s == t_.size() || (p_.leadingStar && p_.anchor == pattern::Anchor::None)) break;
    }
    return std::nullopt;
  }

 private:
  bool startAllowed(std::size_t s) const {
    if (p_.anchor == pattern::Anchor::None || s == 0) return true;
    return t_[s - 1] == '\n' || (t_[s - 1] == '\r' && (s == t_.size() || t_[s] != '\n'));
  }

  std::size_t seq(std::uint32_t id, std::size_t k, std::size_t i) {
    const auto& elems = p_.seqs[id];
    if (k == elems.size()) return i;
    const pattern::Node& n = p_.nodes[elems[k]];
    if (n.op == pattern::Op::Star) {
      if (k + 1 == elems.size()) return t_.size();
      for (std::size_t j = i;; j = nextChar(t_, j)) {
        if (std::size_t r = seq(id, k + 1, j); r != kNo) return r;
        if (j >= t_.size()) return kNo;
      }
    }
    std::size_t j = i;
    if (n.repeat == pattern::Repeat::Once) {
      j = one(n, i);
    } else {
      bool any = false;
      for (std::size_t r; (r = one(n, j)) != kNo;) {
        any = true;
        if (r == j) break;
        j = r;
      }
      if (n.repeat == pattern::Repeat::OneOrMore && !any) j = kNo;
    }
    return j == kNo ? kNo : seq(id, k + 1, j);
  }

  unsigned code(std::size_t i) const {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(t_[k]); };
    return charLen(t_, i) == 2 ? (b(i) << 8 | b(i + 1)) : b(i);
  }

  bool inClass(pattern::CharClass c, std::size_t i, std::size_t& len) const {
    const char ch = t_[i];
    len = 1;
    const bool alpha = std::isalpha(static_cast<unsigned char>(ch)) || ch == '_';
    const bool digit = ch >= '0' && ch <= '9';
    switch (c) {
      case pattern::CharClass::Digit: return digit;
      case pattern::CharClass::Hex: return std::isxdigit(static_cast<unsigned char>(ch));
      case pattern::CharClass::Alpha: return alpha;
      case pattern::CharClass::Word: return alpha || digit;
      case pattern::CharClass::Double: len = 2; return charLen(t_, i) == 2;
      case pattern::CharClass::Newline:
        if (ch == '\r' && t_.substr(i, 2) == "\r\n") len = 2;
        return ch == '\n' || len == 2;
      case pattern::CharClass::Cr: return ch == '\r';
      case pattern::CharClass::Tab: return ch == '\t';
    }
    return false;
  }

  std::size_t one(const pattern::Node& n, std::size_t i) {
    using pattern::Op;
    const bool end = i >= t_.size();
    std::size_t len = 0;
    switch (n.op) {
      case Op::Literal:
        return !end && code(i) == n.code && (charLen(t_, i) == 2) == n.wide ? nextChar(t_, i) : kNo;
      case Op::Any: return end ? i : nextChar(t_, i);
      case Op::Class: return !end && inClass(n.cls, i, len) ? i + len : kNo;
      case Op::LineEnd: return end || t_[i] == '\r' || t_[i] == '\n' ? i : kNo;
      case Op::Group:
        for (std::uint32_t a = n.first; a < n.first + n.count; ++a)
          if (std::size_t r = seq(p_.altSeqs[a], 0, i); r != kNo) return r;
        return kNo;
      case Op::Set: {
        if (end) return kNo;
        std::size_t hit = 0;
        for (std::uint32_t k = n.first; k < n.first + n.count && !hit; ++k) {
          const pattern::SetItem& it = p_.items[k];
          if (it.isClass) hit = inClass(it.cls, i, len) ? len : 0;
          else if (code(i) >= it.lo && code(i) <= it.hi) hit = charLen(t_, i);
        }
        if (n.negated) return hit ? kNo : nextChar(t_, i);
        return hit ? i + hit : kNo;
      }
      case Op::Star: break;
    }
    return kNo;
  }

  const pattern::Program& p_;
  std::string_view t_;
};

std::string randomOf(std::mt19937& rng, const std::vector<std::string>& pieces, int maxCount) {
  std::string s;
  const int count = std::uniform_int_distribution<int>(0, maxCount)(rng);
  for (int i = 0; i < count; ++i)
    s += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng)];
  return s;
}

// Random patterns over random Shift-JIS text: every search ends, stays in
// the text and agrees with the plain reading.
TEST(Pattern, RandomPatternsAgreeWithPlainReading) {
  const std::vector<std::string> patternPieces = {
      "a", "b", "A", sj("あ"), sj("ア"), R"(\d)", R"(\j)", R"(\a)", R"(\n)", "?", "*", "*",
      "$", "|", "(", ")", "[", "]", "^", "~", "-", "+", "\\", sj("[あ-ア]"), "[^a]", " "};
  const std::vector<std::string> textPieces = {
      "a", "b", "A", "1", "_", sj("あ"), sj("ア"), sj("ソ"), "\r\n", "\n", "\r", " ", "\\"};
  std::mt19937 rng(20061205);
  int matches = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string pat = randomOf(rng, patternPieces, 8);
    std::string text = randomOf(rng, textPieces, 14);
    if (round % 7 == 0) text += '\x83';  // a lone lead byte at the end
    const pattern::Program program = pattern::compile(pat);
    const auto expected = Reference(program, text).find();
    const auto got = Pattern(pat).find(text);
    ASSERT_EQ(got.has_value(), expected.has_value()) << "pattern [" << pat << "] text [" << text << "]";
    if (got) {
      ++matches;
      ASSERT_EQ(got->start, expected->start) << "pattern [" << pat << "] text [" << text << "]";
      ASSERT_EQ(got->end, expected->end) << "pattern [" << pat << "] text [" << text << "]";
    }
    const std::string bytes = std::string(1, static_cast<char>(pat.size())) + pat + text;
    fuzz::checkPatternInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  EXPECT_GT(matches, 5000);  // the generator must give both outcomes
  EXPECT_LT(matches, 19000);
}

// The fuzz target's seed corpus runs here too, under the sanitizers.
TEST(Pattern, FuzzCorpusReplays) {
  const std::filesystem::path dir = std::filesystem::path(MIRABO_SOURCE_DIR) / "fuzz/corpus/fuzz_pattern";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::checkPatternInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace mirabo::script
