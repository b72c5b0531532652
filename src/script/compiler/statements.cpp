// Statements. Every loop lays out three jumps at L, L+1, L+2 and an exit
// path: BREAK jumps to L, NEXT to L+1, EXIT to L+2 (leave the loop frame,
// then exit outward).

#include "common/jtext.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/compiler/compiler.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {

// A BRK carrying the current token's source line; statement emits one per statement when debug_ is
// set, and repeatStatement one before UNTIL's condition.
void Compiler::lineMarker() { em_.unary(Op::BRK, CodeOperand::imm(lex_.tokenLine())); }

// EXIT outside any loop: leave the block.
void Compiler::blockExit() {
  // At program level EXIT stops the whole run; in a routine it returns, and a function first loads
  // its result slot, frame slot 0, into A so the caller receives it.
  if (blk_->kind == kProgramBlock) {
    em_.emit(Op::HALT);
    return;
  }
  if (blk_->kind == kFunctionBlock) em_.regOp(Op::LDD, kRegA, frameSlot(0));
  // REST on CPP undoes the routine frame before RET; a procedure comes straight here.
  em_.unary(Op::REST, CodeOperand::reg(kRegCPP));
  em_.emit(Op::RET);
}

// After a loop's REST FP: on to the enclosing loop's exit path, or out.
void Compiler::loopExits(std::int32_t loop) {
  // loop is the index of the enclosing loop's first jump, so loop + 2 is that loop's own exit
  // path, which restores its frame and goes on outward; chained this way, EXIT inside three nested
  // loops unwinds all three loop frames before blockExit.
  if (loop != 0)
    em_.jump(Op::JMP, loop + 2);
  else
    blockExit();
}

void Compiler::statement(std::int32_t loop) {
  DepthGuard guard(*this);
  StackGuard stack(em_);
  freeNodes();
  // No marker before END, which closes a block rather than starting a statement.
  if (debug_ && tok() != tkEndKw) lineMarker();
  switch (tok()) {
    case tkIdent: return identifierStatement();
    case tkCallName:
    case tkBuiltin: return callStatement();
    case tkArrayName: return arrayAssignment();
    case tkRBrace:
    case tkEndKw:
    // Closers and end of text are left in place for the enclosing construct to check.
    case tkEnd: return;
    case tkSemicolon: next(); return;
    case tkIf: return ifStatement(loop);
    case tkCase: return caseStatement(loop);
    case tkWhile: return whileStatement(loop);
    case tkRepeat: return repeatStatement(loop);
    case tkFor: return forStatement(loop);
    case tkForeach: return foreachStatement(loop);
    case tkHalt:
      em_.emit(Op::HALT);
      next();
      return;
    case tkExit:
    case tkReturn:
      // EXIT and RETURN leave the whole routine, not just the loop: inside a loop they go through
      // loop + 2 so every open loop frame is restored first.
      if (loop == 0)
        blockExit();
      else
        em_.jump(Op::JMP, loop + 2);
      next();
      return;
    case tkNext:
    case tkBreak:
      if (loop == 0) failUtf8("ループ外です");
      // BREAK targets the loop's first jump, patched to the loop end; NEXT targets the second,
      // patched to the step or the condition.
      em_.jump(Op::JMP, tok() == tkNext ? loop + 1 : loop);
      next();
      return;
    case tkBegin:
    case tkLBrace: return compound(loop);
    default: failUtf8("文法エラー");
  }
}

// compound = (BEGIN | "{") statement {";" statement} (END | "}")
void Compiler::compound(std::int32_t loop) {
  // BEGIN must end with END and { with }; stopping also at tkEnd lets a missing closer be reported
  // instead of reading past the text.
  const Tok closer = tok() == tkBegin ? tkEndKw : tkRBrace;
  do {
    // The first next skips the opener, later ones skip the separator; a statement that stops at
    // the closer leaves it for the loop test.
    next();
    statement(loop);
  } while (tok() != closer && tok() != tkEnd);
  if (tok() != closer) failUtf8("ブロック終端不一致");
  next();
}

// A call whose value is not used.
void Compiler::callStatement() { compileExpression(kStatement); }

