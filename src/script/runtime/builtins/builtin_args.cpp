/*
 * Reads a generic built-in call's inputs from the machine's stack. The constructor reads the count
 * on top once and finds argument 0's slot; every accessor then indexes from that slot, giving a
 * fallback or the empty value past the count.
 */
#include "script/runtime/builtins/builtin_args.h"

#include <algorithm>

#include "script/runtime/vm/machine.h"

namespace mirabo::script {

std::int32_t numberOf(const TValue& v) { return v.isInt() ? v.Number : textToInt(v.Text); }

CallArgs::CallArgs(const TMachine& m) : m_(m) {
  // A count that does not fit below it on the stack is clipped, so a stray
  // BLT (hand-made code) reads nothing outside the stack.
  if (m.SP < 1) return;
  const std::int32_t n = numberOf(m.slotValue(m.SP - 1));
  // Example: SP = 5 with 7 on top clips the count to 4, so first_ = 5 - 4 - 1 = 0.
  count_ = std::clamp(n, 0, m.SP - 1);
  first_ = m.SP - count_ - 1;
}

const TValue& CallArgs::at(std::int32_t k) const {
  // Lets a missing argument still be returned by reference.
  static const TValue kMissing;
  return has(k) ? m_.slotValue(first_ + k) : kMissing;
}

std::string CallArgs::text(std::int32_t k, std::string_view fallback) const {
  return has(k) ? at(k).asText() : std::string(fallback);
}

std::string_view CallArgs::textView(std::int32_t k, std::string& scratch,
                                   std::string_view fallback) const {
  if (!has(k)) return fallback;
  const TValue& v = at(k);
  // A string is viewed in place; only other kinds are converted into scratch.
  if (v.isString()) return v.Text;
  scratch = v.asText();
  return scratch;
}

std::int32_t CallArgs::number(std::int32_t k, std::int32_t fallback) const {
  return has(k) ? numberOf(at(k)) : fallback;
}

std::optional<std::int32_t> CallArgs::optionalNumber(std::int32_t k) const {
  if (!has(k)) return std::nullopt;
  return numberOf(at(k));
}

std::vector<TValue> CallArgs::from(std::int32_t k) const {
  std::vector<TValue> values;
  // A negative k starts at argument 0; k at or past the count gives an empty vector.
  for (std::int32_t i = std::max(k, 0); i < count_; ++i) values.push_back(at(i));
  return values;
}

}  // namespace mirabo::script
