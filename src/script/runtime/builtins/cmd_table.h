#pragma once
// The built-in name table (TCmdTable rows, see cmd_table.def) and its
// lookups: the lexer reads names, the disassembler prints BLT numbers.

#include <array>
#include <cstdint>
#include <string_view>

namespace mirabo::script {

// Built-in numbers by name, e.g. bnLOADF == 22.
enum BuiltinNumber : std::uint8_t {
#define BUILTIN(id, name, number) bn##id = number,
#include "script/runtime/builtins/cmd_table.def"
#undef BUILTIN
};

struct BuiltinName {
  std::string_view name;
  std::uint8_t number;
};

inline constexpr auto kBuiltinNames = std::to_array<BuiltinName>({
#define BUILTIN(id, name, number) {name, number},
#include "script/runtime/builtins/cmd_table.def"
#undef BUILTIN
});

// BLT numbers that are not a built-in's own: IMGSRC and FRAMESRC compile to
// BLT 6 and 7.
enum BltNumber : std::uint8_t { kBltImageSource = 6, kBltFrameSource = 7 };

// Number of the built-in called `name` (any letter case), 0 when it is none.
std::uint8_t builtinNumber(std::string_view name);

// Name of the built-in with that number ("" when none), for listings.
std::string_view builtinName(std::uint8_t number);

// The system variables (used without an argument list).
constexpr bool isSystemVariable(std::uint8_t number) { return number >= 44 && number <= 51; }
// The list functions of FOREACH.
constexpr bool isListFunction(std::uint8_t number) { return number >= 1 && number <= 10; }

}  // namespace mirabo::script
