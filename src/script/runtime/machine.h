#pragma once
// The script machine: registers, value stack, code array, string pool and
// the interpreter loop. One object per machine; the driver owns it, the
// compiler appends to its code array and string pool.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/host.h"
#include "script/runtime/instruction.h"
#include "script/runtime/value.h"

namespace mirabo::script {

class TMachine;

// Run states (numbers as the driver stores them).
enum RunState : std::uint8_t { rsRun = 0, rsStep = 1, rsSingle = 2, rsEnded = 3, rsStopped = 4 };

// How the machine reaches names; the compiler's symbol table implements it.
class NameResolver {
 public:
  virtual ~NameResolver() = default;
  // Global slot of the program-level variable `name` (compared without
  // regard to case), or -1.
  virtual int globalSlot(std::string_view name) const = 0;
  // The declared constant value of the variable owning `slot` (LDC);
  // false when no variable owns it.
  virtual bool constantOfSlot(int slot, TValue& out) const = 0;
  // Value of a declared string constant named `name` (for get-by-name);
  // false when there is none.
  virtual bool stringConstant(std::string_view name, std::string& out) const = 0;
};

// A built-in handler: executes one instruction of a family (BLT, XBLT, FSTR,
// LIST, DGET, DSET, HTTP, WIN, LDF, STF) whose sub-function is the A byte.
using BuiltinHandler = void (*)(TMachine& m, const Instruction& ins);

// Families whose handlers are registered by sub-function number.
enum class Family : std::uint8_t { BLT, XBLT, FSTR, LIST, DGET, DSET, HTTP, WIN, LDF, STF, Count };

class TMachine {
 public:
  // Hard limit on stack slots: a runaway script ends with an error instead
  // of exhausting memory.
  static constexpr std::int32_t kMaxStackSlots = 4'000'000;

  TMachine();

  // --- shared with the compiler ---
  std::vector<Instruction> code;       // code.size() is the code count
  std::vector<std::string> pool;       // string pool; pool.size() is its count
  std::int32_t entryPoint = 0;
  std::int32_t globalCount = 0;
  const NameResolver* names = nullptr;  // may be null (no symbols)

  // Code reset: empties code and pool (entry 0 present and empty? see .cpp).
  void resetCode();
  // Run reset: PC := entry, SP := globals, globals emptied, line 0, SMR 0,
  // iteration lists freed, tag table back to defaults.
  void resetRun();

  // Runs in mode 0 (step to next BRK), 1 (single instruction), 2 (run).
  void run(int mode);
  void stop();  // sets rsStopped; the loop sees it after the current instruction

  RunState state() const { return state_; }
  void setState(RunState s) { state_ = s; }
  bool finished() const { return state_ == rsEnded || state_ == rsStopped; }
  bool ended() const { return state_ == rsEnded; }
  bool stopped() const { return state_ == rsStopped; }
  bool paused() const { return state_ == rsStep || state_ == rsSingle; }
  bool haltedByHalt() const { return halted_; }
  std::int32_t sourceLine() const { return line_; }

  // Global variables by name (through `names`).
  void setVar(std::string_view name, const std::string& text);
  std::string getVar(std::string_view name) const;

  // Mode-3 string expansion (also used by the string built-ins).
  std::string expand(std::string_view text) const;

  // --- registers and stack, for built-ins and debug views ---
  TValue A, B;
  std::int32_t IX = 0, CP = 0, BP = 0, FP = 0, LNK = 0, PC = 0, SP = 0;
  std::uint16_t SMR = 0, CCR = 0;
  std::string URL, REF, AGN;
  std::vector<TValue> stack;

  // Folders of the application (set before a run).
  std::string appFolder, dataFolder, libFolder;

  // The user interface; never null (a NullHost by default).
  Host* host;

  // Built-in registration: later families fill these tables.
  void registerBuiltin(Family f, std::uint8_t sub, BuiltinHandler h);

  // Operand access for built-ins: read/write the operand given by the B
  // byte, step byte and argument of `ins` (with stepping and write-back).
  TValue readOperandB(const Instruction& ins);
  void writeOperandB(const Instruction& ins, const TValue& v);

  // Stack helpers (bounds-checked; reads beyond SP give the empty value).
  void push(TValue v);
  TValue pop();
  TValue& slot(std::int32_t index);  // grows the stack; throws past the cap

  // Pending-event cadence: the loop calls host->processEvents() once every
  // this many instructions (and at every BRK pause).
  std::uint32_t eventInterval = 4096;

 private:
  void loop();
  void execute(const Instruction& ins);
  std::array<std::array<BuiltinHandler, 256>, static_cast<std::size_t>(Family::Count)> builtins_{};
  RunState state_ = rsEnded;
  bool halted_ = false;
  std::int32_t line_ = 0;
  NullHost nullHost_;
};

}  // namespace mirabo::script
