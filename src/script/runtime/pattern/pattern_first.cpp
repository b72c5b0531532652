// The characters that can begin a match. The search skips every start
// whose byte cannot begin one without entering the matcher, and checks the
// whole first character (both bytes of a double-byte one) before trying.

#include <algorithm>

#include "common/sjis.h"
#include "script/runtime/pattern/pattern_program.h"

namespace mirabo::script::pattern {
namespace {

using ByteSet = std::array<bool, 256>;

// What a part of a pattern needs at its start: a character from the codes
// collected, nothing (it can match empty: the next part's codes count
// too), or no useful restriction at all.
enum class Begin { Needs, Nullable, Any };

class CodeSet {
 public:
  CodeSet() : words_(kCodeSetWords, 0) {}
  void clear() { std::fill(words_.begin(), words_.end(), 0); }
  void add(unsigned code) { words_[code >> 6] |= std::uint64_t{1} << (code & 63); }
  void addRange(unsigned lo, unsigned hi) {
    for (unsigned c = lo; c <= hi && c < 65536; ++c) add(c);
  }
  const std::vector<std::uint64_t>& words() const { return words_; }

  // The first bytes of the codes: the code itself below 256, else its lead.
  ByteSet firstBytes() const {
    ByteSet bytes{};
    for (unsigned c = 0; c < 256; ++c)
      if (words_[c >> 6] >> (c & 63) & 1) bytes[c] = true;
    for (unsigned w = 4; w < kCodeSetWords; ++w)
      if (words_[w]) bytes[w / 4] = true;  // 64 codes per word, 256 per lead
    return bytes;
  }

 private:
  std::vector<std::uint64_t> words_;
};

void addClassCodes(CharClass c, CodeSet& codes) {
  switch (c) {
    case CharClass::Digit: codes.addRange('0', '9'); break;
    case CharClass::Hex:
      codes.addRange('0', '9');
      codes.addRange('A', 'F');
      codes.addRange('a', 'f');
      break;
    case CharClass::Word: codes.addRange('0', '9'); [[fallthrough]];
    case CharClass::Alpha:
      codes.addRange('A', 'Z');
      codes.addRange('a', 'z');
      codes.add('_');
      break;
    case CharClass::Double:
      for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
        if (isLeadByte(static_cast<unsigned char>(lead))) codes.addRange(lead << 8, lead << 8 | 0xFF);
      break;
    case CharClass::Newline: codes.add('\r'); codes.add('\n'); break;
    case CharClass::Cr: codes.add('\r'); break;
    case CharClass::Tab: codes.add('\t'); break;
  }
}

Begin seqCodes(const Program& p, std::uint32_t seq, std::size_t from, CodeSet& codes);

Begin nodeCodes(const Program& p, const Node& n, CodeSet& codes) {
  Begin b = Begin::Needs;
  switch (n.op) {
    case Op::Literal: codes.add(n.code); break;
    case Op::Class: addClassCodes(n.cls, codes); break;
    case Op::Set:
      if (n.negated) return Begin::Any;
      for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
        const SetItem& it = p.items[i];
        if (it.isClass) addClassCodes(it.cls, codes);
        else codes.addRange(it.lo, it.hi);
      }
      break;
    case Op::Group:
      for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
        const Begin alt = seqCodes(p, p.altSeqs[i], 0, codes);
        if (alt == Begin::Any) return Begin::Any;
        if (alt == Begin::Nullable) b = Begin::Nullable;
      }
      break;
    case Op::Any:
    case Op::Star:
    case Op::LineEnd:
      return Begin::Any;
  }
  return n.repeat == Repeat::ZeroOrMore ? Begin::Nullable : b;
}

// Elements `from`.. of a sequence.
Begin seqCodes(const Program& p, std::uint32_t seq, std::size_t from, CodeSet& codes) {
  const std::vector<std::uint32_t>& elems = p.seqs[seq];
  for (std::size_t k = from; k < elems.size(); ++k) {
    const Begin b = nodeCodes(p, p.nodes[elems[k]], codes);
    if (b != Begin::Nullable) return b;
  }
  return Begin::Nullable;
}

ByteSkip makeSkip(const ByteSet& bytes) {
  ByteSkip skip;
  skip.begins = bytes;
  int count = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (bytes[b]) {
      if (count < 2) skip.pair[count] = static_cast<int>(b);
      ++count;
      skip.single = static_cast<int>(b);
    }
  }
  if (count != 1) skip.single = -1;
  if (count != 2) skip.pair = {-1, -1};
  return skip;
}

void computeStarSkips(Program& p, CodeSet& codes) {
  for (std::uint32_t s = 0; s < p.seqs.size(); ++s) {
    const std::vector<std::uint32_t>& elems = p.seqs[s];
    for (std::size_t k = 0; k + 1 < elems.size(); ++k) {
      if (p.nodes[elems[k]].op != Op::Star) continue;
      codes.clear();
      if (seqCodes(p, s, k + 1, codes) != Begin::Needs) continue;
      p.starSkips.push_back(makeSkip(codes.firstBytes()));
      p.nodes[elems[k]].skip = static_cast<std::uint32_t>(p.starSkips.size());
    }
  }
}

void computeAltFirsts(Program& p, CodeSet& codes) {
  p.altRestricted.assign(p.altSeqs.size(), false);
  p.altBegin.assign(p.altSeqs.size(), ByteSet{});
  for (std::size_t a = 0; a < p.altSeqs.size(); ++a) {
    codes.clear();
    if (seqCodes(p, p.altSeqs[a], 0, codes) != Begin::Needs) continue;
    p.altRestricted[a] = true;
    p.altBegin[a] = codes.firstBytes();
  }
}

void appendCode(std::string& run, const Node& n) {
  if (n.wide) run.push_back(static_cast<char>(n.code >> 8));
  run.push_back(static_cast<char>(n.code & 0xFF));
}

// The longest run of single plain characters in the only top alternative.
// A character repeated by "+" ends a run after itself (it is there at
// least once); anything else ends the run before it.
void computeRequired(Program& p) {
  p.required.clear();
  if (p.topAlts.size() != 1) return;
  std::string run;
  auto keep = [&] {
    if (run.size() > p.required.size()) p.required = run;
    run.clear();
  };
  for (std::uint32_t id : p.seqs[p.topAlts[0]]) {
    const Node& n = p.nodes[id];
    if (n.op != Op::Literal || n.repeat == Repeat::ZeroOrMore) {
      keep();
      continue;
    }
    appendCode(run, n);
    if (n.repeat == Repeat::OneOrMore) keep();
  }
  keep();
}

}  // namespace

void computeFirstBytes(Program& p) {
  computeRequired(p);
  CodeSet codes;
  computeStarSkips(p, codes);
  computeAltFirsts(p, codes);
  p.firstKnown = false;
  p.firstCodes.clear();
  if (p.anchor != Anchor::None || p.leadingStar) return;  // few starts anyway
  codes.clear();
  for (std::uint32_t alt : p.topAlts)
    if (seqCodes(p, alt, 0, codes) != Begin::Needs) return;
  p.firstKnown = true;
  p.first = makeSkip(codes.firstBytes());
  p.firstCodes = codes.words();
}

}  // namespace mirabo::script::pattern
