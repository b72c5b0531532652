#include "script/runtime/pattern/pattern.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

#include "common/sjis.h"
#include "script/runtime/pattern/pattern_program.h"

namespace mirabo::script {
namespace pattern {

constexpr std::size_t kFail = std::string_view::npos;

// The span [start, hi] of positions from which a "*" finds the same first
// success (or none): every position in it was tried and failed except hi.
struct StarSpan {
  std::size_t hi;
  std::size_t result;
};

// Per-node memo of one search. `gen` tells whether it belongs to the
// current search, so starting a search clears nothing.
struct NodeMemo {
  std::uint32_t gen = 0;
  std::map<std::size_t, StarSpan> starSpans;                 // "*"
  std::size_t runStart = kFail, runEnd = 0;                  // repeated class or set
  std::unordered_map<std::size_t, std::size_t> groupEnds;    // repeated group
};

struct Scratch {
  std::uint32_t gen = 0;
  std::vector<NodeMemo> memo;
};

namespace {

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isHex(unsigned char c) {
  return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Whether byte p begins a character, given that `known` <= p does: the
// bytes just before p that could be lead bytes pair up from the last one
// that cannot (or from `known`).
bool isBoundary(std::string_view t, std::size_t known, std::size_t p) {
  std::size_t q = p;
  while (q > known && isLeadByte(t[q - 1])) --q;
  return (p - q) % 2 == 0;
}

// The first byte at or after p that is a or b, or the text's end; eight
// bytes at a time (the lowest flagged byte of a word is always a true hit).
std::size_t nextOfTwoBytes(std::string_view t, std::size_t p, unsigned a, unsigned b) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const std::uint64_t wa = kOnes * a, wb = kOnes * b;
  for (; p + 8 <= t.size(); p += 8) {
    std::uint64_t v;
    std::memcpy(&v, t.data() + p, 8);
    const std::uint64_t x = v ^ wa, y = v ^ wb;
    const std::uint64_t hits = (((x - kOnes) & ~x) | ((y - kOnes) & ~y)) & kHighs;
    if (hits) return p + static_cast<std::size_t>(std::countr_zero(hits) >> 3);
  }
  while (p < t.size() && static_cast<unsigned char>(t[p]) != a && static_cast<unsigned char>(t[p]) != b) ++p;
  return p;
}

// The first byte at or after p that is in `skip`, or the text's end.
std::size_t nextBeginByte(const ByteSkip& skip, std::string_view t, std::size_t p) {
  if (skip.single >= 0) {
    const void* hit = std::memchr(t.data() + p, skip.single, t.size() - p);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - t.data()) : t.size();
  }
  if (skip.pair[0] >= 0 && std::endian::native == std::endian::little)
    return nextOfTwoBytes(t, p, static_cast<unsigned>(skip.pair[0]), static_cast<unsigned>(skip.pair[1]));
  while (p < t.size() && !skip.begins[static_cast<unsigned char>(t[p])]) ++p;
  return p;
}

// The first character boundary at or after s (a boundary) whose byte is in
// `skip`, or the text's end. Bytes are scanned without stepping character
// by character; a hit inside a double-byte character is passed over.
std::size_t skipTo(const ByteSkip& skip, std::string_view t, std::size_t s) {
  std::size_t known = s;
  while (known < t.size()) {
    const std::size_t p = nextBeginByte(skip, t, known);
    if (p >= t.size()) break;
    if (isBoundary(t, known, p)) return p;
    known = p + 1;  // p was a trail byte, so a character begins after it
  }
  return t.size();
}

// One search of one text: the compiled program, walked with memos.
class Matcher {
 public:
  Matcher(const Program& p, Scratch& s, std::string_view text) : p_(p), s_(s), t_(text) {
    if (s_.memo.size() != p_.nodes.size()) s_.memo.assign(p_.nodes.size(), NodeMemo{});
    if (++s_.gen == 0) {  // wrapped: start the memos afresh
      s_.memo.assign(p_.nodes.size(), NodeMemo{});
      s_.gen = 1;
    }
  }

  // The end of a match of the whole pattern at `start`, or kFail.
  std::size_t at(std::size_t start) {
    for (std::uint32_t alt : p_.topAlts) {
      const std::size_t r = seq(alt, 0, start);
      if (r != kFail) return r;
    }
    return kFail;
  }

