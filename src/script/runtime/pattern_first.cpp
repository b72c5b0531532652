// The set of bytes that can begin a match. The search skips every start
// whose byte is not in it without entering the matcher.

#include "common/sjis.h"
#include "script/runtime/pattern_program.h"

namespace mirabo::script::pattern {
namespace {

using ByteSet = std::array<bool, 256>;

// Bytes above 255 are cut off, so only the single-byte part of a range is marked here.
void addRange(ByteSet& bytes, unsigned lo, unsigned hi) {
  for (unsigned b = lo; b <= hi && b < 256; ++b) bytes[b] = true;
}

// Marks every byte that isLeadByte accepts, that is, each possible first byte of a double-byte
// character.
void addLeadBytes(ByteSet& bytes) {
  for (unsigned b = 0; b < 256; ++b)
    if (isLeadByte(static_cast<unsigned char>(b))) bytes[b] = true;
}

// A range of character codes: its single-byte part, and the lead bytes of
// its double-byte part.
void addCodeRange(ByteSet& bytes, unsigned lo, unsigned hi) {
  addRange(bytes, lo, hi);
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
    // A lead is marked when its block lead*256 through lead*256+255 overlaps [lo, hi]. For
    // example, the range 0x829F–0x82F1 marks only 0x82.
    if ((lead << 8) <= hi && ((lead << 8) | 0xFF) >= lo) bytes[lead] = true;
  }
}

// What one element contributes: its first bytes, and whether it can match
// without consuming (then the next element's bytes count too). `any` means
// no useful restriction.
struct First {
  // When any is set, bytes are ignored.
  ByteSet bytes{};
  bool nullable = false;
  bool any = false;
};

First seqFirst(const Program& p, std::uint32_t seq, std::size_t from);

First nodeFirst(const Program& p, const Node& n) {
  First f;
  switch (n.op) {
    case Op::Literal:
      // For a two-byte literal only the lead byte is marked (0x82A0 marks 0x82).
      f.bytes[n.wide ? n.code >> 8 : n.code] = true;
      break;
    case Op::Class:
      addClassBytes(n.cls, f.bytes);
      break;
    case Op::Set:
      if (n.negated) {
        f.any = true;
        break;
      }
      for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
        const SetItem& it = p.items[i];
        if (it.isClass) addClassBytes(it.cls, f.bytes);
        else addCodeRange(f.bytes, it.lo, it.hi);
      }
      break;
    case Op::Group:
      for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
        const First a = seqFirst(p, p.altSeqs[i], 0);
        // If any alternative of a group is unrestricted or can match empty, the whole group is
        // too. The bytes of all alternatives are merged.
        f.any |= a.any;
        f.nullable |= a.nullable;
        for (int b = 0; b < 256; ++b) f.bytes[b] = f.bytes[b] || a.bytes[b];
      }
      break;
    case Op::Any:
    case Op::Star:
    case Op::LineEnd:
      f.any = true;
      f.nullable = true;
      break;
  }
  // A "-" repeat can match nothing, whatever the element.
  if (n.repeat == Repeat::ZeroOrMore) f.nullable = true;
  return f;
}

// Elements `from`.. of a sequence.
First seqFirst(const Program& p, std::uint32_t seq, std::size_t from = 0) {
  First f;
  // Starts nullable, so an empty sequence, or from at its end, can match empty. The walk stops at
  // the first element that must consume. For "a-b" the bytes are {a, b} and the sequence is not
  // nullable.
  f.nullable = true;
  const std::vector<std::uint32_t>& elems = p.seqs[seq];
  for (std::size_t k = from; k < elems.size(); ++k) {
    const First e = nodeFirst(p, p.nodes[elems[k]]);
    if (e.any) {
      f.any = true;
      return f;
    }
    for (int b = 0; b < 256; ++b) f.bytes[b] = f.bytes[b] || e.bytes[b];
    if (!e.nullable) {
      f.nullable = false;
      return f;
    }
  }
  return f;
}

}  // namespace

void addClassBytes(CharClass c, std::array<bool, 256>& bytes) {
  switch (c) {
    case CharClass::Digit: addRange(bytes, '0', '9'); break;
    case CharClass::Hex:
      addRange(bytes, '0', '9');
      addRange(bytes, 'A', 'F');
      addRange(bytes, 'a', 'f');
      break;
    // Word adds the digits, then falls through to Alpha's letters and "_".
    case CharClass::Word: addRange(bytes, '0', '9'); [[fallthrough]];
    case CharClass::Alpha:
      addRange(bytes, 'A', 'Z');
      addRange(bytes, 'a', 'z');
      bytes['_'] = true;
      break;
    case CharClass::Double: addLeadBytes(bytes); break;
    case CharClass::Newline: bytes['\r'] = bytes['\n'] = true; break;
    case CharClass::Cr: bytes['\r'] = true; break;
    case CharClass::Tab: bytes['\t'] = true; break;
  }
}

namespace {

ByteSkip makeSkip(const ByteSet& bytes) {
  ByteSkip skip;
  int count = 0;
  for (unsigned b = 0; b < 256; ++b) {
    if (bytes[b]) {
      ++count;
      skip.single = static_cast<int>(b);
    } else {
      // A byte that cannot begin a match gets a step of 2 if it is a lead byte, so a scan jumps
      // over whole double-byte characters.
      skip.step[b] = isLeadByte(static_cast<unsigned char>(b)) ? 2 : 1;
    }
  }
  if (count != 1) skip.single = -1;
  return skip;
}

void computeStarSkips(Program& p) {
  for (std::uint32_t s = 0; s < p.seqs.size(); ++s) {
    const std::vector<std::uint32_t>& elems = p.seqs[s];
    // A "*" that ends its sequence has no rest and gets no skip.
    for (std::size_t k = 0; k + 1 < elems.size(); ++k) {
      if (p.nodes[elems[k]].op != Op::Star) continue;
      const First rest = seqFirst(p, s, k + 1);
      if (rest.any || rest.nullable) continue;
      p.starSkips.push_back(makeSkip(rest.bytes));
      // Stored 1-based, so a skip of 0 means "no skip table".
      p.nodes[elems[k]].skip = static_cast<std::uint32_t>(p.starSkips.size());
    }
  }
}

}  // namespace

void computeFirstBytes(Program& p) {
  computeStarSkips(p);
  p.firstKnown = false;
  // A restriction on first bytes is used only when every top alternative must begin with a known
  // byte. One unrestricted or nullable alternative leaves firstKnown false.
  if (p.anchor != Anchor::None || p.leadingStar) return;  // few starts anyway
  ByteSet all{};
  for (std::uint32_t alt : p.topAlts) {
    const First f = seqFirst(p, alt, 0);
    if (f.any || f.nullable) return;
    for (int b = 0; b < 256; ++b) all[b] = all[b] || f.bytes[b];
  }
  p.firstKnown = true;
  p.first = makeSkip(all);
}

}  // namespace mirabo::script::pattern
