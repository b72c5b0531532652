// Expressions: parsed into a small tree of nodes, then walked to emit code
// that leaves the value in register A. Each parse function has its grammar
// rule above it; operators of one level associate to the left.

#include "common/jtext.h"
#include "script/compiler/compiler.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {

namespace {

// Parses one expression by recursive descent into nodes kept in the compiler's node store, then
// walks the tree to emit instructions. compileExpression runs parse, gen and freeNodes in that
// order, so node pointers stay valid only while a single expression is compiled. Each operator
// node stores its token and the opcode from opcodeOf; every relational token becomes CMP, and
// genBinary follows it with LDZ on the condition from conditionOf. During generation the running
// value lives in A: a right operand that is not simple is computed with the left one saved by PUSH
// and restored by POP, and it reaches the operation through B. Operands are placed through
// symbolOperand and frameSlot, and frameSlot corrects frame displacements by callShift_ while a
// call's arguments are being pushed.
bool isRelational(Tok t) { return t >= tkEq && t <= tkLe; }

Cond conditionOf(Tok t) {
  switch (t) {
    case tkEq: return kEQ;
    case tkNe: return kNE;
    case tkGt: return kGT;
    case tkGe: return kGE;
    case tkLt: return kLT;
    default: return kLE;
  }
}

Op opcodeOf(Tok t) {
  switch (t) {
    case tkAnd: return Op::AND;
    case tkOr: return Op::OR;
    case tkXor: return Op::XOR;
    case tkPlus: return Op::ADD;
    case tkMinus: return Op::SUB;
    case tkShl: return Op::SHL;
    case tkShr: return Op::SHR;
    case tkStar: return Op::MUL;
    case tkSlash: return Op::DIV;
    case tkMod: return Op::MOD;
    default: return Op::CMP;
  }
}

bool isUnary(const Node* n) {
  return n->kind == Node::kOperator && n->right == nullptr &&
         (n->value == static_cast<int>(Op::NEG) || n->value == static_cast<int>(Op::NOT));
}

}  // namespace

// Other nodes keep the returned pointer in their left and right, so nodes_ must keep its elements
// in place until freeNodes runs.
Node* Compiler::newNode(std::uint8_t kind, std::uint8_t token, std::int32_t value) {
  Node& n = nodes_.emplace_back();
  n.kind = kind;
  n.token = token;
  n.value = value;
  return &n;
}

// The token stays on the node next to the opcode, because every relational operator shares CMP and
// genBinary reads the token back to choose the LDZ condition.
Node* Compiler::binary(Tok op, Node* left, Node* right) {
  Node* n = newNode(Node::kOperator, op, static_cast<std::int32_t>(opcodeOf(op)));
  n->left = left;
  n->right = right;
  return n;
}

void Compiler::compileExpression(CallContext ctx) {
  const Node* n = parseExpression(ctx);
  gen(n);
  freeNodes();
}

// expression = relation { (AND | OR | XOR) relation }
Node* Compiler::parseExpression(CallContext ctx) {
  // Left association example: "a AND b OR c" is built as ((a AND b) OR c), and the loop stops at
  // the first token that is none of the three.
  Node* n = parseRelation(ctx);
  while (tok() == tkAnd || tok() == tkOr || tok() == tkXor) {
    const Tok op = tok();
    next();
    n = binary(op, n, parseRelation(ctx));
  }
  return n;
}

// relation = sum { relop sum | IN list }
// relop    = "=" | "<>" | "!=" | "<" | ">" | "<=" | ">="
Node* Compiler::parseRelation(CallContext ctx) {
  Node* n = parseSum(ctx);
  for (;;) {
    if (isRelational(tok())) {
      const Tok op = tok();
      next();
      n = binary(op, n, parseSum(ctx));
    } else if (tok() == tkIn) {
      next();
      Node* in = newNode(Node::kOperator, tkIn, 0);
      in->left = n;
      in->right = parseInList();
      n = in;
    } else {
      return n;
    }
  }
}

// sum = term { ("+" | "-" | SHL | SHR) term }
Node* Compiler::parseSum(CallContext ctx) {
  Node* n = parseTerm(ctx);
  while (tok() == tkPlus || tok() == tkMinus || tok() == tkShl || tok() == tkShr) {
    const Tok op = tok();
    next();
    n = binary(op, n, parseTerm(ctx));
  }
  return n;
}

// term = factor { ("*" | "/" | DIV | MOD) factor }
Node* Compiler::parseTerm(CallContext ctx) {
  Node* n = parseFactor(ctx);
  while (tok() == tkStar || tok() == tkSlash || tok() == tkMod) {
    const Tok op = tok();
    next();
    n = binary(op, n, parseFactor(ctx));
  }
  return n;
}

