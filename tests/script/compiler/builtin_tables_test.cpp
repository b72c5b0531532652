// The built-in tables against each other and against the machine: every
// sub-function row has its handler, a name of its own and a way to be
// compiled, every call form ends on an instruction that does something,
// and every family is one opcode's.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/compiler/builtin_forms.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/builtins/run_env.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {
namespace {

constexpr Family kNamedFamilies[] = {Family::XBLT, Family::FSTR, Family::LIST, Family::HTTP,
                                     Family::WIN};

std::string nameOf(Family f) {
  for (std::size_t op = 0; op < kOpcodes.size(); ++op)
    if (kOpcodes[op].family == f) return std::string(kOpcodes[op].mnemonic);
  return "?";
}

// Whether some built-in call compiles to sub-function `number` of `f`:
// as the instruction its form ends in, or as the list a list function
// builds for FOREACH.
bool reachedByCall(Family f, int number) {
  for (const CallFormRow& r : kCallForms) {
    if (r.form != CallForm::ListOnly && familyOf(r.op) == f && r.sub == number) return true;
    if (f == Family::LIST && isListFunction(r.number) && r.listSub == number) return true;
  }
  return false;
}

TEST(BuiltinTables, EverySubFunctionRowHasItsHandlerNameAndCallForm) {
  const StandardMachine m;
  for (const Family f : kNamedFamilies) {
    std::set<std::string_view> names;
    for (const SubFunctionInfo& row : subFunctions(f)) {
      const std::string where = nameOf(f) + " " + std::to_string(row.number);
      EXPECT_NE(m.builtin(f, row.number), nullptr) << where << " has no handler";
      EXPECT_FALSE(row.name.empty()) << where;
      EXPECT_TRUE(names.insert(row.name).second) << where << " repeats " << row.name;
      const bool byCall = (row.flags & (kSubNoCall | kSubSyntax)) == 0;
      EXPECT_EQ(reachedByCall(f, row.number), byCall) << where << " " << row.name;
    }
    for (std::size_t n = subFunctions(f).size(); n < 256; ++n)
      EXPECT_EQ(m.builtin(f, static_cast<std::uint8_t>(n)), nullptr) << nameOf(f) << " " << n << " has no row";
  }
}

TEST(BuiltinTables, EveryCallFormEndsOnAHandler) {
  const StandardMachine m;
  for (const CallFormRow& r : kCallForms) {
    const Family f = familyOf(r.op);
    if (f == Family::None) continue;  // a plain opcode: MIN, INC, LDX...
    const bool single = f == Family::LDF || f == Family::STF;
    EXPECT_NE(m.builtin(f, single ? 0 : r.sub), nullptr) << builtinName(r.number);
    if (isListFunction(r.number)) {
      EXPECT_NE(m.builtin(Family::LIST, r.listSub), nullptr) << builtinName(r.number);
    }
  }
}

TEST(BuiltinTables, EveryBltHandlerIsReachedByACall) {
  const StandardMachine m;
  for (int n = 0; n < 256; ++n) {
    if (m.builtin(Family::BLT, static_cast<std::uint8_t>(n)) == nullptr) continue;
    bool reached = false;
    for (const CallFormRow& r : kCallForms) reached = reached || (r.op == Op::BLT && r.sub == n);
    EXPECT_TRUE(reached) << "BLT " << n;
  }
}

TEST(BuiltinTables, EachFamilyIsOneOpcodes) {
  for (int f = 0; f < static_cast<int>(Family::Count); ++f) {
    int opcodes = 0;
    for (const OpcodeInfo& info : kOpcodes) opcodes += info.family == static_cast<Family>(f);
    EXPECT_EQ(opcodes, 1) << "family " << f;
  }
}

}  // namespace
}  // namespace mirabo::script
