#pragma once
// The arithmetic of the two-operand group on values, shared by the general
// interpreter and the decoded one: integer forms with 32-bit wrap-around,
// string forms (concatenation, case-blind removal), flags.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/sjis.h"
#include "script/runtime/vm/instruction.h"
#include "script/runtime/vm/text_limit.h"
#include "script/runtime/vm/value.h"

namespace mirabo::script {

namespace detail {

constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrapMul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// The text of a value without allocating for integers.
class TextOf {
 public:
  explicit TextOf(const TValue& v) {
    if (v.isInt()) {
      const auto r = std::to_chars(buf_, buf_ + sizeof buf_, v.Number);
      view_ = std::string_view(buf_, static_cast<std::size_t>(r.ptr - buf_));
    } else {
      view_ = v.Text;
    }
  }
  std::string_view view() const { return view_; }

 private:
  char buf_[16];
  std::string_view view_;
};

// Every occurrence of `what` removed from `text`, letters compared without
// regard to case.
inline void removeAllNoCase(std::string& text, std::string_view what) {
  if (what.empty()) return;
  const std::string needle(what);  // `what` may view `text` itself
  std::string out;
  std::size_t from = 0, next = 0;  // copied up to `from`; search on from `next`
  for (std::size_t at; (at = findNoCaseFrom(text, needle, next)) != std::string::npos;) {
    out.append(text, from, at - from);
    from = at + needle.size();
    next = boundaryAfter(text, at, from);
  }
  if (from == 0) return;
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

template <Op op>
inline void integerOp(TValue& a, const TValue& b, std::uint16_t& flags) {
  const std::int32_t x = a.Number, y = b.Number;
  flags = 0;
  if constexpr (op == Op::ADD) a.Number = wrapAdd(x, y);
  if constexpr (op == Op::SUB) {
    if (x < y) flags = kFlagL;
    a.Number = wrapSub(x, y);
  }
  if constexpr (op == Op::MUL) a.Number = wrapMul(x, y);
  if constexpr (op == Op::DIV) {
    if (y != 0) a.Number = (y == -1) ? wrapSub(0, x) : x / y;
  }
  if constexpr (op == Op::MOD) {
    if (y != 0) a.Number = (y == -1) ? 0 : x % y;
  }
  if constexpr (op == Op::MAX) {
    if (x < y) a = b;
  }
  if constexpr (op == Op::MIN) {
    if (y < x) a = b;
  }
  if constexpr (op == Op::AND) a.Number = x & y;
  if constexpr (op == Op::OR) a.Number = x | y;
  if constexpr (op == Op::XOR) a.Number = x ^ y;
  if (a.Number == 0) flags |= kFlagZ;
}

template <Op op>
inline void stringOp(TValue& a, const TValue& b, std::uint16_t& flags) {
  a.toStr();
  if constexpr (op == Op::ADD) {
    const TextOf tail(b);
    checkTextGrowth(a.Text.size(), tail.view().size());
    a.Text.append(tail.view());
  }
  if constexpr (op == Op::SUB) removeAllNoCase(a.Text, TextOf(b).view());
  flags = a.Text.empty() ? kFlagZ : 0;
}

// a := a op b for the two-operand group (a is a register, b the B operand).
template <Op op>
inline void applyTwoOperand(TValue& a, const TValue& b, std::uint16_t& flags) {
  if (a.isInt() && b.isInt()) {
    integerOp<op>(a, b, flags);
  } else {
    stringOp<op>(a, b, flags);
  }
}

}  // namespace detail

}  // namespace mirabo::script
