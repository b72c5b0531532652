#pragma once
// Code generators for calls of built-in names (the compiler's friends).
// Each form places the arguments where its run-time operation reads them
// (registers A, B, IX, URL or SM, the stack, or a variable operand) and
// ends in one family instruction; every built-in leaves its result in A.

#include <cstdint>
#include <string>
#include <vector>

#include "script/compiler/builtin_forms.h"
#include "script/compiler/compiler.h"

namespace mirabo::script {

class BuiltinCalls {
 public:
  BuiltinCalls(Compiler& c, const Node* call);

  // Fails unless a call of `number` may stand where `ctx` says.
  static void checkPlace(Compiler& c, std::uint8_t number, const std::string& name,
                         Compiler::CallContext ctx);

  void generate();

 private:
  // ---- arguments ----
  std::size_t count() const { return args_.size(); }
  // Argument i (from 1); nullptr when absent or written empty.
  const Node* arg(std::size_t i) const { return i <= args_.size() ? args_[i - 1] : nullptr; }
  const std::string& prefix(std::size_t i) const { return prefixes_[i - 1]; }
  void requireArgs(std::size_t n) const;

  // ---- emitting helpers ----
  void toA(const Node* n);                   // x -> A
  void push(const Node* n);                  // PUSH operand, or compile and PUSH A
  void pushReg(std::uint8_t r);
  void popReg(std::uint8_t r);
  void load(std::uint8_t r, CodeOperand x);  // LDD r, x
  void clear(std::uint8_t r);                // CLR r
  // The operand of a target argument (a variable or a parameter
  // reference); "_" when absent.
  CodeOperand target(const Node* n) const;
  void dropSlots(std::int32_t n);           // SUB SP, #n
  void emitFinal(CodeOperand operand = {}, std::uint8_t step = kNoStep);
  // The stack top, popped as the instruction's operand.
  static CodeOperand poppedTop() { return CodeOperand::rel(kRegSPP, 0); }

  // ---- the forms (builtin_calls.cpp) ----
  void systemVariable();
  void oneArg();
  void oneOrTwo();
  void twoOrThree();
  void threeOrFour();
  void generic();
  // ---- own forms (builtin_calls_own.cpp) ----
  void minMax();
  void incDec();
  void strip();
  void swap();
  void init();
  void decodeDate();
  void pack();
  void unpack();
  void targetAfterA();
  void inputOrPageClip();
  void clip();
  void clipRange();
  void imageSource();
  void readLink();
  void submit();

  Compiler& c_;
  Emitter& em_;
  const Node* call_;
  const CallFormRow& row_;
  std::vector<const Node*> args_;
  std::vector<std::string> prefixes_;
};

// The list functions of FOREACH (list_functions.cpp): entered at the "["
// after the name, left at the token that should be "]".
class ListFunctions {
 public:
  ListFunctions(Compiler& c, std::uint8_t number);
  void generate();

 private:
  void clipList();
  void wrapList();
  void splitList();
  void singleExpression();
  void linkList();
  // Optional ", target" after an argument; "_" when absent.
  CodeOperand optionalTarget();
  CodeOperand namedTarget(const std::string& name);
  void expressionToA();

  Compiler& c_;
  Emitter& em_;
  const CallFormRow& row_;
};

}  // namespace mirabo::script