// identifier-statement = name ":=" expression | name ";" | routine-call
void Compiler::identifierStatement() {
  const std::string name = lex_.text();
  const std::int32_t found = symbols_.findSymbol(name, blk_->scope);
  // A known routine name starts a call; any other name is a variable, created as a program-level
  // string variable when unknown.
  if (found >= 0 && symbols_.entry(found)->isRoutine()) {
    gen(parseRoutineCall(found, kStatement));
    return;
  }
  const std::int32_t v = found >= 0 ? found : symbols_.findOrAddVariable(name, blk_->scope);
  next();
  if (tok() == tkAssign) {
    const TSymbols& s = *symbols_.entry(v);
    // The result variable may only be assigned inside a function; constants and routines cannot be
    // targets.
    if (s.cls == scResult) {
      if (blk_->kind != kFunctionBlock) failUtf8("関数以外では使用不可");
    } else if (s.cls != scVar && s.cls != scParam) {
      failUtf8("変数以外には代入できません");
    }
    next();
    compileExpression(kExpression);
    const CodeOperand target = symbolOperand(v);
    // Stores A, the expression's value, into the variable's slot.
    em_.emit(Op::STD, modeByte(kModeReg, kRegA), target.mode, 0, target.arg);
  } else if (tok() == tkSemicolon) {
    // A bare variable name just loads its value into A.
    em_.regOp(Op::LDD, kRegA, symbolOperand(v));
  } else {
    fail(sj("不正な位置に変数 ") + name + sj(" があります"));
  }
}

// array-assignment = name "[" expression "]" (":=" expression | ";")
void Compiler::arrayAssignment() {
  const std::string name = lex_.text();
  const std::int32_t v = symbols_.findSymbol(name, blk_->scope);
  next();
  if (v < 0 || symbols_.entry(v)->type != stArray) fail(name + sj(" 未定義配列は使えません"));
  next();
  compileExpression(kExpression);
  if (tok() != tkRBracket) fail(sj("閉じ括弧 ]") + lex_.text());
  // A copy rather than a pointer, since entry returns an address inside a vector that addSymbol
  // can grow.
  const TSymbols s = *symbols_.entry(v);
  // Program-level arrays sit at fixed global slots, so one LEA gives IX = A + base; local arrays
  // take the frame slot's address and add the index. Example: a global array at slot 4 indexed by
  // 2 gives IX = 6.
  if (s.scope == 0) {
    em_.regOp(Op::LEA, kRegIX, CodeOperand::rel(kRegA, s.value));
  } else {
    em_.regOp(Op::LEA, kRegIX, frameSlot(s.value));
    em_.regOp(Op::ADD, kRegIX, CodeOperand::reg(kRegA));
  }
  // The element address is pushed so it outlives the right-hand expression, and is popped just
  // before the store.
  em_.unary(Op::PUSH, CodeOperand::reg(kRegIX));
  next();
  if (tok() == tkAssign) {
    // Unlike plain assignment, only scVar is accepted here, not a parameter.
    if (s.cls != scVar) failUtf8("変数以外には代入できません");
    next();
    compileExpression(kExpression);
    em_.unary(Op::POP, CodeOperand::reg(kRegIX));
    em_.regOp(Op::STD, kRegA, CodeOperand::rel(kRegIX, 0));
  } else if (tok() == tkSemicolon) {
    // An element alone is a no-op; only the address is dropped again.
    em_.unary(Op::POP, CodeOperand::reg(kRegIX));
  } else {
    fail(sj("不正な位置に変数 ") + name + sj(" があります"));
  }
}

// if = IF cond THEN statement {ELSIF cond THEN statement} [ELSE statement]
void Compiler::ifStatement(std::int32_t loop) {
  std::vector<std::int32_t> ends;
  for (;;) {
    next();
    compileExpression(kExpression);
    if (tok() != tkThen) failUtf8("不正な条件式");
    // TST with -1 sets the flags from A; the jump is taken when the condition is zero, skipping
    // the arm.
    em_.regOp(Op::TST, kRegA, CodeOperand::imm(-1));
    const std::int32_t skipArm = em_.jcc(kEQ);
    next();
    statement(loop);
    // Points the skip past the arm; when ELSE or ELSIF follows it is patched again past the JMP
    // emitted next, so a false condition lands on the next arm, not on that JMP.
    em_.patchHere(skipArm);
    if (tok() == tkElse) {
      ends.push_back(em_.jump(Op::JMP));
      em_.patchHere(skipArm);
      next();
      statement(loop);
      break;
    }
    if (tok() != tkElsif) break;
    ends.push_back(em_.jump(Op::JMP));
    em_.patchHere(skipArm);
  }
  // Every arm's closing JMP lands after the whole IF.
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) em_.patchHere(*it);
}

