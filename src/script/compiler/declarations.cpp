// Declarations and program structure: definition blocks, INCLUDE, blocks,
// CONST, VAR and routine declarations.

#include <fstream>
#include <sstream>

#include "common/encoding.h"
#include "common/jtext.h"
#include "common/sjis.h"
#include "common/text_lines.h"
#include "script/compiler/compile_error.h"
#include "script/compiler/compiler.h"

namespace mirabo::script {

// definition-block = identifier "[]:-" template-text CR LF "-::"
void Compiler::definitionBlocks() {
  // defineTemplate leaves the following token current, so the loop stops at the first token that
  // is not an array name.
  while (tok() == tkArrayName) {
    const std::string name = lex_.text();
    defineTemplate(name);
  }
}

void Compiler::defineTemplate(const std::string& name) {
  // The marker must start at the read position; its 4 bytes are skipped below.
  if (!lex_.startsWith("[]:-")) failUtf8("定義ミスです");
  const std::string_view src = lex_.source();
  std::size_t start = lex_.readPos() + 4;
  // The template runs up to the CR LF before "-::"; when there is no terminator it runs to the end
  // of the source.
  const std::size_t marker = src.find("\r\n-::", start);
  const std::size_t end = marker == std::string_view::npos ? src.size() : marker;
  while (start < end && (src[start] == '\r' || src[start] == '\n')) ++start;
  TListNode& t = templates_.define(name, src.substr(start, end - start));
  // The constant's value is the pool index of its own name.
  const std::int32_t nameIndex = em_.intern(name);
  symbols_.addSymbol(name, scConst, stDefinition, 1, nameIndex, 0, 0, -1);
  // Reading resumes 6 bytes past the marker: the 5-byte terminator plus one more byte. With no
  // terminator, reading resumes at the end of the source.
  lex_.setReadPos(marker == std::string_view::npos ? src.size() : marker + 6);
  next();
  // Each named capture field gets a program-level string variable, and the field stores that
  // variable's value as its slot; all other fields keep -1.
  for (auto& field : t.steps) {
    field.slot = -1;
    if (field.kind == TVariable::kCapture && !field.name.empty()) {
      const std::int32_t v = symbols_.addSymbol(field.name, scVar, stString, 1, 0, 0, 0, -1);
      field.slot = symbols_.entry(v)->value;
    }
  }
}

// From here on lines are counted from 0, as the editor numbers them.
void Compiler::recountLines() {
  const std::string_view src = lex_.source();
  const std::size_t end = lex_.readPos();
  std::int32_t lines = 0;
  for (std::size_t i = 0; i < end && i < src.size();) {
    if (src[i] == '\r') ++lines;
    // A Shift-JIS lead byte consumes its trail byte too, so a trail byte equal to CR is never
    // counted as a line break.
    i += isLeadByte(src[i]) ? 2 : 1;
  }
  // Both counters are set, so an error on the very next token already reports the recounted line.
  lex_.setLine(lines);
  lex_.setTokenLine(lines);
}

namespace {

// The file's lines, each ended by CR LF; false when it cannot be read.
bool readIncludeText(const std::string& sjisPath, std::string& out) {
  // The CP932 path is converted to UTF-8 for opening; binary mode keeps the bytes unchanged.
  std::ifstream in(sjisPathToUtf8(sjisPath), std::ios::binary);
  if (!in) return false;
  std::ostringstream raw;
  raw << in.rdbuf();
  out.clear();
  // Each line returned by splitLines gets CR LF appended, matching the main text's line ends.
  for (const auto& line : splitLines(raw.str())) out.append(line).append("\r\n");
  return true;
}

}  // namespace

// INCLUDE 'file': the file's declarations become program-level names.
void Compiler::includeFile() {
  // The quoted name is joined to libraryFolder as is, with no separator added.
  const std::string fullName = libraryFolder + lex_.text();
  std::string text;
  if (!readIncludeText(fullName, text)) fail(fullName + sj(" が見つかりません！"));
  const Lexer::State saved = lex_.save();
  lex_.setFrozen(true);
  lex_.restore({text, 0, 0, 1});
  try {
    next();
    // The included declarations are compiled as a program-level block: scope 0, level 0, no link.
    compileBlock(kProgramBlock, -1, 0, 0);
  } catch (const CompileError& e) {
    // fail has already discarded everything. The error is raised again with the INCLUDE token's
    // position in the main text, keeping the message, line and detail from the included file.
    const auto offset = static_cast<std::int32_t>(saved.tokenStart);
    const auto length = static_cast<std::int32_t>(saved.pos - saved.tokenStart);
    lex_.restore(saved);
    lex_.setFrozen(false);
    throw CompileError(e.what(), offset, length, e.line, e.detail);
  }
  // The main lexer state is restored on success too, so parsing continues after the file name.
  lex_.restore(saved);
  lex_.setFrozen(false);
}

// block = [CONST {const-decl}] [VAR {var-decl}] {routine} statement [END]
void Compiler::compileBlock(BlockKind kind, std::int32_t link, std::int32_t scope,
                            std::int32_t level) {
  // The block lives on this stack frame, and blk_ points to it only until the end of this call.
  Block b{kind, scope, link, level};
  Block* const outer = blk_;
  blk_ = &b;
  // A routine's code lies apart from whatever encloses it.
  const std::int32_t outerDepth = em_.stackDepth();
  const std::int32_t outerBase = frameBase_;
  const std::int32_t outerShift = callShift_;
  // A routine body is never inside an argument list of its caller.
  callShift_ = 0;
  if (tok() == tkConst) {
    next();
    constSection();
  }
  if (tok() == tkVar) {
    next();
    varSection();
  }
  while (tok() == tkProcedure || tok() == tkFunction) routineDeclaration();
  // Entry comes after the constants, variables and nested routines, so the code of nested routines
  // lies before this body.
  b.entry = em_.count();
  const bool routine = kind != kProgramBlock;
  if (routine) {
    // Also patches any CALL to this routine that was emitted while its nested routines were being
    // compiled.
    setRoutineEntry(link, b.entry);
    if (debug_ && tok() != tkEndKw) lineMarker();
    // stackEffect counts SAVE as 1 plus b.slots. For example, from depth 0 with 3 slots the depth
    // becomes 4 and frameBase_ becomes 1, which makes slot 0, the result, the first slot above the
    // saved register.
    em_.emit(Op::SAVE, modeByte(kModeReg, kRegCPP), modeByte(kModeImm, 0), 0, b.slots);
    frameBase_ = em_.stackDepth() - b.slots;
  } else {
    symbols_.setCodeMark(b.entry, SymbolTable::kMainEntry);
  }
  statement(0);
  if (routine) {
    // A function returns its result slot in register A.
    if (kind == kFunctionBlock) em_.regOp(Op::LDD, kRegA, frameSlot(0));
    if (debug_) lineMarker();
    em_.unary(Op::REST, CodeOperand::reg(kRegCPP));
    em_.emit(Op::RET);
  }
  if (tok() == tkEndKw) next();
  blk_ = outer;
  // Restores the enclosing block's counters even when this routine's code moved them.
  em_.setStackDepth(outerDepth);
  frameBase_ = outerBase;
  callShift_ = outerShift;
}

std::int32_t Compiler::addInBlock(const std::string& name, SymClass cls, SymType type,
                                  std::int32_t size, std::int32_t value) {
  // New names take the level, scope and link of the block being compiled.
  return symbols_.addSymbol(name, cls, type, size, value, blk_->level, blk_->scope, blk_->link);
}

// const-decl = name ( "=" literal | "[" number "]" "=" "(" {literal [","]} ")" ) [";"]
void Compiler::constSection() {
  while (tok() == tkIdent || tok() == tkArrayName) {
    const std::string name = lex_.text();
    // Only the current block's scope is checked for duplicates.
    if (symbols_.findSymbol(name, blk_->scope) >= 0) fail(name + sj(" は既に使われています！"));
    next();
    if (tok() == tkEq) {
      next();
      if (tok() == tkNumber) {
        // An integer constant holds its value directly; a string constant holds its pool index.
        addInBlock(name, scConst, stInteger, 1, numberValue(lex_.text()));
      } else if (tok() == tkSingleStr || tok() == tkDoubleStr) {
        addInBlock(name, scConst, stString, 1, em_.intern(lex_.text()));
      } else {
        fail(lex_.text() + sj(" 文字列か数値にしてね！"));
      }
      next();
    } else if (tok() == tkLBracket) {
      constArray(name);
    } else {
      // Any other token fails, with the token text alone as the detail.
      fail(lex_.text());
    }
    skip(tkSemicolon);
  }
}

void Compiler::constArray(const std::string& name) {
  next();
  if (tok() != tkNumber) fail(lex_.text() + sj(" 数値が必要！"));
  const std::int32_t n = numberValue(lex_.text());
  if (n > kMaxArraySize) failUtf8("配列が大きすぎます");
  next();
  if (tok() != tkRBracket) fail(lex_.text() + sj(" ] が無い！"));
  next();
  if (tok() != tkEq) fail(lex_.text() + sj(" = が無い！"));
  next();
  if (tok() != tkLParen) fail(lex_.text() + sj(" ( が無い！"));
  next();
  // Reserves n constant cells; the symbol's value is the index of the first cell.
  const std::int32_t first = symbols_.reserveArrayConstants(n);
  addInBlock(name, scConst, stArray, n, first);
  std::int32_t count = 0;
  while (tok() == tkNumber || tok() == tkSingleStr || tok() == tkDoubleStr) {
    // Literals past n are not stored; the count check then fails. For example, with [2], a third
    // literal fails, and the message shows the token that follows it.
    if (count < n) {
      if (tok() == tkNumber)
        symbols_.setArrayConstant(first + count, stInteger, numberValue(lex_.text()));
      else
        symbols_.setArrayConstant(first + count, stString, em_.intern(lex_.text()));
    }
    next();
    if (++count > n) fail(lex_.text() + sj(" 数が合わない！"));
    skip(tkComma);
  }
  if (tok() != tkRParen) fail(lex_.text() + sj(" ) が無い！"));
  next();
}

// var-decl = name ["[" number "]"] ["," | ";"]
void Compiler::varSection() {
  while (tok() == tkIdent || tok() == tkArrayName) {
    const std::string name = lex_.text();
    if (symbols_.findSymbol(name, blk_->scope) >= 0) fail(name + sj(" の二重定義です！"));
    next();
    if (tok() == tkLBracket) {
      next();
      if (tok() != tkNumber) fail(lex_.text() + sj(" 数値が必要！"));
      const std::int32_t n = numberValue(lex_.text());
      if (n > kMaxArraySize) failUtf8("配列が大きすぎます");
      next();
      if (tok() != tkRBracket) fail(lex_.text() + sj(" ] が無い！"));
      // An array takes n consecutive frame slots. For example, with slots at 1, a[3] uses slots 1
      // to 3 and the next variable gets slot 4.
      addInBlock(name, scVar, stArray, n, blk_->slots);
      blk_->slots += n;
      next();
    } else {
      // A scalar variable is a single string-typed slot.
      addInBlock(name, scVar, stString, 1, blk_->slots);
      blk_->slots += 1;
    }
    // The separator is optional, so names may follow each other directly.
    if (tok() == tkComma || tok() == tkSemicolon) next();
  }
}

// routine = (PROCEDURE | FUNCTION) name ["(" [param {"," param}] ["..."] ")"]
//           [":" (INTEGER | STRING | BOOLEAN)] [";"] block [";"]
void Compiler::routineDeclaration() {
  // Routine nesting counts toward kMaxDepth together with expressions and statements.
  DepthGuard guard(*this);
  const bool function = tok() == tkFunction;
  next();
  if (tok() != tkIdent && tok() != tkCallName) fail(lex_.text() + sj(" 名前は定義できません！"));
  const std::string name = lex_.text();
  if (symbols_.findSymbol(name, blk_->scope) >= 0) fail(name + sj(" は既に使われています！"));
  // Size and value are placeholders; setRoutineEntry and the lines after compileBlock fill them
  // in.
  const std::int32_t r = addInBlock(name, function ? scFunc : scProc,
                                    function ? stInteger : stNone, 0, 0);
  // Only a tkCallName name has parameters. parameterList leaves ")" current, and the next() below
  // steps past either the ")" or the plain name.
  if (tok() == tkCallName) parameterList(r, blk_->level);
  next();
  std::uint8_t resultType = function ? stInteger : stNone;
  if (function && tok() == tkColon) {
    next();
    switch (tok()) {
      case tkInteger: resultType = stInteger; break;
      case tkString: resultType = stString; break;
      case tkBoolean: resultType = stBoolean; break;
      default: failUtf8("整数か文字列だけ！");
    }
    next();
  }
  skip(tkSemicolon);
  // The body is compiled one level deeper, with this routine as both its scope and its link.
  compileBlock(function ? kFunctionBlock : kProcedureBlock, r, r, blk_->level + 1);
  TSymbols* s = symbols_.entry(r);
  s->type = resultType;
  // value holds the entry set by setRoutineEntry, so size is the length of the body's code,
  // including its SAVE, REST and RET.
  s->size = em_.count() - s->value;
  skip(tkSemicolon);
}

// The parameters of routine r; ends with ")" as the current token.
void Compiler::parameterList(std::int32_t r, std::int32_t level) {
  // Steps past the name and the opening parenthesis.
  next();
  next();
  std::int32_t position = 0;
  while (tok() != tkRParen) {
    skip(tkComma);
    // A range token followed by a period must end the list at ")".
    if (tok() == tkRange) {
      next();
      if (tok() != tkPeriod) failUtf8("省略形の記述ミス！");
      next();
      if (tok() != tkRParen) failUtf8("省略形の記述ミス！");
      break;
    }
    if (tok() != tkIdent) failUtf8("変数を記述して下さい");
    // Names found in scope 0 cannot be used as parameters.
    if (symbols_.findSymbol(lex_.text(), 0) >= 0) failUtf8("システム変数は指定できまへん");
    // Parameters are numbered from 0 in order, one level below the routine, with the routine as
    // scope and link.
    symbols_.addSymbol(lex_.text(), scParam, stString, 1, position++, level + 1, r, r);
    next();
  }
}

// The routine's entry is known once its nested routines are compiled;
// calls emitted before that (recursion from nested routines) are patched.
void Compiler::setRoutineEntry(std::int32_t routine, std::int32_t entry) {
  if (TSymbols* s = symbols_.entry(routine)) s->value = entry;
  const auto it = pendingCalls_.find(routine);
  if (it == pendingCalls_.end()) return;
  // Every CALL recorded for this routine gets the entry as its target, and the list is removed
  // because later calls will find the entry in the symbol.
  for (const std::int32_t call : it->second) em_.patch(call, entry);
  pendingCalls_.erase(it);
}

}  // namespace mirabo::script
