// File built-ins: LOADF (LDF), SAVEF (STF), DELETEFILE (XBLT DELF and the
// generic call) and RENAMEFILE (XBLT RENF). Names are Shift-JIS, relative
// ones taken from the application's folder (the home); a file
// that cannot be read or written ends the run with a ScriptError before
// anything is stored, so no partial result is left behind.

#include "script/runtime/builtins/builtin_args.h"
#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/builtins/run_env.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/builtins/script_files.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {
namespace {

constexpr std::int32_t kUnderscoreSlot = 0;  // the system variable "_"

// LDF: when A is a string, "_" and the register of the A byte := the
// file's lines, each ended by CR LF (empty when there is no such file).
void loadHandler(TMachine& m, const Instruction& ins) {
  if (!m.A.isString()) return;
  const TValue text = TValue::string(loadScriptFile(m.A.Text, runEnv(m).appFolder));
  m.slot(kUnderscoreSlot) = text;
  m.writeReg(ins.a & 0x0F, text);
  m.setZ(text);
}

// STF: the operand's text into the file named A; appended to an existing
// file when IX is not 0.
void saveHandler(TMachine& m, const Instruction& ins) {
  const std::string text = m.readOperandB(ins).asText();
  saveScriptFile(m.A.Text, text, m.IX != 0, runEnv(m).appFolder);
}

// DELF: deletes the file named A when it exists; A := 1 when one was
// deleted, else 0.
void deleteHandler(TMachine& m, const Instruction&) {
  m.A = TValue::integer(deleteScriptFile(m.A.Text, runEnv(m).appFolder) ? 1 : 0);
}

// RENF: the file B gets the name A. An existing file A is replaced when
// the instruction's argument or the third argument (IX) is not 0.
void renameHandler(TMachine& m, const Instruction& ins) {
  renameScriptFile(m.A.Text, m.B.Text, ins.arg != 0 || m.IX != 0, runEnv(m).appFolder);
}

const BuiltinEntry kXbltTable[] = {{XbltSub::DELF, deleteHandler}, {XbltSub::RENF, renameHandler}};

// DELETEFILE(name).
void deleteCallHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  m.A = TValue::integer(deleteScriptFile(args.text(0), runEnv(m).appFolder) ? 1 : 0);
}

const BuiltinEntry kBltTable[] = {{bnDELETEFILE, deleteCallHandler}};

}  // namespace

void installFileBuiltins(TMachine& m) {
  m.registerBuiltin(Family::LDF, 0, loadHandler);
  m.registerBuiltin(Family::STF, 0, saveHandler);
  m.registerBuiltins(Family::XBLT, kXbltTable);
  m.registerBuiltins(Family::BLT, kBltTable);
}

}  // namespace mirabo::script