// case = CASE expression OF { labels ":" statement [";"] } [ELSE statements] END
void Compiler::caseStatement(std::int32_t loop) {
  next();
  compileExpression(kExpression);
  if (tok() != tkOf) failUtf8("OF が必要です");
  next();
  std::vector<std::int32_t> ends;
  std::vector<std::int32_t> pending;
  // Labels gather in pending until their colon; A holds the CASE value for every label test.
  for (bool done = false; !done;) {
    switch (tok()) {
      case tkComma: next(); break;
      case tkEndKw: done = true; break;
      // The ELSE arm takes statements up to END and needs no closing JMP, being the last part.
      case tkElse:
        do {
          next();
          statement(loop);
        } while (tok() == tkSemicolon);
        done = true;
        break;
      case tkColon: {
        // A colon with no label before it is an error.
        if (pending.empty()) failUtf8("定数ではありません");
        // Earlier matching labels jump straight into the arm. The last label's jump becomes a
        // jump-if-not-equal past the arm's closing JMP, so a match falls into the arm and a miss
        // goes on to the next labels. Example: '1, 3: S' gives CMP 1; JEQ arm; CMP 3; JNE next;
        // arm: S; JMP end; next:.
        for (std::size_t i = 0; i + 1 < pending.size(); ++i) em_.patchHere(pending[i]);
        next();
        statement(loop);
        skip(tkSemicolon);
        ends.push_back(em_.jump(Op::JMP));
        em_.patchHere(pending.back());
        em_.patchCond(pending.back(), kNE);
        pending.clear();
        break;
      }
      default: caseLabel(pending);
    }
  }
  if (tok() != tkEndKw) failUtf8("END が必要です");
  next();
  for (auto it = ends.rbegin(); it != ends.rend(); ++it) em_.patchHere(*it);
}

// label = number [".." number] | 'string'
void Compiler::caseLabel(std::vector<std::int32_t>& pending) {
  if (tok() == tkNumber) {
    const std::int32_t low = numberValue(lex_.text());
    next();
    if (tok() == tkRange) {
      next();
      if (tok() != tkNumber) failUtf8("数字が必要です");
      const std::int32_t high = numberValue(lex_.text());
      // A range test clamps a copy of A into [low, high] with MAX then MIN and compares: equal
      // only inside the range. Example 2..5: A = 7 gives B = 5, not equal; A = 3 gives B = 3,
      // equal.
      em_.regOp(Op::LDD, kRegB, CodeOperand::reg(kRegA));
      em_.regOp(Op::MAX, kRegB, CodeOperand::imm(low));
      em_.regOp(Op::MIN, kRegB, CodeOperand::imm(high));
      em_.regOp(Op::CMP, kRegA, CodeOperand::reg(kRegB));
      next();
    } else {
      em_.regOp(Op::CMP, kRegA, CodeOperand::imm(low));
    }
  } else if (tok() == tkSingleStr) {
    // The string label is compared through FSTR's RCMP sub-operation with the interned text; the
    // same kEQ jump follows as for numbers.
    em_.emit(Op::FSTR, sub(FstrSub::RCMP), 0, 0, em_.intern(lex_.text()));
    next();
  } else {
    failUtf8("定数ではありません");
  }
  // Left unpatched; caseStatement resolves it at the colon.
  pending.push_back(em_.jcc(kEQ));
}

