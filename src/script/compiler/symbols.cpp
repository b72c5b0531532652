/*
 * Keeps one symbol table per compiled script as a module record. Every symbol, lookup and
 * array-constant call works on the module made current by createModule or selectModule, and
 * returns -1, null or a default when none is current. addSymbol keeps each module's per-name index
 * and per-scope counts and links in step with its symbol vector. findSymbol uses these to walk
 * from a routine's scope outward to the program level. The same tables answer the machine's name
 * queries and produce the text listing.
 */
#include "script/compiler/symbols.h"

#include <cstdio>

#include "common/sjis.h"

namespace mirabo::script {

char symTypeLetter(std::uint8_t type) {
  // Indexed by the type value, so stString (5) prints as S and stArray (7) as A; anything past the
  // string prints as '?'.
  static constexpr std::string_view kLetters = "-NIBCSPAR";
  return type < kLetters.size() ? kLetters[type] : '?';
}

char symClassLetter(std::uint8_t cls) {
  static constexpr std::string_view kLetters = "CVSLRTPF";
  return cls < kLetters.size() ? kLetters[cls] : '?';
}

// Name, source, file name and code marks are kept; only the symbols, constants and their indexes
// are reset.
void TSymNode::empty() {
  globalCount = 0;
  symbols.clear();
  arrayConstants.clear();
  byName.clear();
  scopeUse.clear();
  scopeLink.clear();
}

// --- modules ---

TSymNode* SymbolTable::createModule(const std::string& name) {
  // A module compiled again under the same name keeps its record, so pointers to it stay valid,
  // but it starts empty.
  TSymNode* m = findModule(name);
  if (!m) {
    modules_.push_back(std::make_unique<TSymNode>());
    m = modules_.back().get();
    m->name = name;
  }
  m->empty();
  current_ = m;
  return m;
}

TSymNode* SymbolTable::findModule(std::string_view name) const {
  for (const auto& m : modules_)
    if (m->name == name) return m.get();
  return nullptr;
}

TSymNode* SymbolTable::selectModule(std::string_view name) {
  // An unknown name leaves no module current, and later symbol calls then do nothing.
  current_ = findModule(name);
  return current_;
}

void SymbolTable::setModuleFileName(std::string_view name, const std::string& file) {
  // Also makes the named module current.
  if (TSymNode* m = selectModule(name)) m->fileName = file;
}

TSymNode* SymbolTable::moduleContainingCode(std::int32_t index) const {
  // Code ranges are half-open, [codeStart, codeEnd); the first module that covers the index is
  // returned.
  for (const auto& m : modules_)
    if (m->codeStart <= index && index < m->codeEnd) return m.get();
  return nullptr;
}

void SymbolTable::clearModules() {
  // Destroys every module record, so no TSymNode pointer handed out before stays valid.
  modules_.clear();
  current_ = nullptr;
}

void SymbolTable::setCodeMark(std::int32_t value, CodeMark which) {
  if (!current_) return;
  switch (which) {
    case kCodeStart: current_->codeStart = value; break;
    case kMainEntry: current_->mainEntry = value; break;
    case kCodeEnd: current_->codeEnd = value; break;
  }
}

// --- symbols ---

std::int32_t SymbolTable::addSymbol(std::string_view name, SymClass cls, SymType type,
                                    std::int32_t size, std::int32_t value, std::int32_t level,
                                    std::int32_t scope, std::int32_t link) {
  if (!current_) return -1;
  TSymNode& m = *current_;
  const auto index = static_cast<std::int32_t>(m.symbols.size());
  TSymbols s;
  s.name = asciiUpper(name);
  s.cls = cls;
  s.type = type;
  s.size = size;
  s.value = value;
  s.level = level;
  s.scope = scope;
  s.link = link;
  s.self = index;
  // Program-level variables take the next free global slots, and the value argument is then
  // ignored. Example: with globalCount 3, an array of size 10 gets slot 3 and globalCount becomes
  // 13.
  if ((cls == scVar || cls == scSysVar) && level == 0) {
    s.value = m.globalCount;
    m.globalCount += size;
  }
  m.byName[s.name].push_back(index);
  // Negative scopes get no bookkeeping; scopeLink keeps the link of the latest entry in each
  // scope, which findSymbol follows outward.
  if (scope >= 0) {
    if (static_cast<std::size_t>(scope) >= m.scopeUse.size()) {
      m.scopeUse.resize(scope + 1, 0);
      m.scopeLink.resize(scope + 1, -1);
    }
    ++m.scopeUse[scope];
    m.scopeLink[scope] = link;
  }
  m.symbols.push_back(std::move(s));
  return index;
}

const std::vector<std::int32_t>* SymbolTable::candidates(const std::string& upperName) const {
  if (!current_) return nullptr;
  const auto it = current_->byName.find(upperName);
  return it == current_->byName.end() ? nullptr : &it->second;
}

// The scope walk: the entries of scope s in index order; if none matches,
// continue in the scope of the routine that s belongs to (through the link
// of s's entries), or at the program level when s has no entries at all.
std::int32_t SymbolTable::findSymbol(std::string_view name, std::int32_t scope) const {
  if (!current_) return -1;
  const TSymNode& m = *current_;
  const auto* cands = candidates(asciiUpper(name));
  for (;;) {
    if (cands)
      for (const std::int32_t i : *cands)
        if (m.symbols[i].scope == scope) return i;
    const bool seen = scope >= 0 && static_cast<std::size_t>(scope) < m.scopeUse.size() &&
                      m.scopeUse[scope] > 0;
    // The program level is searched like any scope, then ends the walk.
    if (scope == 0) return -1;
    std::int32_t nextScope = 0;
    if (seen) {
      // Example: for scope 5, whose entries link to routine 5, itself declared in scope 2, the
      // walk visits 5, 2, then 0.
      const std::int32_t link = m.scopeLink[scope];
      if (link >= 0 && link < static_cast<std::int32_t>(m.symbols.size()))
        nextScope = m.symbols[link].scope;
    }
    // Scopes are routine indexes and a routine is declared in an earlier
    // scope, so the walk always moves outward; guard it anyway.
    scope = nextScope < scope ? nextScope : 0;
  }
}

std::int32_t SymbolTable::findOrAddVariable(std::string_view name, std::int32_t scope) {
  const std::int32_t found = findSymbol(name, scope);
  if (found >= 0) return found;
  // Whatever scope was asked for, the new variable is program-level, one slot and string-typed.
  return addSymbol(name, scVar, stString, 1, 0, 0, 0, -1);
}

TSymbols* SymbolTable::entry(std::int32_t index) const {
  if (!current_ || index < 0 || index >= static_cast<std::int32_t>(current_->symbols.size()))
    return nullptr;
  // The pointer lasts only until the next addSymbol grows the vector.
  return &current_->symbols[index];
}

std::int32_t SymbolTable::symbolCount() const {
  // -1 without a current module, so it differs from an empty one.
  return current_ ? static_cast<std::int32_t>(current_->symbols.size()) : -1;
}

std::int32_t SymbolTable::findGlobal(std::string_view name) const {
  const auto* cands = candidates(asciiUpper(name));
  if (!cands) return -1;
  for (const std::int32_t i : *cands)
    if (current_->symbols[i].scope == 0) return current_->symbols[i].value;
  return -1;
}

const TSymbols* SymbolTable::routineContaining(std::int32_t codeIndex) const {
  if (!current_) return nullptr;
  for (const auto& s : current_->symbols)
    if (s.isRoutine() && s.value <= codeIndex && codeIndex < s.value + s.size) return &s;
  return nullptr;
}

// --- array constants ---

std::int32_t SymbolTable::reserveArrayConstants(std::int32_t n) {
  if (!current_) return 0;
  const auto first = static_cast<std::int32_t>(current_->arrayConstants.size());
  // n <= 0 reserves nothing but still returns the next free index.
  if (n > 0) current_->arrayConstants.resize(first + n);
  return first;
}

void SymbolTable::setArrayConstant(std::int32_t index, std::uint8_t type, std::int32_t value) {
  if (!current_ || index < 0 || index >= static_cast<std::int32_t>(current_->arrayConstants.size()))
    return;
  current_->arrayConstants[index] = {type, value};
}

ArrayConstant SymbolTable::arrayConstant(std::int32_t index) const {
  if (!current_ || index < 0 || index >= static_cast<std::int32_t>(current_->arrayConstants.size()))
    return {};
  return current_->arrayConstants[index];
}

// --- listing ---

std::string SymbolTable::listing() const {
  // Every row ends with CR LF; snprintf cuts a row off at the buffer size.
  std::string out = "No. Name                 Scope Level S O  Link Index  Sz\r\n";
  if (!current_) return out;
  char buf[512];
  for (const auto& s : current_->symbols) {
    std::snprintf(buf, sizeof buf, "%3d %-20s %4d %4d   %c %c %4d %6d %2d\r\n", s.self,
                  s.name.c_str(), s.scope, s.level, symTypeLetter(s.type),
                  symClassLetter(s.cls), s.link, s.value, s.size);
    out += buf;
  }
  const auto& pool = current_->arrayConstants;
  // Array constants follow as index, type letter and value.
  for (std::size_t i = 0; i < pool.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%4d %c %4d\r\n", static_cast<int>(i),
                  symTypeLetter(pool[i].type), pool[i].value);
    out += buf;
  }
  return out;
}