// factor = identifier | number | string | $ref | array "[" expr "]" | call
//        | "(" expression ")" | "-" factor | NOT factor
Node* Compiler::parseFactor(CallContext ctx) {
  DepthGuard guard(*this);
  Node* n = nullptr;
  switch (tok()) {
    // Identifiers, parameter references, array elements and calls consume their own tokens and
    // return at once; literals and parenthesised expressions break out to the shared next() below,
    // which steps past the literal or the ")".
    case tkIdent: return parseIdentifier();
    case tkNumber: n = newNode(Node::kLiteral, tkNumber, numberValue(lex_.text())); break;
    case tkSingleStr:
    // A string node holds its pool index, and its token keeps the quote kind so that simpleOperand
    // can tell a pool operand from an expanded one.
    case tkDoubleStr: n = newNode(Node::kLiteral, tok(), em_.intern(lex_.text())); break;
    case tkParamRef: return parseParamRef();
    case tkArrayName: return parseArrayElement(ctx);
    case tkCallName:
    case tkBuiltin: return parseCall(ctx);
    case tkLParen:
      next();
      n = parseExpression(ctx);
      if (tok() != tkRParen) fail(sj("閉じ括弧 )") + lex_.text());
      break;
    case tkMinus:
    case tkNot: {
      const Op op = tok() == tkMinus ? Op::NEG : Op::NOT;
      next();
      // Both unary forms get the token tkMinus and differ only in the opcode value, which is the
      // field isUnary checks.
      n = newNode(Node::kOperator, tkMinus, static_cast<std::int32_t>(op));
      n->left = parseFactor(ctx);
      return n;
    }
    // No token is consumed here, and gen compiles the resulting null node as CLR A, so a missing
    // operand yields 0.
    default: return nullptr;
  }
  next();
  return n;
}

Node* Compiler::parseIdentifier() {
  const std::string name = lex_.text();
  const std::size_t start = lex_.tokenStart();
  const std::int32_t v = symbols_.findOrAddVariable(name, blk_->scope);
  const TSymbols& s = *symbols_.entry(v);
  if (s.cls == scResult && blk_->kind != kFunctionBlock) failUtf8("関数以外では使用不可");
  if (s.isRoutine()) fail(name + sj(" の呼出しエラー"));
  // The parser advances before the array test because that test needs the token that follows the
  // name.
  next();
  // A whole array stands for all its elements, and only as an argument.
  if (s.type == stArray &&
      !(start == argumentStart_ && (tok() == tkComma || tok() == tkRParen)))
    failUtf8("引数以外は使用不可");
  Node* n = newNode(Node::kVariable, tkIdent, v);
  n->text = name;
  return n;
}

// $n is argument n, $# the argument count, $% the loop counter.
Node* Compiler::parseParamRef() {
  Node* n = newNode(Node::kParamRef, tkParamRef, 0);
  n->text = lex_.text();
  // Only $# and $% keep value 0; for example, $2 gets value 2, which simpleOperand turns into
  // BPP-relative slot 2.
  if (n->text != "#" && n->text != "%") n->value = numberValue(n->text);
  next();
  return n;
}

// array-element = name "[" expression "]"
Node* Compiler::parseArrayElement(CallContext ctx) {
  const std::string name = lex_.text();
  // This lookup never creates a symbol, so an undeclared array name fails at the check below.
  const std::int32_t v = symbols_.findSymbol(name, blk_->scope);
  next();
  if (v < 0 || symbols_.entry(v)->type != stArray) fail(name + sj(" 未定義配列は使えません"));
  // The lexer produces tkArrayName only when "[" follows the name, so this step passes over the
  // bracket without checking it.
  next();
  const std::size_t savedStart = argumentStart_;
  // The index is not an argument position, so a whole array inside the brackets must not pass the
  // argument test in parseIdentifier; the outer value is restored afterwards.
  argumentStart_ = kNoArgument;
  Node* n = newNode(Node::kArray, tkArrayName, v);
  n->text = name;
  n->left = parseExpression(ctx);
  argumentStart_ = savedStart;
  if (tok() != tkRBracket) fail(sj("閉じ括弧 ]") + lex_.text());
  next();
  return n;
}

