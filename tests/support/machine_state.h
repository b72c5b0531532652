#pragma once
// The machine state that two runs of the same program must agree on:
// registers, flags, the whole stack (also above SP), run state, source line
// and the HALT flag. Used to hold the decoded loop to the general one.

#include <gtest/gtest.h>

#include <string>

#include "script/runtime/vm/machine.h"

namespace mirabo::testing {

inline std::string describeValue(const script::TValue& v) {
  return "{kind " + std::to_string(v.Kind) + ", " + std::to_string(v.Number) + ", '" + v.Text + "'}";
}

inline ::testing::AssertionResult sameValue(const char* what, const script::TValue& a,
                                            const script::TValue& b) {
  if (a.Kind == b.Kind && a.Number == b.Number && a.Text == b.Text) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": " << describeValue(a) << " vs " << describeValue(b);
}

// Success when `a` and `b` are in the same state; otherwise the first
// difference.
inline ::testing::AssertionResult sameMachineState(const script::TMachine& a, const script::TMachine& b) {
  auto differs = [](const char* what, auto x, auto y) {
    return ::testing::AssertionFailure() << what << ": " << x << " vs " << y;
  };
  if (a.state() != b.state()) return differs("state", int{a.state()}, int{b.state()});
  if (a.PC != b.PC) return differs("PC", a.PC, b.PC);
  if (a.SP != b.SP) return differs("SP", a.SP, b.SP);
  if (a.CCR != b.CCR) return differs("CCR", a.CCR, b.CCR);
  if (a.IX != b.IX) return differs("IX", a.IX, b.IX);
  if (a.CP != b.CP) return differs("CP", a.CP, b.CP);
  if (a.BP != b.BP) return differs("BP", a.BP, b.BP);
  if (a.FP != b.FP) return differs("FP", a.FP, b.FP);
  if (a.LNK != b.LNK) return differs("LNK", a.LNK, b.LNK);
  if (a.SMR != b.SMR) return differs("SMR", a.SMR, b.SMR);
  if (a.URL != b.URL || a.REF != b.REF || a.AGN != b.AGN) return differs("string registers", a.URL, b.URL);
  if (a.sourceLine() != b.sourceLine()) return differs("line", a.sourceLine(), b.sourceLine());
  if (a.haltedByHalt() != b.haltedByHalt()) return differs("halted", a.haltedByHalt(), b.haltedByHalt());
  if (auto r = sameValue("A", a.A, b.A); !r) return r;
  if (auto r = sameValue("B", a.B, b.B); !r) return r;
  if (a.stack.size() != b.stack.size()) return differs("stack size", a.stack.size(), b.stack.size());
  for (std::size_t i = 0; i < a.stack.size(); ++i) {
    const std::string what = "slot " + std::to_string(i);
    if (auto r = sameValue(what.c_str(), a.stack[i], b.stack[i]); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace mirabo::testing
