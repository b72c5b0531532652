#pragma once
// The debugger's text views of the machine: registers, stack, variables,
// the code listing and the disassembly of one instruction. Each view is one
// CP932 text with CR LF line ends, built on request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/runtime/vm/machine.h"

namespace mirabo::script {

// What the views need to know about names; the compiler's symbol table
// implements it for the current module. Every query may answer "none".
// (Built-in names come from cmd_table.h, sub-function names from
// sub_functions.h.)
class DebugSymbols {
 public:
  struct Routine {
    std::string name;
    std::int32_t start = 0;  // code index of its first instruction
  };
  struct Label {
    std::string name;
    std::int32_t index = 0;
  };

  virtual ~DebugSymbols() = default;
  // The routine (or main program body) whose code contains `index`.
  virtual std::optional<Routine> routineAt(std::int32_t index) const = 0;
  // The label defined at `index`, else the nearest one before it but not
  // before `from` (the start of the routine).
  virtual std::optional<Label> labelAtOrBefore(std::int32_t index, std::int32_t from) const = 0;
  // The program-level variable at global slot `slot`; empty when none.
  virtual std::string variableAt(std::int32_t slot) const = 0;
  // The parameter or local that register `base` + `displacement` names in
  // the routine containing `codeIndex` (base CPP: result and locals; BPP:
  // parameters by position); empty when none.
  virtual std::string frameName(std::int32_t codeIndex, std::uint8_t base,
                                std::int32_t displacement) const = 0;
  // Global slots of the main program's named variables, with their names.
  virtual std::vector<std::pair<std::int32_t, std::string>> mainVariables() const = 0;
};

// Bytes from blank up are kept, control bytes become ".", a double-byte
// character counts as one; beyond `limit` characters ">>>..." ends it.
std::string printable(std::string_view text, std::size_t limit);

class DebugViews {
 public:
  // `symbols` may be null: then no names are shown.
  DebugViews(const TMachine& m, const DebugSymbols* symbols) : m_(m), symbols_(symbols) {}

  std::string registerView() const;
  std::string stackView() const;
  std::string variableView() const;
  std::string codeListing() const;

  // One instruction: mnemonic padded to four characters, a blank, operands.
  std::string disassemble(std::int32_t index) const;
  // 16 characters: routine name and label or distance, or the index.
  std::string labelColumn(std::int32_t index) const;

 private:
  std::string operandText(std::int32_t index, std::uint8_t modeByte, std::uint8_t xReg,
                          std::uint8_t step, std::int32_t arg) const;
  std::string jumpTarget(std::int32_t target) const;
  std::string operands(std::int32_t index, const Instruction& ins) const;
  std::string slotLine(std::int32_t j) const;

  const TMachine& m_;
  const DebugSymbols* symbols_;
};

}  // namespace mirabo::script
