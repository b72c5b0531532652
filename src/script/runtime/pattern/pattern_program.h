#pragma once
// The compiled form of a script pattern: a tree of sequences and elements
// built once from the pattern text, so a search never re-reads the text of
// the pattern. Matching lives in pattern.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirabo::script::pattern {

// Character classes, written "\" + letter in a pattern.
enum class CharClass : std::uint8_t {
  Digit,    // \d  0-9
  Hex,      // \x  0-9 A-F a-f
  Alpha,    // \a  ASCII letter or "_"
  Word,     // \w  ASCII letter, digit or "_"
  Double,   // \j  one double-byte character
  Newline,  // \n  CR LF or a single LF
  Cr,       // \r
  Tab,      // \t
};

enum class Op : std::uint8_t {
  Literal,  // one character, `code` (1 or 2 bytes)
  Any,      // "?": one character, or nothing at the end of the text
  Class,    // `cls`
  Set,      // "[...]": `items` [first, first+count), `negated`
  Group,    // "(...)": alternatives `alts` [first, first+count)
  Star,     // "*": shortest run before the rest of its sequence
  LineEnd,  // "$" ending an alternative
};

enum class Repeat : std::uint8_t { Once, OneOrMore, ZeroOrMore };

// One member of a set: a class, or an inclusive range of character codes
// (a double-byte character's code is lead * 256 + trail).
struct SetItem {
  bool isClass = false;
  CharClass cls = CharClass::Digit;
  std::uint16_t lo = 0, hi = 0;
};

struct Node {
  Op op = Op::Literal;
  Repeat repeat = Repeat::Once;
  bool negated = false;
  bool wide = false;            // Literal: a two-byte character
  CharClass cls = CharClass::Digit;
  std::uint16_t code = 0;       // Literal
  std::uint32_t first = 0;      // Set: into items; Group: into altSeqs
  std::uint32_t count = 0;
  std::uint32_t skip = 0;       // Star: 1 + index into starSkips, 0 for none
};

// Bytes that can begin a match of some part of a pattern; `single` is the
// only such byte, or -1; `pair` holds them when there are exactly two.
struct ByteSkip {
  std::array<bool, 256> begins{};
  int single = -1;
  std::array<int, 2> pair{-1, -1};
};

enum class Anchor : std::uint8_t { None, LineStart, LineStartSkipBlanks };

struct Program {
  std::vector<Node> nodes;
  std::vector<SetItem> items;
  std::vector<std::vector<std::uint32_t>> seqs;  // node ids in order
  std::vector<std::uint32_t> altSeqs;            // group alternatives (seq ids)
  std::vector<std::uint32_t> topAlts;            // the whole pattern's alternatives
  Anchor anchor = Anchor::None;
  bool leadingStar = false;  // the pattern text begins with "*"

  // Bytes that can begin a match; `firstKnown` is false when a match may be
  // empty or begin with any byte, in which case every start is tried.
  bool firstKnown = false;
  ByteSkip first;
  // The same for whole first characters: bit `code` of these 65536 bits.
  std::vector<std::uint64_t> firstCodes;
  // For a "*" whose rest must begin with one of some bytes: the positions
  // worth trying.
  std::vector<ByteSkip> starSkips;
  // Per group alternative (indexed like altSeqs): whether it must begin
  // with one of `altBegin`'s bytes, so other starts are not tried.
  std::vector<bool> altRestricted;
  std::vector<std::array<bool, 256>> altBegin;
  // Bytes every match contains (the longest run of plain characters of a
  // pattern without top-level alternatives); a text without them has no
  // match. Empty when nothing is known.
  std::string required;
};

// Nesting bound: stars in one sequence and group levels together. Deeper "("
// and "*" are taken literally, so matching recursion stays shallow.
inline constexpr int kMaxNesting = 64;

// Never fails: malformed patterns get a defined reading (an unclosed "["
// or "(" closes at the end of the pattern, a lone "\" at the end matches a
// backslash, a ")" without "(" matches itself).
Program compile(std::string_view pattern);

inline constexpr std::size_t kCodeSetWords = 65536 / 64;

// Fills the first-character tables (firstKnown, first, firstCodes,
// starSkips, altRestricted, altBegin) and `required` of a parsed program.
void computeFirstBytes(Program& p);

}  // namespace mirabo::script::pattern