// while = WHILE condition DO statement
void Compiler::whileStatement(std::int32_t loop) {
  // Opens a one-slot loop frame; slot 0 counts passes, cleared here and incremented after each run
  // of the body.
  em_.emit(Op::SAVE, modeByte(kModeReg, kRegFPP), modeByte(kModeImm, 0), 0, 1);
  em_.unary(Op::CLR, CodeOperand::rel(kRegFPP, 0));
  next();
  // The condition is evaluated again from top on every pass.
  const std::int32_t top = em_.count();
  compileExpression(kExpression);
  if (tok() != tkDo) failUtf8("DO が必要です");
  em_.regOp(Op::TST, kRegA, CodeOperand::imm(-1));
  // A true condition jumps over the three loop jumps into the body; a false one falls into the
  // first, which BREAK shares and which is patched to the loop end. The second is NEXT's, patched
  // to the counter increment; the REST and loopExits after them are EXIT's path.
  const std::int32_t q = em_.jcc(kNE);
  em_.jump(Op::JMP);
  em_.jump(Op::JMP);
  em_.unary(Op::REST, CodeOperand::reg(kRegFPP));
  loopExits(loop);
  em_.patchHere(q);
  next();
  // The body sees loop = q + 1, the first of the three jumps.
  statement(q + 1);
  em_.patchHere(q + 2);
  em_.unary(Op::INC, CodeOperand::rel(kRegFPP, 0));
  em_.jump(Op::JMP, top);
  em_.patchHere(q + 1);
  em_.unary(Op::REST, CodeOperand::reg(kRegFPP));
}

// The three loop jumps and the exit path; returns the index of the first.
static std::int32_t loopJumps(Emitter& em) {
  const std::int32_t p = em.jump(Op::JMP);
  em.jump(Op::JMP);
  em.jump(Op::JMP);
  em.unary(Op::REST, CodeOperand::reg(kRegFPP));
  return p;
}

// repeat = REPEAT statement {";" statement} UNTIL condition
void Compiler::repeatStatement(std::int32_t loop) {
  em_.emit(Op::SAVE, modeByte(kModeReg, kRegFPP), modeByte(kModeImm, 0), 0, 1);
  em_.unary(Op::CLR, CodeOperand::rel(kRegFPP, 0));
  // Entry falls into the first jump, patched straight to the body; the other two and the exit path
  // keep the BREAK, NEXT and EXIT layout of a while loop.
  const std::int32_t p = loopJumps(em_);
  loopExits(loop);
  em_.patchHere(p);
  const std::int32_t body = em_.count();
  next();
  for (;;) {
    const std::size_t before = lex_.tokenStart();
    statement(p + 1);
    skip(tkSemicolon);
    if (tok() == tkUntil || tok() == tkEndKw || tok() == tkEnd) break;
    // A token no statement takes (such as "}") would loop for ever.
    if (lex_.tokenStart() == before) break;
  }
  if (tok() != tkUntil) failUtf8("UNTIL <式> が必要です");
  if (debug_) lineMarker();
  // NEXT resumes at the UNTIL condition, after the debug marker.
  em_.patchHere(p + 2);
  next();
  compileExpression(kExpression);
  em_.unary(Op::INC, CodeOperand::rel(kRegFPP, 0));
  em_.regOp(Op::TST, kRegA, CodeOperand::imm(-1));
  // A false condition (zero) runs the body again; a true one falls through to the end, where BREAK
  // also lands.
  em_.jcc(kEQ, body);
  em_.patchHere(p + 1);
  em_.unary(Op::REST, CodeOperand::reg(kRegFPP));
}

// The variable after FOR or FOREACH (found or added).
std::int32_t Compiler::loopVariable() {
  next();
  if (tok() != tkIdent) failUtf8("変数が必要です");
  const std::int32_t v = symbols_.findOrAddVariable(lex_.text(), blk_->scope);
  next();
  return v;
}

