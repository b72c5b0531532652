// Pattern text -> Program. One recursive-descent function per construct:
//   pattern     -> ["^" | "~"] alternatives
//   alternatives-> sequence {"|" sequence}
//   sequence    -> {element [repeat]}
//   element     -> char | "?" | "*" | "$" | "\" char | set | "(" alternatives ")"

#include <optional>

#include "common/sjis.h"
#include "script/runtime/pattern/pattern_program.h"

namespace mirabo::script::pattern {
namespace {

// Maps the letter after "\" to a class. Any other letter gives nullopt, and the caller then takes
// that letter as a plain character, so "\." matches a dot. Both escape() and setChar() use it, so
// sets accept the same class letters.
std::optional<CharClass> classOf(char letter) {
  switch (letter) {
    case 'd': return CharClass::Digit;
    case 'x': return CharClass::Hex;
    case 'a': return CharClass::Alpha;
    case 'w': return CharClass::Word;
    case 'j': return CharClass::Double;
    case 'n': return CharClass::Newline;
    case 'r': return CharClass::Cr;
    case 't': return CharClass::Tab;
    default: return std::nullopt;
  }
}

// Only these classes take "+" and "-" after them.
bool repeatableClass(CharClass c) {
  // The escapes \n, \r and \t return false here. In "\n+" the "+" is therefore read as a plain
  // character.
  return c == CharClass::Digit || c == CharClass::Hex || c == CharClass::Alpha ||
         c == CharClass::Word || c == CharClass::Double;
}

// Reads the pattern in one pass with the cursor pos_ and appends to prog_'s flat vectors, where
// elements refer to each other by index. A group's inner sequences and nodes are added before the
// group's own node.
class Parser {
 public:
  explicit Parser(std::string_view src) : s_(src) {}

  Program run() {
    // An anchor is recognised only at byte 0. leadingStar looks at byte 0 too, so after an anchor
    // ("^*x") it stays false.
    if (!s_.empty() && (s_[0] == '^' || s_[0] == '~')) {
      prog_.anchor = s_[0] == '^' ? Anchor::LineStart : Anchor::LineStartSkipBlanks;
      pos_ = 1;
    }
    prog_.leadingStar = !s_.empty() && s_[0] == '*';
    prog_.topAlts = alternatives(0, false);
    // prog_ is moved out, so each Parser yields a single Program.
    return std::move(prog_);
  }

 private:
  bool atEnd() const { return pos_ >= s_.size(); }
  // There is no bounds check here; callers test atEnd() or endsAlternative() first.
  char peek() const { return s_[pos_]; }

  // Reads one character's code at pos_ and steps past it.
  std::uint16_t takeChar(bool& wide) {
    const auto b = static_cast<unsigned char>(s_[pos_]);
    wide = charLen(s_, pos_) == 2;
    // A double-byte character's code is lead * 256 + trail. For example, bytes 0x82 0xA0 give
    // 0x82A0, the same layout SetItem ranges use.
    const std::uint16_t code =
        wide ? static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(s_[pos_ + 1])) : b;
    pos_ += wide ? 2 : 1;
    return code;
  }

  std::uint32_t addNode(const Node& n) {
    prog_.nodes.push_back(n);
    return static_cast<std::uint32_t>(prog_.nodes.size() - 1);
  }

  Node literal() {
    Node n;
    n.code = takeChar(n.wide);
    return n;
  }

  // alternatives -> sequence {"|" sequence}
  std::vector<std::uint32_t> alternatives(int depth, bool inGroup) {
    std::vector<std::uint32_t> alts;
    for (;;) {
      // There is always at least one sequence, and it may be empty: "a|" gives two alternatives,
      // the second empty. The "|" is consumed here, but a closing ")" is left for group().
      alts.push_back(sequence(depth, inGroup));
      if (atEnd() || peek() != '|') break;
      ++pos_;
    }
    return alts;
  }

  bool endsAlternative(std::size_t at, bool inGroup) const {
    // ")" ends an alternative only inside a group. At the top level it falls to literal() and
    // matches itself.
    return at >= s_.size() || s_[at] == '|' || (inGroup && s_[at] == ')');
  }

  // sequence -> {element [repeat]}
  std::uint32_t sequence(int depth, bool inGroup) {
    std::vector<std::uint32_t> seq;
    while (!endsAlternative(pos_, inGroup)) {
      bool repeatable = false;
      Node n = element(depth, inGroup, repeatable);
      // Each "*" raises depth for the elements after it. Once stars and group levels reach
      // kMaxNesting, element() takes further "*" and "(" as plain characters.
      if (n.op == Op::Star) ++depth;  // the rest of the sequence nests below it
      // Only sets, groups and repeatable classes take a repeat. In "?+" or "*+" the "+" becomes
      // the next literal.
      if (repeatable && !atEnd() && (peek() == '+' || peek() == '-')) {
        n.repeat = peek() == '+' ? Repeat::OneOrMore : Repeat::ZeroOrMore;
        ++pos_;
      }
      seq.push_back(addNode(n));
    }
    // A sequence's id is assigned after its elements are parsed, so inner groups' sequences get
    // lower ids.
    prog_.seqs.push_back(std::move(seq));
    return static_cast<std::uint32_t>(prog_.seqs.size() - 1);
  }