 private:
  unsigned char byte(std::size_t i) const { return static_cast<unsigned char>(t_[i]); }

  NodeMemo& memo(std::uint32_t id) {
    NodeMemo& m = s_.memo[id];
    if (m.gen != s_.gen) {
      m.gen = s_.gen;
      m.starSpans.clear();
      m.runStart = kFail;
      m.groupEnds.clear();
    }
    return m;
  }

  // Elements k.. of a sequence from position i: the end, or kFail.
  std::size_t seq(std::uint32_t seqId, std::size_t k, std::size_t i) {
    const std::vector<std::uint32_t>& elems = p_.seqs[seqId];
    for (; k < elems.size(); ++k) {
      if (p_.nodes[elems[k]].op == Op::Star) return star(seqId, k, i);
      i = element(elems[k], i);
      if (i == kFail) return kFail;
    }
    return i;
  }

  // "*" at element k: the rest is tried at i and every following character;
  // spans already tried are remembered, so no position is tried twice.
  std::size_t star(std::uint32_t seqId, std::size_t k, std::size_t i) {
    const std::vector<std::uint32_t>& elems = p_.seqs[seqId];
    if (k + 1 == elems.size()) return t_.size();
    std::map<std::size_t, StarSpan>& spans = memo(elems[k]).starSpans;
    auto after = spans.upper_bound(i);
    if (after != spans.begin()) {
      auto span = std::prev(after);
      if (i <= span->second.hi) return span->second.result;
    }
    const std::size_t nextKnown = after == spans.end() ? kFail : after->first;
    const std::uint32_t skip = p_.nodes[elems[k]].skip;
    StarSpan found{t_.size(), kFail};
    for (std::size_t j = i;; j = nextChar(t_, j)) {
      // Positions passed over by the skip cannot begin the rest.
      if (skip) j = skipTo(p_.starSkips[skip - 1], t_, j);
      if (j >= nextKnown && nextKnown != kFail) {
        found = after->second;
        spans.erase(after);
        break;
      }
      if (skip && j >= t_.size()) break;
      const std::size_t r = seq(seqId, k + 1, j);
      if (r != kFail) {
        found = StarSpan{j, r};
        break;
      }
      if (j >= t_.size()) break;
    }
    spans.emplace(i, found);
    return found.result;
  }

  std::size_t element(std::uint32_t id, std::size_t i) {
    const Node& n = p_.nodes[id];
    if (n.repeat == Repeat::Once) return once(n, i);
    if (n.op == Op::Group) return groupRepeat(id, n, i);
    return run(id, n, i);
  }

  // One occurrence of a non-star element.
  std::size_t once(const Node& n, std::size_t i) {
    switch (n.op) {
      case Op::Literal: return literal(n, i);
      case Op::Any: return i < t_.size() ? nextChar(t_, i) : i;
      case Op::Class: {
        const std::size_t len = classLen(n.cls, i);
        return len ? i + len : kFail;
      }
      case Op::Set: {
        const std::size_t len = setLen(n, i);
        return len ? i + len : kFail;
      }
      case Op::Group:
        for (std::uint32_t a = n.first; a < n.first + n.count; ++a) {
          if (p_.altRestricted[a] && (i >= t_.size() || !p_.altBegin[a][byte(i)])) continue;
          const std::size_t r = seq(p_.altSeqs[a], 0, i);
          if (r != kFail) return r;
        }
        return kFail;
      case Op::LineEnd:
        return (i >= t_.size() || byte(i) == '\r' || byte(i) == '\n') ? i : kFail;
      case Op::Star: break;
    }
    return kFail;
  }

  std::size_t literal(const Node& n, std::size_t i) const {
    if (i >= t_.size()) return kFail;
    if (!n.wide) return (byte(i) == n.code && charLen(t_, i) == 1) ? i + 1 : kFail;
    return (charLen(t_, i) == 2 && byte(i) == (n.code >> 8) && byte(i + 1) == (n.code & 0xFF))
               ? i + 2
               : kFail;
  }

