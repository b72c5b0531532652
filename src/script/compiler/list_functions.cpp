// The list functions of FOREACH: FOREACH v IN @NAME[arguments] DO ...
// Each reads its arguments from the tokens after "[" and ends in a LIST
// instruction that leaves the new iteration list in A.

#include "common/jtext.h"
#include "script/compiler/builtin_calls.h"

namespace mirabo::script {

namespace {
const CallFormRow& listRow(std::uint8_t number) { return *callForm(number); }
}  // namespace

ListFunctions::ListFunctions(Compiler& c, std::uint8_t number)
    : c_(c), em_(c.em_), row_(listRow(number)) {}

void ListFunctions::generate() {
  switch (row_.number) {
    case bnL_CLIP: return clipList();
    case bnL_WRAPSTR: return wrapList();
    case bnL_SPLIT: return splitList();
    case bnL_INDEXLINK:
    case bnL_IMGSRC:
    case bnL_READLINK: return linkList();
    default: return singleExpression();  // @TOPICS, @RECORDS, @LINES, @CSV
  }
}

void ListFunctions::expressionToA() {
  c_.next();
  c_.compileExpression(Compiler::kExpression);
}

CodeOperand ListFunctions::namedTarget(const std::string& name) {
  const std::int32_t v = c_.symbols_.findOrAddVariable(name, c_.blk_->scope);
  const TSymbols& s = *c_.symbols_.entry(v);
  const bool variable = s.cls == scVar || s.cls == scSysVar || s.cls == scParam ||
                        s.cls == scResult;
  if (!variable || s.type == stArray) c_.failUtf8("変数が必要です");
  return c_.symbolOperand(v);
}

// [ "," identifier ]: the list's element variable, "_" when absent.
CodeOperand ListFunctions::optionalTarget() {
  if (c_.tok() != tkComma) return CodeOperand::slot(0);
  c_.next();
  if (c_.tok() != tkIdent) c_.failUtf8("変数が必要です");
  const CodeOperand v = namedTarget(c_.lex_.text());
  c_.next();
  return v;
}

// @CLIP[template-or-text [, v]]: LIST ARAY, v
void ListFunctions::clipList() {
  c_.next();
  const std::int32_t s = c_.tok() == tkIdent ? c_.symbols_.findSymbol(c_.lex_.text(), c_.blk_->scope)
                                             : -1;
  const TSymbols* t = s >= 0 ? c_.symbols_.entry(s) : nullptr;
  if (t && t->cls == scConst && t->type == stDefinition) {
    em_.regOp(Op::LDD, kRegA, CodeOperand::pool(t->value));
    c_.next();
  } else {
    c_.compileExpression(Compiler::kExpression);
  }
  em_.sub(Op::LIST, row_.listSub, optionalTarget());
}

// @WRAPSTR[text, pattern [, v]]: A, B; LIST WRPS, v
void ListFunctions::wrapList() {
  expressionToA();
  em_.unary(Op::PUSH, CodeOperand::reg(kRegA));
  if (c_.tok() != tkComma) c_.failUtf8("引数が足りません");
  expressionToA();
  em_.regOp(Op::LDD, kRegB, CodeOperand::reg(kRegA));
  em_.unary(Op::POP, CodeOperand::reg(kRegA));
  em_.sub(Op::LIST, row_.listSub, optionalTarget());
}

// @SPLIT[text [, separator]]: A, B (the value of "_" by default); LIST SPLT
void ListFunctions::splitList() {
  expressionToA();
  em_.unary(Op::PUSH, CodeOperand::reg(kRegA));
  if (c_.tok() == tkComma) {
    expressionToA();
    em_.regOp(Op::LDD, kRegB, CodeOperand::reg(kRegA));
  } else {
    em_.regOp(Op::LDD, kRegB, CodeOperand::slot(0));
  }
  em_.unary(Op::POP, CodeOperand::reg(kRegA));
  em_.emit(Op::LIST, row_.listSub);
}

// @TOPICS[text], @RECORDS[text], @LINES[text], @CSV[text]
void ListFunctions::singleExpression() {
  expressionToA();
  em_.emit(Op::LIST, row_.listSub);
}

// @INDEXLINK[pattern [, v] [, base]], likewise @IMGSRC and @READLINK:
// A := the pattern (a variable or a string literal), B := the base
// address (the page address by default); LIST n, v
void ListFunctions::linkList() {
  c_.next();
  switch (c_.tok()) {
    case tkIdent:
      em_.regOp(Op::LDD, kRegA,
                c_.symbolOperand(c_.symbols_.findOrAddVariable(c_.lex_.text(), c_.blk_->scope)));
      break;
    case tkSingleStr: em_.regOp(Op::LDD, kRegA, CodeOperand::pool(em_.intern(c_.lex_.text()))); break;
    case tkDoubleStr:
      em_.regOp(Op::LDD, kRegA, CodeOperand::expanded(em_.intern(c_.lex_.text())));
      break;
    default: c_.failUtf8("パターン引数が必要です");
  }
  c_.next();
  CodeOperand v = CodeOperand::slot(0);
  if (c_.tok() == tkComma) {
    c_.next();
    if (c_.tok() == tkIdent) {
      v = namedTarget(c_.lex_.text());
      c_.next();
    } else if (c_.tok() != tkComma) {
      c_.failUtf8("変数が必要です");
    }
  }
  if (c_.tok() == tkRBracket) {
    em_.regOp(Op::LDD, kRegB, CodeOperand::reg(kRegURL));
  } else {
    em_.unary(Op::PUSH, CodeOperand::reg(kRegA));
    expressionToA();
    em_.regOp(Op::LDD, kRegB, CodeOperand::reg(kRegA));
    em_.unary(Op::POP, CodeOperand::reg(kRegA));
  }
  em_.sub(Op::LIST, row_.listSub, v);
}

}  // namespace mirabo::script