// for = FOR variable ":=" start (TO | DOWNTO) limit DO statement
void Compiler::forStatement(std::int32_t loop) {
  const std::int32_t v = loopVariable();
  if (tok() != tkAssign) failUtf8(":= が必要です");
  next();
  compileExpression(kExpression);
  if (tok() != tkTo && tok() != tkDownto) failUtf8("TO または DOWNTO が必要です");
  const bool up = tok() == tkTo;
  const CodeOperand var = symbolOperand(v);
  // The start value is stored before the limit is compiled, since the limit is also computed into
  // A; the limit expression therefore already sees the variable's new value.
  em_.emit(Op::STD, modeByte(kModeReg, kRegA), var.mode, 0, var.arg);
  next();
  compileExpression(kExpression);
  if (tok() != tkDo) failUtf8("DO が必要です");
  // A two-slot loop frame: slot 1 keeps the limit, evaluated only once, and slot 0 counts passes.
  em_.emit(Op::SAVE, modeByte(kModeReg, kRegFPP), modeByte(kModeImm, 0), 0, 2);
  em_.regOp(Op::STD, kRegA, CodeOperand::rel(kRegFPP, 1));
  em_.unary(Op::CLR, CodeOperand::rel(kRegFPP, 0));
  const std::int32_t top = em_.count();
  em_.regOp(Op::LDD, kRegA, var);
  em_.regOp(Op::CMP, kRegA, CodeOperand::rel(kRegFPP, 1));
  // The loop ends once the variable passes the limit; this jump, at top + 2, is patched to the
  // final REST. Example: FOR i := 1 TO 3 runs the body for 1, 2 and 3 and leaves i = 4.
  em_.jcc(up ? kGT : kLT);
  const std::int32_t q = loopJumps(em_);
  loopExits(loop);
  em_.patchHere(q);
  next();
  statement(q + 1);
  em_.patchHere(q + 2);
  // NEXT lands here, stepping the variable by one in the loop's direction.
  em_.unary(up ? Op::INC : Op::DEC, var);
  em_.unary(Op::INC, CodeOperand::rel(kRegFPP, 0));
  em_.jump(Op::JMP, top);
  em_.patchHere(q + 1);
  em_.patchHere(top + 2);
  em_.unary(Op::REST, CodeOperand::reg(kRegFPP));
}

// foreach = FOREACH variable IN list-function "[" arguments "]" DO statement
void Compiler::foreachStatement(std::int32_t loop) {
  // LNK and slot 2 are saved, since the list function's result is kept in slot 2; teardown pops
  // them in reverse order.
  em_.unary(Op::PUSH, CodeOperand::reg(kRegLNK));
  em_.unary(Op::PUSH, CodeOperand::slot(2));
  em_.emit(Op::SAVE, modeByte(kModeReg, kRegFPP), modeByte(kModeImm, 0), 0, 1);
  em_.unary(Op::CLR, CodeOperand::rel(kRegFPP, 0));
  const std::int32_t v = loopVariable();
  if (tok() != tkIn) failUtf8("IN が必要です");
  next();
  const std::uint8_t function = tok() == tkBuiltin ? lex_.builtin() : 0;
  next();
  if (tok() != tkLBracket) failUtf8("[ が必要です");
  if (!isListFunction(function)) failUtf8("リスト関数が正しくありません");
  compileListFunction(function);
  if (tok() != tkRBracket) failUtf8("] が必要です");
  next();
  if (tok() != tkDo) failUtf8("DO が必要です");
  // s, the index of this store, is the operand through which the LIST EXPN and REMV instructions
  // refer to this loop's list.
  const std::int32_t s = em_.regOp(Op::STD, kRegA, CodeOperand::slot(2));
  // q is the loop test: when kFRP holds it jumps into the body, otherwise it falls into q + 1,
  // patched to the final teardown and shared with BREAK; q + 2 is NEXT's jump back to the test.
  const std::int32_t q = em_.jcc(kFRP);
  em_.jump(Op::JMP);
  em_.jump(Op::JMP, q);
  auto teardown = [&] {
    em_.unary(Op::REST, CodeOperand::reg(kRegFPP));
    em_.emit(Op::LIST, sub(ListSub::REMV), 0, 0, s);
    em_.unary(Op::POP, CodeOperand::slot(2));
    em_.unary(Op::POP, CodeOperand::reg(kRegLNK));
  };
  // The exit path's POPs are off the fall-through path, so the emitter's stack depth is put back
  // to the in-loop value afterwards.
  const std::int32_t inside = em_.stackDepth();
  teardown();
  loopExits(loop);
  em_.setStackDepth(inside);
  em_.patchHere(q);
  // EXPN's result in A is stored in the loop variable on each pass.
  em_.emit(Op::LIST, sub(ListSub::EXPN), 0, 0, s);
  const CodeOperand var = symbolOperand(v);
  em_.emit(Op::STD, modeByte(kModeReg, kRegA), var.mode, 0, var.arg);
  em_.unary(Op::INC, CodeOperand::rel(kRegFPP, 0));
  next();
  statement(q + 1);
  em_.jump(Op::JMP, q);
  em_.patchHere(q + 1);
  // The same teardown ends a finished or broken loop.
  teardown();
}

}  // namespace mirabo::script