// list = "[" element { [","] element } "]", element = number [".." number] | 'string'
Node* Compiler::parseInList() {
  // Example: [1, 3..5, 'x'] builds three links, and the range element becomes token '#' with value
  // 3 and extra 5. Commas are optional, and any other token ends the list, which then has to be
  // "]". For [] the function returns nullptr, and genIn then always yields 0.
  if (tok() != tkLBracket) failUtf8("[ が必要です");
  next();
  Node* head = nullptr;
  Node* tail = nullptr;
  for (;;) {
    Node* element = nullptr;
    if (tok() == tkNumber) {
      element = newNode(Node::kLiteral, tkNumber, numberValue(lex_.text()));
      next();
      if (tok() == tkRange) {
        next();
        if (tok() != tkNumber) failUtf8("数字が必要です");
        element->token = '#';
        element->extra = numberValue(lex_.text());
        next();
      }
    } else if (tok() == tkSingleStr) {
      element = newNode(Node::kLiteral, tkSingleStr, em_.intern(lex_.text()));
      next();
    } else if (tok() == tkComma) {
      next();
      continue;
    } else {
      break;
    }
    Node* link = newNode(Node::kLink, 'K', 11);
    link->left = element;
    (tail ? tail->right : head) = link;
    tail = link;
  }
  if (tok() != tkRBracket) failUtf8("] が必要です");
  next();
  return head;
}

// ---- code generation ----

bool Compiler::isSimple(const Node* n) const {
  // A simple operand fits directly into one instruction as the right operand. An array variable is
  // excluded because it names the whole array.
  if (!n) return false;
  if (n->kind == Node::kLiteral || n->kind == Node::kParamRef) return true;
  return n->kind == Node::kVariable && symbols_.entry(n->value)->type != stArray;
}

CodeOperand Compiler::simpleOperand(const Node* n) const {
  switch (n->kind) {
    case Node::kLiteral:
      if (n->token == tkSingleStr) return CodeOperand::pool(n->value);
      if (n->token == tkDoubleStr) return CodeOperand::expanded(n->value);
      return CodeOperand::imm(n->value);
    case Node::kParamRef:
      // $# is frame slot -3, $% is FPP+0, and $n is BPP+n.
      if (n->text == "#") return frameSlot(-3);
      if (n->text == "%") return CodeOperand::rel(kRegFPP, 0);
      return CodeOperand::rel(kRegBPP, n->value);
    default: return symbolOperand(n->value);
  }
}

// Constants become immediates (integer or boolean), pool entries (string) or slots. Parameters are
// BPP-relative; results and variables of an inner scope are frame slots; all other variables are
// slots.
CodeOperand Compiler::symbolOperand(std::int32_t index) const {
  const TSymbols& s = *symbols_.entry(index);
  if (s.cls == scConst) {
    if (s.type == stInteger || s.type == stBoolean) return CodeOperand::imm(s.value);
    if (s.type == stString) return CodeOperand::pool(s.value);
    return CodeOperand::slot(s.value);
  }
  if (s.cls == scParam) return CodeOperand::rel(kRegBPP, s.value);
  if (s.cls == scResult || s.scope > 0) return frameSlot(s.value);
  return CodeOperand::slot(s.value);
}

// A slot of the routine's frame. While a call's arguments are pushed, the
// call has already moved the frame register past the slots pushed since
// the routine opened its frame; the displacement takes them off again.
CodeOperand Compiler::frameSlot(std::int32_t disp) const {
  // Example: with callShift_ 2, displacement -3 becomes CPP-5.
  return CodeOperand::rel(kRegCPP, disp - callShift_);
}

void Compiler::gen(const Node* n) {
  if (!n) {
    em_.unary(Op::CLR, CodeOperand::reg(kRegA));
    return;
  }
  switch (n->kind) {
    case Node::kOperator:
      if (isUnary(n)) {
        gen(n->left);
        em_.unary(static_cast<Op>(n->value), CodeOperand::reg(kRegA));
      } else {
        genOperatorChain(n);
      }
      return;
    case Node::kArray: return genArrayElement(n);
    case Node::kCall: return genCall(n);
    // Literals, parameter references and plain variables are loaded into A with one LDD.
    default: em_.regOp(Op::LDD, kRegA, simpleOperand(n)); return;
  }
}

// Left operands nest to the left; walk that spine without recursion so long
// chains (a + b + c + ...) cost no stack.
void Compiler::genOperatorChain(const Node* n) {
  // Example a-b-c: the spine holds the outer (..)-c node and then a-b, and the walk ends at a.
  // After gen(a), the reverse loop applies -b before -c, which keeps left association. A unary or
  // non-operator node ends the spine and gen handles it recursively.
  std::vector<const Node*> spine;
  while (n && n->kind == Node::kOperator && !isUnary(n)) {
    spine.push_back(n);
    n = n->left;
  }
  gen(n);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    if ((*it)->token == tkIn)
      genIn(*it);
    else
      genBinary(*it);
  }
}