// --- NameResolver ---

int SymbolTable::globalSlot(std::string_view name) const {
  const auto* cands = candidates(asciiUpper(name));
  if (!cands) return -1;
  for (const std::int32_t i : *cands) {
    const TSymbols& s = current_->symbols[i];
    if (s.scope != 0) continue;
    // Only variables own slots; a constant's value is not a slot.
    return (s.cls == scVar || s.cls == scSysVar) && s.level == 0 ? s.value : -1;
  }
  return -1;
}

bool SymbolTable::constantOfSlot(int slot, TValue& out) const {
  // Here slot indexes the array-constant pool, not the global slots.
  if (!current_ || slot < 0 || slot >= static_cast<int>(current_->arrayConstants.size()))
    return false;
  const ArrayConstant& c = current_->arrayConstants[slot];
  // A string constant with no pool set, or whose pool index is out of range, reads as integer 0.
  if (c.type == stString && pool_ && c.value >= 0 &&
      c.value < static_cast<std::int32_t>(pool_->size())) {
    out = TValue::string((*pool_)[c.value]);
  } else {
    out = TValue::integer(c.type == stString ? 0 : c.value);
  }
  return true;
}

bool SymbolTable::stringConstant(std::string_view name, std::string& out) const {
  const auto* cands = candidates(asciiUpper(name));
  if (!cands || !pool_) return false;
  for (const std::int32_t i : *cands) {
    const TSymbols& s = current_->symbols[i];
    if (s.scope != 0) continue;
    // As in globalSlot, only the first program-level entry decides: anything but a string constant
    // fails.
    if (s.cls != scConst || s.type != stString) return false;
    if (s.value < 0 || s.value >= static_cast<std::int32_t>(pool_->size())) return false;
    out = (*pool_)[s.value];
    return true;
  }
  return false;
}

}  // namespace mirabo::script
