// The symbol table as the debugger's name source.

#include "script/compiler/symbols.h"

namespace mirabo::script {

namespace {

bool ownsSlot(const TSymbols& s, std::int32_t slot) {
  // An array covers size slots from its start, every other entry one slot, since a routine's size
  // is its code length. Example: an array at slot 4 of size 3 owns slots 4 to 6.
  const std::int32_t size = s.type == stArray ? s.size : 1;
  return slot >= s.value && slot < s.value + size;
}

}  // namespace

std::optional<DebugSymbols::Routine> SymbolTable::routineAt(std::int32_t index) const {
  if (const TSymbols* r = routineContaining(index)) return Routine{r->name, r->value};
  // Code outside every routine but within [mainEntry, codeEnd) is the main body, named after the
  // module.
  if (current_ && index >= current_->mainEntry && index < current_->codeEnd)
    return Routine{current_->name, current_->mainEntry};
  return std::nullopt;
}

// The language has no labels.
std::optional<DebugSymbols::Label> SymbolTable::labelAtOrBefore(std::int32_t, std::int32_t) const {
  return std::nullopt;
}

std::string SymbolTable::variableAt(std::int32_t slot) const {
  if (!current_) return {};
  for (const auto& s : current_->symbols)
    if (s.scope == 0 && s.level == 0 && (s.cls == scVar || s.cls == scSysVar) && ownsSlot(s, slot))
      return s.name;
  return {};
}

std::string SymbolTable::frameName(std::int32_t codeIndex, std::uint8_t base,
                                   std::int32_t displacement) const {
  const TSymbols* r = routineContaining(codeIndex);
  if (!r) return {};
  // In a function, CPP displacement 0 is the result slot.
  if (base == kRegCPP && displacement == 0 && r->cls == scFunc) return "result";
  for (const auto& s : current_->symbols) {
    if (s.scope != r->self) continue;
    // Parameters are matched by argument position off BPP, locals by slot off CPP.
    if (base == kRegBPP && s.cls == scParam && s.value == displacement) return s.name;
    if (base == kRegCPP && s.cls == scVar && ownsSlot(s, displacement)) return s.name;
  }
  return {};
}

std::vector<std::pair<std::int32_t, std::string>> SymbolTable::mainVariables() const {
  std::vector<std::pair<std::int32_t, std::string>> out;
  if (!current_) return out;
  for (const auto& s : current_->symbols)
    if (s.scope == 0 && s.level == 0 && (s.cls == scVar || s.cls == scSysVar))
      out.emplace_back(s.value, s.name);
  return out;
}

}  // namespace mirabo::script