// Left operand in A: A := A op right.
void Compiler::genBinary(const Node* n) {
  const auto op = static_cast<Op>(n->value);
  const Node* right = n->right;
  if (op == Op::SHL || op == Op::SHR) {
    // The shift count comes from the A-byte operand (bit 7 set); the value
    // shifted is the B operand's slot, or register A when it has none.
    if (right && right->kind == Node::kLiteral && right->token == tkNumber) {
      em_.emit(op, 0x80 | modeByte(kModeImm, kRegA), modeByte(kModeReg, kRegA), 0, right->value);
      return;
    }
    // For a computed count, the value to shift is pushed, the count is evaluated into A, the shift
    // acts on the stacked value at SPP-1, and POP brings the result back into A.
    em_.unary(Op::PUSH, CodeOperand::reg(kRegA));
    gen(right);
    em_.emit(op, 0x80 | modeByte(kModeReg, kRegA), modeByte(kModeRegDisp, kRegSPP), 0, -1);
    em_.unary(Op::POP, CodeOperand::reg(kRegA));
    return;
  }
  // A simple right operand needs one instruction. Otherwise the left value is pushed, the right is
  // computed in A and moved to B, the left is popped, and A op B is applied.
  if (isSimple(right)) {
    em_.regOp(op, kRegA, simpleOperand(right));
  } else {
    em_.unary(Op::PUSH, CodeOperand::reg(kRegA));
    gen(right);
    em_.regOp(Op::LDD, kRegB, CodeOperand::reg(kRegA));
    em_.unary(Op::POP, CodeOperand::reg(kRegA));
    em_.regOp(op, kRegA, CodeOperand::reg(kRegB));
  }
  // Example: for a < b, CMP A with b is followed by LDZ with kLT into A.
  if (op == Op::CMP)
    em_.emit(Op::LDZ, conditionOf(static_cast<Tok>(n->token)), modeByte(kModeReg, kRegA));
}

// A := 1 when A matches an element of the list, else 0.
void Compiler::genIn(const Node* n) {
  // Each element is tested against A and sends a JEQ to a common hit point. For a range, B becomes
  // A clamped into [lo, hi] by MAX and MIN and equals A only inside it: with 3..5, A=7 gives B=5
  // (no hit) while A=4 gives B=4 (hit).
  std::vector<std::int32_t> hits;
  for (const Node* link = n->right; link; link = link->right) {
    const Node* e = link->left;
    if (e->token == tkSingleStr) {
      em_.emit(Op::FSTR, sub(FstrSub::RCMP), 0, 0, e->value);
    } else if (e->token == '#') {
      em_.regOp(Op::LDD, kRegB, CodeOperand::reg(kRegA));
      em_.regOp(Op::MAX, kRegB, CodeOperand::imm(e->value));
      em_.regOp(Op::MIN, kRegB, CodeOperand::imm(e->extra));
      em_.regOp(Op::CMP, kRegA, CodeOperand::reg(kRegB));
    } else {
      em_.regOp(Op::CMP, kRegA, CodeOperand::imm(e->value));
    }
    hits.push_back(em_.jcc(kEQ));
  }
  em_.unary(Op::CLR, CodeOperand::reg(kRegA));
  // The target is computed before the jump is emitted: the jump takes index count(), the LDD of 1
  // takes count()+1, so count()+2 lies just past it and a miss leaves A at 0.
  em_.jump(Op::JMP, em_.count() + 2);
  for (const std::int32_t j : hits) em_.patchHere(j);
  em_.regOp(Op::LDD, kRegA, CodeOperand::imm(1));
}

// The index is evaluated into A first. Each storage class then adds its own base: LDC at A+value
// for constants, BPP added for parameters, a frame address in IX for inner-scope arrays, and
// A+value for the rest.
void Compiler::genArrayElement(const Node* n) {
  gen(n->left);
  const TSymbols& s = *symbols_.entry(n->value);
  if (s.cls == scConst) {
    em_.regOp(Op::LDC, kRegA, CodeOperand::rel(kRegA, s.value));
  } else if (s.cls == scParam) {
    em_.regOp(Op::ADD, kRegA, CodeOperand::reg(kRegBPP));
    em_.regOp(Op::LDD, kRegA, CodeOperand::rel(kRegA, s.value));
  } else if (s.scope > 0) {
    em_.regOp(Op::LEA, kRegIX, frameSlot(s.value));
    em_.regOp(Op::ADD, kRegIX, CodeOperand::reg(kRegA));
    em_.regOp(Op::LDD, kRegA, CodeOperand::rel(kRegIX, 0));
  } else {
    em_.regOp(Op::LDD, kRegA, CodeOperand::rel(kRegA, s.value));
  }
}

}  // namespace mirabo::script
