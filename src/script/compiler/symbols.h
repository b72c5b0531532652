#pragma once
// Modules and their symbol tables. Every compiled script owns one module
// record; all modules share the machine's code array and string pool.
// Lookups follow the scope walk of the language exactly, through per-name
// indexes so that large scripts do not pay a linear scan per name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/runtime/builtins/debug_views.h"
#include "script/runtime/vm/machine.h"

namespace mirabo::script {

// Symbol types (the listing prints them as "-NIBCSPAR").
enum SymType : std::uint8_t {
  stNone = 0, stDefinition = 1, stInteger = 2, stBoolean = 3, stString = 5, stArray = 7,
};
// Symbol classes (the listing prints them as "CVSLRTPF").
enum SymClass : std::uint8_t {
  scConst = 0, scVar = 1, scSysVar = 2, scParam = 3, scResult = 4, scProc = 6, scFunc = 7,
};

struct TSymbols {
  std::string name;      // upper-cased
  std::int32_t scope = 0;  // 0 program level, else the enclosing routine's index
  std::int32_t link = -1;  // -1 program level, else the enclosing routine's index
  std::int32_t level = 0;  // nesting depth
  std::uint8_t type = stNone;
  std::uint8_t cls = scConst;
  std::int32_t size = 1;   // slots, array elements, or a routine's code length
  std::int32_t self = 0;   // own index
  std::int32_t value = 0;  // constant, slot, argument position or code index

  bool isRoutine() const { return cls == scProc || cls == scFunc; }
};

// One element of a module's array-constant pool.
struct ArrayConstant {
  std::uint8_t type = 0;   // 2 integer, 5 string (pool index)
  std::int32_t value = 0;
};

struct TSymNode {
  std::string name;      // the identifier after SCRIPT (case-sensitive)
  std::string source;    // the compiled text
  std::string fileName;  // empty for editor text
  std::int32_t globalCount = 0;
  std::int32_t codeStart = 0, codeEnd = 0, mainEntry = 0;
  std::vector<TSymbols> symbols;
  std::vector<ArrayConstant> arrayConstants;

  // Lookup indexes, kept in step with `symbols`.
  std::unordered_map<std::string, std::vector<std::int32_t>> byName;
  std::vector<std::int32_t> scopeUse;   // per scope value: entries declared in it
  std::vector<std::int32_t> scopeLink;  // per scope value: link of its last entry

  void empty();
};

class SymbolTable final : public NameResolver, public DebugSymbols {
 public:
  // `pool` is the machine's string pool, used to resolve string constants.
  explicit SymbolTable(const std::vector<std::string>* pool = nullptr) : pool_(pool) {}
  void setPool(const std::vector<std::string>* pool) { pool_ = pool; }

  // --- modules ---
  TSymNode* createModule(const std::string& name);  // finds or appends; emptied; current
  TSymNode* findModule(std::string_view name) const;
  TSymNode* selectModule(std::string_view name);
  void setModuleFileName(std::string_view name, const std::string& file);
  TSymNode* moduleContainingCode(std::int32_t index) const;
  TSymNode* current() const { return current_; }
  void clearModules();
  const std::vector<std::unique_ptr<TSymNode>>& modules() const { return modules_; }

  enum CodeMark { kCodeStart = 0, kMainEntry = 1, kCodeEnd = 2 };
  void setCodeMark(std::int32_t value, CodeMark which);

  // --- symbols of the current module ---
  std::int32_t addSymbol(std::string_view name, SymClass cls, SymType type, std::int32_t size,
                         std::int32_t value, std::int32_t level, std::int32_t scope,
                         std::int32_t link);
  std::int32_t findSymbol(std::string_view name, std::int32_t scope) const;
  // A name that is not found becomes a new program-level string variable.
  std::int32_t findOrAddVariable(std::string_view name, std::int32_t scope);
  TSymbols* entry(std::int32_t index) const;
  std::int32_t symbolCount() const;
  // Slot of the first program-level entry named so (any class), or -1.
  std::int32_t findGlobal(std::string_view name) const;
  const TSymbols* routineContaining(std::int32_t codeIndex) const;

  // --- array constants of the current module ---
  std::int32_t reserveArrayConstants(std::int32_t n);
  void setArrayConstant(std::int32_t index, std::uint8_t type, std::int32_t value);
  ArrayConstant arrayConstant(std::int32_t index) const;

  // The symbol listing of the current module (header, symbols, array
  // constants); the string pool is appended by the driver.
  std::string listing() const;

  // --- NameResolver, for the machine ---
  int globalSlot(std::string_view name) const override;
  bool constantOfSlot(int slot, TValue& out) const override;
  bool stringConstant(std::string_view name, std::string& out) const override;

  // --- DebugSymbols, for the debugger's views (symbols_debug.cpp) ---
  std::optional<Routine> routineAt(std::int32_t index) const override;
  std::optional<Label> labelAtOrBefore(std::int32_t index, std::int32_t from) const override;
  std::string variableAt(std::int32_t slot) const override;
  std::string frameName(std::int32_t codeIndex, std::uint8_t base,
                        std::int32_t displacement) const override;
  std::vector<std::pair<std::int32_t, std::string>> mainVariables() const override;

 private:
  const std::vector<std::int32_t>* candidates(const std::string& upperName) const;

  std::vector<std::unique_ptr<TSymNode>> modules_;
  TSymNode* current_ = nullptr;
  const std::vector<std::string>* pool_;
};

// Letters of the symbol listing.
char symTypeLetter(std::uint8_t type);
char symClassLetter(std::uint8_t cls);

}  // namespace mirabo::script
