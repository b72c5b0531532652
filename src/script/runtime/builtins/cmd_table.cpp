/*
 * Maps built-in names to numbers and back using kBuiltinNames. The name lookup builds its hash map
 * once, on the first call, and matches case-insensitively by upper-casing the query.
 */
#include "script/runtime/builtins/cmd_table.h"

#include <string>
#include <unordered_map>

#include "common/sjis.h"

namespace mirabo::script {

std::uint8_t builtinNumber(std::string_view name) {
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string_view, std::uint8_t>();
    for (const auto& b : kBuiltinNames) m->emplace(b.name, b.number);
    return m;
  }();
  // Only the query is upper-cased, so a table name must be stored in upper case to be found; with
  // duplicate names, emplace keeps the first row.
  const std::string upper = asciiUpper(name);
  const auto it = map->find(upper);
  return it == map->end() ? 0 : it->second;
}

std::string_view builtinName(std::uint8_t number) {
  if (number == 0) return {};
  for (const auto& b : kBuiltinNames)
    if (b.number == number) return b.name;
  return {};
}

}  // namespace mirabo::script
