// Built-ins with argument forms of their own: variables as operands,
// record field prefixes, clipping and the web calls with many arguments.

#include <algorithm>
#include <string>

#include "common/jtext.h"
#include "script/compiler/builtin_calls.h"

namespace mirabo::script {

// MIN(a, b, ...): LDD A, a; MIN A, b; ... (operands only)
void BuiltinCalls::minMax() {
  const std::size_t n = std::max<std::size_t>(count(), 1);
  for (std::size_t i = 1; i <= n; ++i)
    if (!c_.isSimple(arg(i))) c_.failUtf8("変数または定数が必要です");
  load(kRegA, c_.simpleOperand(arg(1)));
  for (std::size_t i = 2; i <= n; ++i) em_.regOp(row_.op, kRegA, c_.simpleOperand(arg(i)));
}

// INC(v): INC v; LDD A, v
void BuiltinCalls::incDec() {
  const CodeOperand v = target(arg(1));
  em_.unary(row_.op, v);
  load(kRegA, v);
}

// STRIP(v, ...): one FSTR STRP per variable ("_" without any).
void BuiltinCalls::strip() {
  if (count() == 0) return emitFinal(target(nullptr));
  for (std::size_t i = 1; i <= count(); ++i) emitFinal(target(arg(i)));
}

// SWAP(v, w): LDD A, v; SWAP A, w; STD A, v
void BuiltinCalls::swap() {
  const CodeOperand v = target(arg(1));
  const CodeOperand w = target(arg(2));
  load(kRegA, v);
  em_.regOp(Op::SWAP, kRegA, w);
  em_.emit(Op::STD, modeByte(kModeReg, kRegA), v.mode, 0, v.arg);
}

// INIT(value, v, ...): value -> A; STD A, v for each variable.
void BuiltinCalls::init() {
  toA(arg(1));
  for (std::size_t i = 2; i <= count(); ++i) {
    const CodeOperand w = target(arg(i));
    em_.emit(Op::STD, modeByte(kModeReg, kRegA), w.mode, 0, w.arg);
  }
}

// DECODEDATE(date, v, , w ...): date -> A; one pushed slot address per
// position (-1 for an empty one); PUSH #k; BLT 91; SUB SP, #(k+1).
// A variable of a routine frame has no fixed slot: its address is taken
// at run time, so the parts land in that variable and not in a global.
void BuiltinCalls::decodeDate() {
  toA(arg(1));
  const std::int32_t k = count() > 1 ? static_cast<std::int32_t>(count() - 1) : 0;
  for (std::size_t i = 2; i <= count(); ++i) {
    if (!arg(i)) {
      em_.unary(Op::PUSH, CodeOperand::imm(-1));
      continue;
    }
    const CodeOperand w = target(arg(i));
    if (modeOf(w.mode) == kModeSlot) {
      em_.unary(Op::PUSH, CodeOperand::imm(w.arg));
    } else {
      em_.emit(Op::LEA, modeByte(kModeReg, kRegIX), w.mode, 0, w.arg);
      pushReg(kRegIX);
    }
  }
  em_.unary(Op::PUSH, CodeOperand::imm(k));
  em_.emit(Op::BLT, row_.sub);
  dropSlots(k + 1);
}

namespace {
std::uint8_t fieldNumber(const std::string& digits) {
  return static_cast<std::uint8_t>(std::stoi(digits));
}
}  // namespace

// PACK(n: value, ...): DSET CLR; value -> A; DSET n, A ...; XBLT PUT
void BuiltinCalls::pack() {
  em_.emit(Op::DSET, kClearRecordField);
  for (std::size_t i = 1; i <= count(); ++i) {
    toA(arg(i));
    em_.emit(Op::DSET, fieldNumber(prefix(i)), modeByte(kModeReg, kRegA));
  }
  em_.emit(Op::XBLT, row_.sub);
}

// UNPACK(record, n: v, ...): record -> A; DGET CLR, A; DGET n, v ...
void BuiltinCalls::unpack() {
  toA(arg(1));
  em_.emit(Op::DGET, 15, modeByte(kModeReg, kRegA));
  for (std::size_t i = 2; i <= count(); ++i) {
    const CodeOperand v = target(arg(i));
    em_.emit(Op::DGET, fieldNumber(prefix(i)), v.mode, 0, v.arg);
  }
}

// TAGUPPERCASE(text [, v]), SKIPTO(text [, v]): text -> A; FSTR n, v
void BuiltinCalls::targetAfterA() {
  requireArgs(row_.minArgs);
  toA(arg(1));
  emitFinal(target(arg(2)));
}

// INPUT(prompt, caption, v), PAGECLIP(a, b [, v]): A, B; then the family
// instruction on v.
void BuiltinCalls::inputOrPageClip() {
  requireArgs(row_.minArgs);
  toA(arg(1));
  pushReg(kRegA);
  toA(arg(2));
  load(kRegB, CodeOperand::reg(kRegA));
  popReg(kRegA);
  if (row_.form == CallForm::Input) {
    if (!arg(3)) c_.failUtf8("引数が正しくありません！！");
    return emitFinal(target(arg(3)));
  }
  const CodeOperand v = target(arg(3));
  load(kRegIX, CodeOperand::imm(1));
  emitFinal(v);
  em_.emit(Op::STD, modeByte(kModeReg, kRegA), v.mode, 0, v.arg);
}

// CLIP(template-or-text [, v [, range]]): builds the clip list, takes its
// first element into A and releases it.
//   PUSH LNK; A; IX; LIST ARAY, v; s: JCC FRZ, s+3; LIST EXPN, s; LIST REMV, s; POP LNK
void BuiltinCalls::clip() {
  pushReg(kRegLNK);
  const Node* first = arg(1);
  const TSymbols* s = first && first->kind == Node::kVariable ? c_.symbols_.entry(first->value)
                                                               : nullptr;
  if (s && s->cls == scConst && s->type == stDefinition)
    load(kRegA, CodeOperand::pool(s->value));
  else
    toA(first);
  const CodeOperand v = target(arg(2));
  clipRange();
  emitFinal(v);
  const std::int32_t at = em_.count();
  em_.jcc(kFRZ, at + 3);
  em_.emit(Op::LIST, sub(ListSub::EXPN), 0, 0, at);
  em_.emit(Op::LIST, sub(ListSub::REMV), 0, 0, at);
  popReg(kRegLNK);
}

// CLIP's third argument into IX: a number, a variable or a parameter.
void BuiltinCalls::clipRange() {
  const Node* n = arg(3);
  if (!n) return clear(kRegIX);
  if (n->kind == Node::kLiteral) {
    if (n->token != tkNumber) c_.failUtf8("定数が必要です");
    return load(kRegIX, CodeOperand::imm(n->value));
  }
  if (!c_.isSimple(n)) c_.failUtf8("変数または定数が必要です");
  load(kRegIX, c_.simpleOperand(n));
}

// IMGSRC(text [, v]), FRAMESRC(text [, v]): A := text, B := v's value or
// the page address; BLT n with v as the operand.
void BuiltinCalls::imageSource() {
  push(arg(1));
  CodeOperand v = target(nullptr);
  if (arg(2)) {
    v = target(arg(2));
    load(kRegA, v);
    load(kRegB, CodeOperand::reg(kRegA));
  } else {
    load(kRegB, CodeOperand::reg(kRegURL));
  }
  popReg(kRegA);
  em_.emit(Op::BLT, row_.sub, v.mode, 0, v.arg);
}

// READLINK(a [, b [, url [, ix]]]): A, B ("_" by default), URL, IX; HTTP LNK@
void BuiltinCalls::readLink() {
  push(arg(1));
  if (arg(2))
    toA(arg(2));
  else
    load(kRegA, target(nullptr));
  if (arg(3)) {
    pushReg(kRegA);
    toA(arg(3));
    if (arg(4)) {
      pushReg(kRegA);
      toA(arg(4));
      load(kRegIX, CodeOperand::reg(kRegA));
      popReg(kRegURL);
    } else {
      load(kRegURL, CodeOperand::reg(kRegA));
      clear(kRegIX);
    }
    popReg(kRegB);
  } else {
    load(kRegB, CodeOperand::reg(kRegA));
    clear(kRegIX);
  }
  popReg(kRegA);
  em_.emit(Op::HTTP, row_.sub);
}

// SUBMIT([label::] a, b [, c [, url]]): A := b, B := label + a, the
// popped operand := c (or "_"), URL := url; HTTP POST.
void BuiltinCalls::submit() {
  requireArgs(row_.minArgs);
  toA(arg(1));
  if (!prefix(1).empty()) {
    load(kRegB, CodeOperand::pool(em_.intern(prefix(1) + "::")));
    em_.regOp(Op::ADD, kRegB, CodeOperand::reg(kRegA));
    pushReg(kRegB);
  } else {
    pushReg(kRegA);
  }
  push(arg(2));
  if (arg(3)) {
    toA(arg(3));
    if (arg(4)) {
      pushReg(kRegA);
      toA(arg(4));
      load(kRegURL, CodeOperand::reg(kRegA));
      popReg(kRegA);
    }
  } else {
    load(kRegA, target(nullptr));
  }
  popReg(kRegB);
  em_.regOp(Op::SWAP, kRegA, CodeOperand::rel(kRegSPP, -1));
  em_.regOp(Op::SWAP, kRegA, CodeOperand::reg(kRegB));
  emitFinal(poppedTop(), kPreDec);
}

}  // namespace mirabo::script
