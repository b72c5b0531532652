#pragma once
// The recursive-descent compiler: one source text in, one module and its
// code out. Code goes straight into the machine's code array and string
// pool; names go into the module's symbol table; definition blocks go to
// the template store. Any error discards everything compiled so far and
// raises CompileError.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/compiler/emitter.h"
#include "script/compiler/lexer.h"
#include "script/compiler/symbols.h"
#include "script/runtime/html/clip_templates.h"

namespace mirabo::script {

// A parse node of an expression (see Compiler::parseExpression).
struct Node {
  enum Kind : std::uint8_t {
    kOperator = 1, kLiteral = 2, kLink = 3, kVariable = 4, kParamRef = 5, kCall = 7, kArray = 8,
  };
  Node* left = nullptr;   // first operand, first argument link, or index
  Node* right = nullptr;  // second operand, next link, or first IN element
  std::string text;       // token text (name, digits, "$" reference, prefix)
  std::uint8_t kind = 0;
  std::uint8_t token = 0;    // token kind that made the node; '#' marks a range
  std::int32_t value = 0;    // opcode/literal/pool index/symbol index
  std::int32_t extra = 0;    // built-in number of a call; upper bound of a range
};

class Compiler {
 public:
  // Deepest nesting of expressions, statements and routines accepted; deeper
  // input fails with a syntax error instead of exhausting the stack.
  static constexpr int kMaxDepth = 2000;
  // Largest array (variable or constant) a script may declare.
  static constexpr std::int32_t kMaxArraySize = 100000;

  Compiler(SymbolTable& symbols, TemplateStore& templates, std::vector<Instruction>& code,
           std::vector<std::string>& pool);

  // Called to reset the shared code array and string pool after an error.
  std::function<void()> resetCode;
  // Folder INCLUDE reads from (CP932, ending with a path delimiter).
  std::string libraryFolder;

  // Compiles one script. False when the text does not begin with SCRIPT;
  // throws CompileError on any error (after discarding everything).
  bool compileUnit(std::string_view text, bool debug);
  const std::string& compiledName() const { return compiledName_; }

  // Discards modules, parse nodes, templates, code and pool.
  void discardAll();

 private:
  enum BlockKind : std::uint8_t { kProgramBlock = 5, kProcedureBlock = 6, kFunctionBlock = 7 };
  struct Block {
    std::uint8_t kind;
    std::int32_t scope, link, level;
    std::int32_t slots = 1;  // next local frame slot (0 is the result)
    std::int32_t entry = 0;  // first instruction of the block's statement
  };
  // Expression context: which routines a call may name.
  enum CallContext : std::uint8_t { kExpression, kStatement };

  // ---- errors and nesting ----
  [[noreturn]] void fail(const std::string& detail);
  [[noreturn]] void failUtf8(std::string_view utf8Detail);
  struct DepthGuard {
    explicit DepthGuard(Compiler& c);
    ~DepthGuard() { --c.depth_; }
    Compiler& c;
  };
  // A statement leaves the stack as it found it, whatever its exit paths
  // did to the emitter's count.
  struct StackGuard {
    explicit StackGuard(Emitter& e) : em(e), depth(e.stackDepth()) {}
    ~StackGuard() { em.setStackDepth(depth); }
    Emitter& em;
    std::int32_t depth;
  };
  std::int32_t numberValue(const std::string& digits);
  void next() { lex_.next(); }
  Tok tok() const { return lex_.kind(); }
  void skip(Tok t) { if (tok() == t) next(); }

  // ---- declarations (declarations.cpp) ----
  void definitionBlocks();
  void defineTemplate(const std::string& name);
  void recountLines();
  void includeFile();
  void compileBlock(BlockKind kind, std::int32_t link, std::int32_t scope, std::int32_t level);
  void constSection();
  void constArray(const std::string& name);
  void varSection();
  void routineDeclaration();
  void parameterList(std::int32_t routine, std::int32_t level);
  std::int32_t addInBlock(const std::string& name, SymClass cls, SymType type, std::int32_t size,
                          std::int32_t value);
  void setRoutineEntry(std::int32_t routine, std::int32_t entry);

  // ---- statements (statements.cpp) ----
  void statement(std::int32_t loop);
  void compound(std::int32_t loop);
  void identifierStatement();
  void callStatement();
  void arrayAssignment();
  void ifStatement(std::int32_t loop);
  void caseStatement(std::int32_t loop);
  void caseLabel(std::vector<std::int32_t>& pending);
  void whileStatement(std::int32_t loop);
  void repeatStatement(std::int32_t loop);
  void forStatement(std::int32_t loop);
  void foreachStatement(std::int32_t loop);
  void loopExits(std::int32_t loop);
  void blockExit();
  void lineMarker();
  std::int32_t loopVariable();

  // ---- expressions (expressions.cpp) ----
  void compileExpression(CallContext ctx);
  Node* parseExpression(CallContext ctx);
  Node* parseRelation(CallContext ctx);
  Node* parseSum(CallContext ctx);
  Node* parseTerm(CallContext ctx);
  Node* parseFactor(CallContext ctx);
  Node* parseIdentifier();
  Node* parseArrayElement(CallContext ctx);
  Node* parseParamRef();
  Node* parseInList();
  Node* newNode(std::uint8_t kind, std::uint8_t token = 0, std::int32_t value = 0);
  Node* binary(Tok op, Node* left, Node* right);
  void freeNodes() { nodes_.clear(); }

  void gen(const Node* n);
  void genOperatorChain(const Node* n);
  void genBinary(const Node* n);
  void genIn(const Node* n);
  void genArrayElement(const Node* n);
  bool isSimple(const Node* n) const;
  CodeOperand simpleOperand(const Node* n) const;
  CodeOperand symbolOperand(std::int32_t index) const;
  CodeOperand frameSlot(std::int32_t disp) const;

  // ---- calls (calls.cpp) ----
  Node* parseCall(CallContext ctx);
  Node* parseRoutineCall(std::int32_t routine, CallContext ctx);
  void parseArguments(Node* call, CallContext ctx);
  Node* parseArgument(CallContext ctx);
  void genCall(const Node* call);
  void genUserCall(const Node* call);
  std::int32_t pushArguments(const Node* call);
  std::int32_t pushWholeArray(const TSymbols& s);
  void emitCallTo(std::int32_t routine);

  // ---- built-in calls (builtin_calls*.cpp, list_functions.cpp) ----
  friend class BuiltinCalls;
  friend class ListFunctions;
  void genBuiltinCall(const Node* call);
  void compileListFunction(std::uint8_t number);
  void checkBuiltinPlace(std::uint8_t number, const std::string& name, CallContext ctx);
  void parsePrefix(Node* link, std::uint8_t builtin, bool first);

  SymbolTable& symbols_;
  TemplateStore& templates_;
  std::vector<std::string>& pool_;
  Emitter em_;
  Lexer lex_;
  std::string source_;
  bool debug_ = false;
  std::string compiledName_;
  Block* blk_ = nullptr;
  int depth_ = 0;
  // Token start of the argument being parsed (a whole array may stand
  // only as an argument of its own).
  static constexpr std::size_t kNoArgument = static_cast<std::size_t>(-1);
  std::size_t argumentStart_ = kNoArgument;
  std::deque<Node> nodes_;
  // Within a routine: the emitter's stack depth at which its frame register
  // points, and how far a call whose arguments are being pushed has moved
  // that register (0 outside arguments).
  std::int32_t frameBase_ = 0;
  std::int32_t callShift_ = 0;
  // CALLs emitted before their routine's entry was known, by routine.
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> pendingCalls_;
};

}  // namespace mirabo::script
