// Calls of built-in names: the dispatch on the form table, the shared
// emitting helpers and the plain register forms.

#include "script/compiler/builtin_calls.h"

#include "common/jtext.h"

namespace mirabo::script {

// The call node's extra field holds the built-in number, which selects the form row that drives
// the whole generation.
void Compiler::genBuiltinCall(const Node* call) { BuiltinCalls(*this, call).generate(); }

void Compiler::compileListFunction(std::uint8_t number) { ListFunctions(*this, number).generate(); }

// This runs while the call is being parsed, so a misplaced built-in is reported where it is read,
// before any code is emitted for it.
void Compiler::checkBuiltinPlace(std::uint8_t number, const std::string& name, CallContext ctx) {
  BuiltinCalls::checkPlace(*this, number, name, ctx);
}

namespace {

const CallFormRow& rowOf(std::uint8_t number) {
  // A number without a row is compiled as a Generic call ending in BLT 0. The row is static
  // because BuiltinCalls keeps a reference to it in row_.
  static const CallFormRow kNone{0, CallForm::Generic, Op::BLT, 0};
  const CallFormRow* r = callForm(number);
  return r ? *r : kNone;
}

}  // namespace

BuiltinCalls::BuiltinCalls(Compiler& c, const Node* call)
    : c_(c), em_(c.em_), call_(call), row_(rowOf(static_cast<std::uint8_t>(call->extra))) {
  // The link chain is flattened in order. A link whose argument is null still takes a position, so
  // arg(i) stays aligned with what was written. The prefix list keeps each link's text, which is
  // empty unless the call has a field number or a SUBMIT label.
  for (const Node* link = call->left; link; link = link->right) {
    args_.push_back(link->left);
    prefixes_.push_back(link->text);
  }
}

void BuiltinCalls::checkPlace(Compiler& c, std::uint8_t number, const std::string& name,
                              Compiler::CallContext ctx) {
  const CallPlace place = rowOf(number).place;
  // ForeachOnly names fail in every context. StatementOnly names fail only inside an expression.
  // Anywhere names always pass.
  if (place == CallPlace::ForeachOnly ||
      (place == CallPlace::StatementOnly && ctx != Compiler::kStatement))
    c.fail(sj("ここで ") + name + sj(" は使えません"));
}

void BuiltinCalls::generate() {
  switch (row_.form) {
    case CallForm::SystemVariable: return systemVariable();
    case CallForm::OneArg: return oneArg();
    case CallForm::OneOrTwo: return oneOrTwo();
    case CallForm::TwoOrThree: return twoOrThree();
    case CallForm::ThreeOrFour: return threeOrFour();
    case CallForm::Generic: return generic();
    case CallForm::ListOnly: return c_.fail(sj("ここで ") + call_->text + sj(" は使えません"));
    case CallForm::MinMax: return minMax();
    case CallForm::IncDec: return incDec();
    case CallForm::Strip: return strip();
    case CallForm::Swap: return swap();
    case CallForm::Init: return init();
    case CallForm::DecodeDate: return decodeDate();
    case CallForm::Pack: return pack();
    case CallForm::Unpack: return unpack();
    case CallForm::TargetAfterA: return targetAfterA();
    case CallForm::Input:
    case CallForm::PageClip: return inputOrPageClip();
    case CallForm::Clip: return clip();
    case CallForm::ImageSource: return imageSource();
    case CallForm::ReadLink: return readLink();
    case CallForm::Submit: return submit();
  }
}

// ---- helpers ----

void BuiltinCalls::requireArgs(std::size_t n) const {
  // Only a lower bound is checked here; each form reads just the argument positions it names.
  if (count() < n) c_.failUtf8("パラメータエラー");
}

void BuiltinCalls::toA(const Node* n) { c_.gen(n); }

void BuiltinCalls::push(const Node* n) {
  // Simple operands are pushed directly and leave A untouched; anything else is compiled into A
  // first, which overwrites A.
  if (c_.isSimple(n)) {
    em_.unary(Op::PUSH, c_.simpleOperand(n));
    return;
  }
  c_.gen(n);
  pushReg(kRegA);
}

void BuiltinCalls::pushReg(std::uint8_t r) { em_.unary(Op::PUSH, CodeOperand::reg(r)); }
void BuiltinCalls::popReg(std::uint8_t r) { em_.unary(Op::POP, CodeOperand::reg(r)); }
void BuiltinCalls::load(std::uint8_t r, CodeOperand x) { em_.regOp(Op::LDD, r, x); }
void BuiltinCalls::clear(std::uint8_t r) { em_.unary(Op::CLR, CodeOperand::reg(r)); }
void BuiltinCalls::dropSlots(std::int32_t n) {
  em_.regOp(Op::SUB, kRegSPP, CodeOperand::imm(n));
}

CodeOperand BuiltinCalls::target(const Node* n) const {
  // When the argument is absent, slot 0 is used as the "_" operand.
  if (!n) return CodeOperand::slot(0);
  if (n->kind == Node::kParamRef) return c_.simpleOperand(n);
  if (n->kind == Node::kVariable) {
    const TSymbols& s = *c_.symbols_.entry(n->value);
    const bool variable = s.cls == scVar || s.cls == scSysVar || s.cls == scParam ||
                          s.cls == scResult;
    // Only non-array variables of these four classes, or parameter references, get an operand;
    // constants, arrays and expressions fall through to the error.
    if (variable && s.type != stArray) return c_.symbolOperand(n->value);
  }
  c_.failUtf8("変数が必要です");
}

// The form's closing instruction: sub-function (or built-in number) in the
// A byte, the operand (if any) in the B byte.
void BuiltinCalls::emitFinal(CodeOperand operand, std::uint8_t step) {
  em_.emit(row_.op, row_.sub, operand.mode, step, operand.arg);
}

// ---- register forms ----

// @SYSDATE ...: LDX A, #k
void BuiltinCalls::systemVariable() {
  // The value number goes in the last byte: for example, @URL emits LDX A with 2.
  em_.emit(Op::LDX, modeByte(kModeReg, kRegA), 0, 0, row_.sub);
}

// argument 1 -> A (CLR A without one); then the operation on A.
void BuiltinCalls::oneArg() {
  toA(arg(1));
  switch (row_.op) {
    case Op::LDF: em_.emit(Op::LDF, modeByte(kModeReg, kRegA)); return;
    case Op::LDD: load(kRegSMR, CodeOperand::reg(kRegA)); return;  // TABLESTRIP
    case Op::ABS: em_.unary(Op::ABS, CodeOperand::reg(kRegA)); return;
    // MESSAGE and EXITMESSAGE share WIN MSG and differ only in row_.arg, which is 0 or 1.
    default: em_.emit(row_.op, row_.sub, 0, 0, row_.arg); return;
  }
}

// A := argument 1, B := argument 2 (or 0).
void BuiltinCalls::oneOrTwo() {
  requireArgs(row_.minArgs);
  toA(arg(1));
  if (arg(2)) {
    // A is saved because compiling argument 2 overwrites it. It is restored once argument 2 has
    // been copied into B.
    pushReg(kRegA);
    toA(arg(2));
    load(kRegB, CodeOperand::reg(kRegA));
    popReg(kRegA);
  } else {
    clear(kRegB);
  }
  em_.emit(row_.op, row_.sub);
}

// A := argument 1, B := argument 2, IX := argument 3 (or 0).
void BuiltinCalls::twoOrThree() {
  requireArgs(row_.minArgs);
  toA(arg(1));
  // Argument 1 waits on the stack while arguments 2 and 3 are compiled.
  pushReg(kRegA);
  toA(arg(2));
  if (arg(3)) {
    pushReg(kRegA);
    toA(arg(3));
    load(kRegIX, CodeOperand::reg(kRegA));
    popReg(kRegA);
  } else {
    clear(kRegIX);
  }
  // At this point A holds argument 2. Popping argument 1 into B and then swapping leaves A =
  // argument 1 and B = argument 2.
  popReg(kRegB);
  em_.regOp(Op::SWAP, kRegA, CodeOperand::reg(kRegB));
  // SAVEF uses its own STF A, B encoding instead of the usual sub-function form.
  if (row_.op == Op::STF)
    em_.regOp(Op::STF, kRegA, CodeOperand::reg(kRegB));
  else
    em_.emit(row_.op, row_.sub);
}

// Stack top := argument 1 (popped by the instruction), A := argument 2,
// B := argument 3, IX := argument 4 (or 0).
void BuiltinCalls::threeOrFour() {
  requireArgs(row_.minArgs);
  // The stack now holds argument 1 below argument 2.
  push(arg(1));
  push(arg(2));
  toA(arg(3));
  if (arg(4)) {
    pushReg(kRegA);
    toA(arg(4));
    load(kRegIX, CodeOperand::reg(kRegA));
    // With four arguments, B receives argument 3, which was pushed just before argument 4 was
    // compiled.
    popReg(kRegB);
  } else {
    load(kRegB, CodeOperand::reg(kRegA));
    load(kRegIX, CodeOperand::imm(0));
  }
  // A receives argument 2, leaving argument 1 on top. The final instruction pops argument 1
  // through the pre-decremented stack operand.
  popReg(kRegA);
  const CodeOperand top = poppedTop();
  em_.emit(row_.op, row_.sub, top.mode, kPreDec, top.arg);
}

// PUSH arguments; PUSH #n; BLT number; SUB SP, #(n+1)
void BuiltinCalls::generic() {
  // The pushed count can exceed the number of written arguments, because an array argument pushes
  // every element. For example, two plain arguments give PUSH #2 and SUB SP, #3.
  const std::int32_t n = c_.pushArguments(call_);
  em_.unary(Op::PUSH, CodeOperand::imm(n));
  em_.emit(Op::BLT, row_.number);
  dropSlots(n + 1);
}

}  // namespace mirabo::script