  Node element(int depth, bool inGroup, bool& repeatable) {
    Node n;
    switch (peek()) {
      case '*':
        if (depth >= kMaxNesting) return literal();
        ++pos_;
        n.op = Op::Star;
        return n;
      case '?':
        ++pos_;
        n.op = Op::Any;
        return n;
      case '$':
        // "$" is an end anchor only as the last element of an alternative. In "a$b" it is a plain
        // dollar sign.
        if (!endsAlternative(pos_ + 1, inGroup)) return literal();
        ++pos_;
        n.op = Op::LineEnd;
        return n;
      case '\\':
        return escape(repeatable);
      case '[':
        repeatable = true;
        return set();
      case '(':
        if (depth >= kMaxNesting) return literal();
        repeatable = true;
        return group(depth);
      default:
        return literal();
    }
  }

  // "\" + class letter, or "\" making the next character literal; a lone
  // "\" at the end is a backslash.
  Node escape(bool& repeatable) {
    ++pos_;
    if (atEnd()) {
      Node n;
      n.code = '\\';
      return n;
    }
    if (auto c = classOf(peek())) {
      ++pos_;
      Node n;
      n.op = Op::Class;
      n.cls = *c;
      repeatable = repeatableClass(*c);
      return n;
    }
    // "\" before a non-class character: literal() takes the next whole character, possibly
    // double-byte. repeatable stays false, so "\.+" is a dot followed by a literal "+".
    return literal();
  }

  // One set member's character (with "\" escapes); nullopt for a class.
  std::optional<std::uint16_t> setChar(SetItem& item) {
    if (peek() == '\\' && pos_ + 1 < s_.size()) {
      if (auto c = classOf(s_[pos_ + 1])) {
        pos_ += 2;
        item.isClass = true;
        item.cls = *c;
        return std::nullopt;
      }
      // "\" + other character: the backslash is dropped and the character is taken. A "\" as the
      // last byte of the pattern is itself the member.
      ++pos_;
    }
    bool wide = false;
    return takeChar(wide);
  }

  // set -> "[" ["^"] {item ["-" char]} "]"   (unclosed: up to the end)
  Node set() {
    ++pos_;
    Node n;
    n.op = Op::Set;
    // "^" negates only directly after "[". Elsewhere in the set it is a member.
    if (!atEnd() && peek() == '^') {
      n.negated = true;
      ++pos_;
    }
    n.first = static_cast<std::uint32_t>(prog_.items.size());
    while (!atEnd() && peek() != ']') {
      SetItem item;
      if (auto lo = setChar(item)) {
        item.lo = item.hi = *lo;
        // A "-" forms a range only when a character follows that is not "]", so "[a-]" has the
        // members "a" and "-".
        if (pos_ + 1 < s_.size() && peek() == '-' && s_[pos_ + 1] != ']') {
          const std::size_t back = pos_;
          ++pos_;
          SetItem end;
          if (auto hi = setChar(end)) {
            item.hi = *hi;
          } else {
            pos_ = back;  // "a-\d": the "-" is a member of its own
          }
        }
      }
      prog_.items.push_back(item);
    }
    if (!atEnd()) ++pos_;  // "]"
    // The members occupy items[first, first+count). "[]" gives an empty set.
    n.count = static_cast<std::uint32_t>(prog_.items.size()) - n.first;
    return n;
  }

  // group -> "(" alternatives ")"   (unclosed: up to the end)
  Node group(int depth) {
    ++pos_;
    // Nested groups append to altSeqs while their alternatives are parsed. This group's ids are
    // inserted only afterwards, so each group's range is contiguous and never mixed with an inner
    // group's.
    std::vector<std::uint32_t> alts = alternatives(depth + 1, true);
    if (!atEnd()) ++pos_;  // ")"
    Node n;
    n.op = Op::Group;
    n.first = static_cast<std::uint32_t>(prog_.altSeqs.size());
    n.count = static_cast<std::uint32_t>(alts.size());
    prog_.altSeqs.insert(prog_.altSeqs.end(), alts.begin(), alts.end());
    return n;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  Program prog_;
};

}  // namespace

Program compile(std::string_view pattern) {
  // computeFirstBytes walks the finished tree, so it runs only after parsing.
  Program p = Parser(pattern).run();
  computeFirstBytes(p);
  return p;
}

}  // namespace mirabo::script::pattern
