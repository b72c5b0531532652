#pragma once
// Reading the inputs of built-in handlers.
//
// Generic calls (BLT): the arguments are pushed first to last, then their
// count; argument k (from 0) of n is slot SP - n - 1 + k and the count is
// slot SP - 1. The handler leaves them on the stack (the caller drops them).
// Generic arguments are values: texts are their script form (integers in
// decimal) and numbers are converted like the machine converts, so a
// non-number may end the run with the conversion error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/vm/value.h"

namespace mirabo::script {

class TMachine;

// The number a value converts to (the value itself is not changed).
std::int32_t numberOf(const TValue& v);

class CallArgs {
 public:
  explicit CallArgs(const TMachine& m);

  std::int32_t count() const { return count_; }
  bool has(std::int32_t k) const { return k >= 0 && k < count_; }
  // Argument k, or the empty value when it was not given.
  const TValue& at(std::int32_t k) const;
  std::string text(std::int32_t k, std::string_view fallback = {}) const;
  // The same text without a copy when argument k is a string; an integer's
  // decimal text is made in `scratch`. Valid while the argument and
  // `scratch` are.
  std::string_view textView(std::int32_t k, std::string& scratch,
                            std::string_view fallback = {}) const;
  std::int32_t number(std::int32_t k, std::int32_t fallback = 0) const;
  std::optional<std::int32_t> optionalNumber(std::int32_t k) const;
  // Arguments from k on.
  std::vector<TValue> from(std::int32_t k) const;

 private:
  const TMachine& m_;
  std::int32_t count_ = 0;
  std::int32_t first_ = 0;  // slot of argument 0
};

}  // namespace mirabo::script