  // Bytes taken by a class at i; 0 when it does not match.
  std::size_t classLen(CharClass c, std::size_t i) const {
    if (i >= t_.size()) return 0;
    const unsigned char b = byte(i);
    switch (c) {
      case CharClass::Digit: return isDigit(b);
      case CharClass::Hex: return isHex(b);
      case CharClass::Alpha: return isAlpha(b);
      case CharClass::Word: return isAlpha(b) || isDigit(b);
      case CharClass::Double: return charLen(t_, i) == 2 ? 2 : 0;
      case CharClass::Newline:
        if (b == '\n') return 1;
        return (b == '\r' && i + 1 < t_.size() && byte(i + 1) == '\n') ? 2 : 0;
      case CharClass::Cr: return b == '\r';
      case CharClass::Tab: return b == '\t';
    }
    return 0;
  }

  std::size_t setLen(const Node& n, std::size_t i) const {
    if (i >= t_.size()) return 0;
    const std::size_t len = charLen(t_, i);
    const unsigned code = len == 2 ? (byte(i) << 8 | byte(i + 1)) : byte(i);
    std::size_t hit = 0;
    for (std::uint32_t k = n.first; k < n.first + n.count && !hit; ++k) {
      const SetItem& it = p_.items[k];
      if (it.isClass) hit = classLen(it.cls, i);
      else if (code >= it.lo && code <= it.hi) hit = len;
    }
    if (n.negated) return hit ? 0 : len;
    return hit;
  }

  // Greedy run of a class or set. Every position inside the last run leads
  // to the same end, so a run is scanned once however often it is entered.
  std::size_t run(std::uint32_t id, const Node& n, std::size_t i) {
    NodeMemo& m = memo(id);
    std::size_t end;
    if (m.runStart != kFail && m.runStart <= i && i <= m.runEnd) {
      end = m.runEnd;
    } else {
      end = i;
      for (std::size_t r; (r = once(n, end)) != kFail;) end = r;
      m.runStart = i;
      m.runEnd = end;
    }
    if (n.repeat == Repeat::OneOrMore && end == i) return kFail;
    return end;
  }

  std::size_t groupRepeat(std::uint32_t id, const Node& n, std::size_t i) {
    if (n.repeat == Repeat::OneOrMore) {
      const std::size_t first = once(n, i);
      if (first == kFail || first == i) return first;
      i = first;
    }
    return groupRunEnd(id, n, i);
  }

  // Where repeating a group from i stops: the end from i equals the end from
  // the end of its first pass, so ends are remembered per position (runs of
  // two passes or more; a group that does not match at i costs one pass).
  std::size_t groupRunEnd(std::uint32_t id, const Node& n, std::size_t i) {
    if (const auto& known = memo(id).groupEnds; !known.empty()) {
      if (auto it = known.find(i); it != known.end()) return it->second;
    }
    const std::size_t firstPass = once(n, i);
    if (firstPass == kFail || firstPass == i) return i;
    std::vector<std::size_t> path{i};
    i = firstPass;
    std::size_t end;
    for (;;) {
      auto& ends = memo(id).groupEnds;  // re-fetched: nested passes may touch memos
      if (auto it = ends.find(i); it != ends.end()) {
        end = it->second;
        break;
      }
      const std::size_t r = once(n, i);
      if (r == kFail || r == i) {
        end = i;
        break;
      }
      path.push_back(i);
      i = r;
    }
    auto& ends = memo(id).groupEnds;
    ends[i] = end;
    for (std::size_t pos : path) ends[pos] = end;
    return end;
  }

