/*
 * Drives one compilation from source text to code and symbols. compileUnit resets the per-unit
 * state and reads the SCRIPT header. It then registers the system names, reads the definition
 * blocks, the INCLUDEs and the main block, and records the code start, code end and main entry
 * marks in the symbol table. Every error goes through fail, which takes the failing token's
 * position first, then discards all modules, nodes, templates, pending calls, code and pool, and
 * throws CompileError. DepthGuard and numberValue report their limits through the same path.
 */
#include "script/compiler/compiler.h"

#include "common/jtext.h"
#include "script/compiler/compile_error.h"

namespace mirabo::script {

Compiler::Compiler(SymbolTable& symbols, TemplateStore& templates,
                   std::vector<Instruction>& code, std::vector<std::string>& pool)
    : symbols_(symbols), templates_(templates), pool_(pool), em_(code, pool) {
  // The lambda captures the caller's code array and pool by reference, so discardAll empties
  // exactly those; assigning resetCode again changes what gets cleared.
  resetCode = [&code, &pool] {
    code.clear();
    pool.clear();
  };
}

void Compiler::discardAll() {
  symbols_.clearModules();
  freeNodes();
  templates_.clear();
  pendingCalls_.clear();
  if (resetCode) resetCode();
  // The pool may be refilled before the next intern, and syncPoolIndex would then miss the shrink,
  // so the index is dropped here as well.
  em_.resetPoolIndex();
}

void Compiler::fail(const std::string& detail) {
  // The position is read before discardAll, which leaves the lexer alone, so the exception still
  // points at the failing token.
  const auto offset = static_cast<std::int32_t>(lex_.tokenStart());
  const auto length = static_cast<std::int32_t>(lex_.readPos() - lex_.tokenStart());
  const std::int32_t line = lex_.tokenLine();
  discardAll();
  throw CompileError(compileErrorMessage(line, detail), offset, length, line, detail);
}

void Compiler::failUtf8(std::string_view utf8Detail) { fail(sj(utf8Detail)); }

Compiler::DepthGuard::DepthGuard(Compiler& compiler) : c(compiler) {
  // The destructor gives the count back, so only live nesting counts; the 2001st open level fails.
  if (++c.depth_ > kMaxDepth) c.failUtf8("入れ子が深すぎます");
}

std::int32_t Compiler::numberValue(const std::string& digits) {
  std::int64_t v = 0;
  for (const char d : digits) {
    // Accumulates in 64 bits and checks after every digit, so "2147483647" passes while
    // "2147483648" fails on its last digit.
    v = v * 10 + (d - '0');
    if (v > INT32_MAX) failUtf8("数値が大きすぎます");
  }
  return static_cast<std::int32_t>(v);
}

// program = SCRIPT identifier [";"] { definition-block }
//           { INCLUDE 'file' [";"] } block "."
bool Compiler::compileUnit(std::string_view text, bool debug) {
  compiledName_.clear();
  source_.assign(text);
  lex_.reset(source_);
  debug_ = debug;
  depth_ = 0;
  frameBase_ = 0;
  callShift_ = 0;
  em_.setStackDepth(0);
  pendingCalls_.clear();
  next();
  // Without SCRIPT nothing has been created yet, so the unit is declined without an error.
  if (tok() != tkScript) return false;
  next();
  if (tok() != tkIdent) failUtf8("不正なプログラム名");
  const std::string name = lex_.text();
  TSymNode* module = symbols_.createModule(name);
  module->source = source_;
  symbols_.setCodeMark(em_.count(), SymbolTable::kCodeStart);

  static const char* const kSystemNames[] = {"_", "@", "!", "$", "*", "?", "^",
                                             "%CHANNEL%", "%LASTDATE%", "%ROUND%", "%SCRIPT%"};
  // The system names are added to the new module before any script declaration, so scripts cannot
  // declare these names in the same scope.
  for (const char* n : kSystemNames) symbols_.addSymbol(n, scSysVar, stString, 1, 0, 0, 0, -1);
  symbols_.addSymbol("$[", scParam, stArray, 1, 0, 0, 0, -1);
  symbols_.addSymbol("true", scConst, stBoolean, 1, 1, 0, 0, -1);
  symbols_.addSymbol("false", scConst, stBoolean, 1, 0, 0, 0, -1);
  symbols_.addSymbol("@c_dateseconds", scConst, stInteger, 1, 86400, 0, 0, -1);
  symbols_.addSymbol("result", scResult, stInteger, 1, 0, 0, 0, -1);
  next();
  skip(tkSemicolon);

  definitionBlocks();
  // Recounts up to the current read position, after the definition blocks, so later messages use
  // 0-based line numbers.
  recountLines();
  em_.unary(Op::BRK, CodeOperand::imm(0));
  em_.emit(Op::NOP);
  em_.emit(Op::HALT);
  while (tok() == tkInclude) {
    next();
    if (tok() != tkSingleStr) failUtf8("ファイル名が必要です");
    includeFile();
    next();
    skip(tkSemicolon);
  }
  compileBlock(kProgramBlock, -1, 0, 0);
  // Read right after the main block, before the period check and the closing HALT.
  const std::int32_t mainEntry = symbols_.current()->mainEntry;
  if (tok() != tkPeriod) failUtf8("プログラムがピリオドで終了していません");
  if (debug_) em_.unary(Op::BRK, CodeOperand::imm(lex_.tokenLine()));
  em_.emit(Op::HALT);
  symbols_.setCodeMark(em_.count(), SymbolTable::kCodeEnd);
  symbols_.setCodeMark(mainEntry, SymbolTable::kMainEntry);
  freeNodes();
  // Set only on success; it was cleared at the start, so a failed unit leaves it empty.
  compiledName_ = name;
  return true;
}

}  // namespace mirabo::script
