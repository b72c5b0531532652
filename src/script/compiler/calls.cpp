// Calls of user routines and the argument lists of all calls.
//
// Frame of a call (stack slots, lowest first): saved BP; saved CP;
// argument 0 .. n-1 (BP points at argument 0); the count n; the return
// index; the caller's CP saved by the routine's SAVE; the result [CP+0];
// the locals [CP+1] upward. So the argument count is at [CP-3].

#include "common/jtext.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/compiler/compiler.h"

namespace mirabo::script {

// call = (call-name | built-in) ["(" [argument {"," argument}] ")"]
Node* Compiler::parseCall(CallContext ctx) {
  const std::string name = lex_.text();
  if (tok() == tkBuiltin) {
    Node* call = newNode(Node::kCall, tkBuiltin, -1);
    call->text = name;
    call->extra = lex_.builtin();
    checkBuiltinPlace(lex_.builtin(), name, ctx);
    next();
    if (!isSystemVariable(static_cast<std::uint8_t>(call->extra))) parseArguments(call, ctx);
    return call;
  }
  const std::int32_t r = symbols_.findSymbol(name, blk_->scope);
  const TSymbols* s = symbols_.entry(r);
  const bool allowed = s && (s->cls == scFunc || (ctx == kStatement && s->cls == scProc));
  if (!allowed) fail(sj("未定義関数:") + name);
  return parseRoutineCall(r, ctx);
}

Node* Compiler::parseRoutineCall(std::int32_t routine, CallContext ctx) {
  Node* call = newNode(Node::kCall, tok(), routine);
  call->text = lex_.text();
  next();
  parseArguments(call, ctx);
  return call;
}

// After the name: "(" arguments ")", or nothing directly before ";".
void Compiler::parseArguments(Node* call, CallContext ctx) {
  if (tok() != tkLParen) {
    if (tok() != tkSemicolon) fail(call->text + sj(" の呼出しエラー"));
    return;
  }
  next();
  if (tok() != tkRParen) {
    Node* tail = newNode(Node::kLink, 0, 11);
    call->left = tail;
    parsePrefix(tail, static_cast<std::uint8_t>(call->extra), true);
    tail->left = parseArgument(ctx);
    while (tok() == tkComma) {
      next();
      Node* link = newNode(Node::kLink, 0, 11);
      parsePrefix(link, static_cast<std::uint8_t>(call->extra), false);
      link->left = parseArgument(ctx);
      tail->right = link;
      tail = link;
    }
  }
  if (tok() != tkRParen) fail(sj("閉じ括弧 )") + lex_.text());
  next();
}

// Record field prefixes "n:" (every PACK argument, every UNPACK argument
// but the first) and SUBMIT's "label::" before its first argument; the
// prefix is kept in the argument link's text.
void Compiler::parsePrefix(Node* link, std::uint8_t builtin, bool first) {
  const bool field = builtin == bnPACK || (builtin == bnUNPACK && !first);
  if (field) {
    if (tok() != tkNumber || numberValue(lex_.text()) > 255) failUtf8("プレフィクスエラー");
    link->text = lex_.text();
    next();
    if (tok() != tkColon) failUtf8("プレフィクス記号エラー");
    next();
    return;
  }
  const std::string_view src = lex_.source();
  if (builtin != bnSUBMIT || !first || lex_.readPos() >= src.size() || src[lex_.readPos()] != ':')
    return;
  if (tok() != tkIdent) failUtf8("プレフィクスエラー");
  link->text = lex_.text();
  next();
  if (tok() != tkColon2) failUtf8("プレフィクス記号エラー");
  next();
}

Node* Compiler::parseArgument(CallContext ctx) {
  const std::size_t saved = argumentStart_;
  argumentStart_ = lex_.tokenStart();
  Node* n = parseExpression(ctx);
  argumentStart_ = saved;
  return n;
}

void Compiler::genCall(const Node* call) {
  if (call->extra != 0)
    genBuiltinCall(call);
  else
    genUserCall(call);
}

// PUSH BP; SAVE CP,#0; arguments; PUSH #n; LDD BP,CP; CALL entry; REST CP; POP BP
// The SAVE moves CP before the arguments are pushed: inside a routine, the
// arguments address its frame through the shifted displacements (frameSlot).
void Compiler::genUserCall(const Node* call) {
  const std::int32_t depth = em_.stackDepth();
  const std::int32_t shift = callShift_;
  em_.unary(Op::PUSH, CodeOperand::reg(kRegBPP));
  em_.emit(Op::SAVE, modeByte(kModeReg, kRegCPP), modeByte(kModeImm, 0), 0, 0);
  if (blk_->kind != kProgramBlock) callShift_ = em_.stackDepth() - frameBase_;
  const std::int32_t n = pushArguments(call);
  callShift_ = shift;
  em_.unary(Op::PUSH, CodeOperand::imm(n));
  em_.regOp(Op::LDD, kRegBPP, CodeOperand::reg(kRegCPP));
  emitCallTo(call->value);
  em_.unary(Op::REST, CodeOperand::reg(kRegCPP));
  em_.unary(Op::POP, CodeOperand::reg(kRegBPP));
  em_.setStackDepth(depth);
}

void Compiler::emitCallTo(std::int32_t routine) {
  const TSymbols& s = *symbols_.entry(routine);
  const std::int32_t at = em_.jump(Op::CALL, s.value);
  // Entry 0 is never a routine's (the prologue is there): not known yet.
  if (s.value == 0) pendingCalls_[routine].push_back(at);
}

// Pushes every argument (a whole array as all its elements); returns the count.
std::int32_t Compiler::pushArguments(const Node* call) {
  std::int32_t n = 0;
  for (const Node* link = call->left; link; link = link->right) {
    const Node* a = link->left;
    if (a && a->kind == Node::kVariable && symbols_.entry(a->value)->type == stArray) {
      n += pushWholeArray(*symbols_.entry(a->value));
    } else if (isSimple(a)) {
      em_.unary(Op::PUSH, simpleOperand(a));
      ++n;
    } else {
      gen(a);
      em_.unary(Op::PUSH, CodeOperand::reg(kRegA));
      ++n;
    }
  }
  return n;
}

std::int32_t Compiler::pushWholeArray(const TSymbols& s) {
  if (s.cls == scConst) {
    for (std::int32_t i = 0; i < s.size; ++i) {
      const ArrayConstant c = symbols_.arrayConstant(s.value + i);
      em_.unary(Op::PUSH, c.type == stString ? CodeOperand::pool(c.value) : CodeOperand::imm(c.value));
    }
    return s.size;
  }
  if (s.cls == scParam)
    em_.regOp(Op::LEA, kRegIX, CodeOperand::rel(kRegBPP, s.value));
  else if (s.scope > 0)
    em_.regOp(Op::LEA, kRegIX, frameSlot(s.value));
  else
    em_.regOp(Op::LDD, kRegIX, CodeOperand::imm(s.value));
  for (std::int32_t i = 0; i < s.size; ++i) em_.unary(Op::PUSH, CodeOperand::rel(kRegIX, i));
  return s.size;
}

}  // namespace mirabo::script