  const Program& p_;
  Scratch& s_;
  std::string_view t_;
};

bool isLineStart(std::string_view t, std::size_t i) {
  if (i == 0) return true;
  if (i > t.size()) return false;
  const char prev = t[i - 1];
  return prev == '\n' || (prev == '\r' && (i == t.size() || t[i] != '\n'));
}

// The first line start after i, or kFail. The LF is found first, so the
// search for a CR before it never reads past it.
std::size_t nextLineStart(std::string_view t, std::size_t i) {
  if (i >= t.size()) return kFail;
  const char* from = t.data() + i;
  const auto* lf = static_cast<const char*>(std::memchr(from, '\n', t.size() - i));
  const char* stop = lf ? lf : t.data() + t.size();
  if (const auto* cr = static_cast<const char*>(std::memchr(from, '\r', stop - from))) {
    const std::size_t q = cr - t.data();
    return cr + 1 == lf ? q + 2 : q + 1;
  }
  return lf ? static_cast<std::size_t>(lf - t.data()) + 1 : kFail;
}

// The code of the character at s, as the first-character table keys it.
unsigned codeAt(std::string_view t, std::size_t s) {
  const auto b = static_cast<unsigned char>(t[s]);
  return charLen(t, s) == 2 ? (b << 8 | static_cast<unsigned char>(t[s + 1])) : b;
}

// The first character boundary at or after s (a boundary) where a match can
// begin by the first-character tables, or the text's end. A byte's code is
// tested before its boundary: the test is cheap and rejects most hits of a
// common lead byte.
std::size_t firstCandidate(const Program& p, std::string_view t, std::size_t s) {
  std::size_t known = s;
  for (std::size_t q = s;; ++q) {
    q = nextBeginByte(p.first, t, q);
    if (q >= t.size()) return t.size();
    const unsigned code = codeAt(t, q);
    if (!(p.firstCodes[code >> 6] >> (code & 63) & 1)) continue;
    if (isBoundary(t, known, q)) return q;
    known = q + 1;  // q was a trail byte, so a character begins after it
  }
}

std::optional<PatternMatch> searchLines(const Program& p, Matcher& m, std::string_view t,
                                        std::size_t s) {
  if (!isLineStart(t, s)) s = nextLineStart(t, s);
  for (; s != kFail; s = nextLineStart(t, s)) {
    std::size_t start = s;
    if (p.anchor == Anchor::LineStartSkipBlanks)
      while (start < t.size() && (t[start] == ' ' || t[start] == '\t')) ++start;
    if (const std::size_t end = m.at(start); end != kFail) return PatternMatch{start, end};
  }
  return std::nullopt;
}

}  // namespace
}  // namespace pattern

using pattern::kFail;

Pattern::Pattern(std::string_view source)
    : program_(std::make_unique<pattern::Program>(pattern::compile(source))),
      scratch_(std::make_unique<pattern::Scratch>()) {}
Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

std::optional<PatternMatch> Pattern::find(std::string_view text, std::size_t from) const {
  if (from > text.size()) return std::nullopt;
  const pattern::Program& p = *program_;
  if (!p.required.empty() && text.substr(from).find(p.required) == std::string_view::npos)
    return std::nullopt;
  pattern::Matcher m(p, *scratch_, text);
  if (p.anchor != pattern::Anchor::None) return pattern::searchLines(p, m, text, from);
  for (std::size_t s = from;; s = nextChar(text, s)) {
    if (p.firstKnown) {
      s = pattern::firstCandidate(p, text, s);
      if (s >= text.size()) return std::nullopt;
    }
    if (const std::size_t end = m.at(s); end != kFail) return PatternMatch{s, end};
    if (s >= text.size() || p.leadingStar) return std::nullopt;
  }
}

bool Pattern::whole(std::string_view text) const {
  const auto m = find(text);
  return m && m->start == 0 && m->end == text.size();
}

std::string Pattern::extract(std::string_view text) const {
  const auto m = find(text);
  return m ? std::string(text.substr(m->start, m->end - m->start)) : std::string();
}

namespace {

// A few recently used patterns stay compiled: scripts call the same
// pattern in loops.
const Pattern& cachedPattern(std::string_view source) {
  struct Entry {
    std::string source;
    Pattern pattern;
  };
  constexpr std::size_t kEntries = 16;
  thread_local std::vector<Entry> cache;
  for (std::size_t i = 0; i < cache.size(); ++i) {
    if (cache[i].source == source) {
      if (i != 0) std::rotate(cache.begin(), cache.begin() + i, cache.begin() + i + 1);
      return cache.front().pattern;
    }
  }
  if (cache.size() == kEntries) cache.pop_back();
  cache.insert(cache.begin(), Entry{std::string(source), Pattern(source)});
  return cache.front().pattern;
}

}  // namespace

std::optional<PatternMatch> patternFind(std::string_view text, std::string_view pattern,
                                        std::size_t from) {
  return cachedPattern(pattern).find(text, from);
}
bool patternContains(std::string_view text, std::string_view pattern) {
  return cachedPattern(pattern).contains(text);
}
bool patternWhole(std::string_view text, std::string_view pattern) {
  return cachedPattern(pattern).whole(text);
}
std::string patternExtract(std::string_view text, std::string_view pattern) {
  return cachedPattern(pattern).extract(text);
}

}  // namespace mirabo::script
