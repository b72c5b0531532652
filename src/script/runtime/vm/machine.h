#pragma once
// The script machine: registers, value stack, code array, string pool and
// the interpreter loop. One object per machine; the driver owns it, the
// compiler appends to its code array and string pool.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "script/runtime/vm/decoded_code.h"
#include "script/runtime/vm/host.h"
#include "script/runtime/vm/instruction.h"
#include "script/runtime/vm/value.h"

namespace mirabo::script {

class TMachine;
struct RunEnv;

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
using FieldSetter = void (*)(TMachine& m, std::uint8_t field, const TValue& v);

// One row of a family's registration table: the sub-function by its enum
// (sub_functions.h; BLT rows by their BuiltinNumber) and its handler.
struct BuiltinEntry {
  template <class Sub>
    requires std::is_enum_v<Sub>
  constexpr BuiltinEntry(Sub sub, BuiltinHandler h) : number(static_cast<std::uint8_t>(sub)), handler(h) {}
  std::uint8_t number;
  BuiltinHandler handler;
};

// Where an operand lives once its mode, registers and stepping are applied:
// a slot address (slot >= 0), or no slot address (slot < 0), in which case
// it reads as the immediate, the pool entry or register `reg` by `mode`, and
// a store to it goes to register `reg`.
struct Operand {
  // Mode of a register operand whose post-step has already moved the
  // register: it reads as the register's value before the step.
  static constexpr std::uint8_t kPostStepped = 8;
  std::int32_t slot = -1;
  std::uint8_t mode = 0;
  std::uint8_t reg = 0;
  std::int32_t arg = 0;
  bool hasSlot() const { return slot >= 0; }
};

class TMachine {
 public:
  // Hard limit on stack slots: a runaway script ends with an error instead
  // of exhausting memory.
  static constexpr std::int32_t kMaxStackSlots = 4'000'000;
  static constexpr std::int32_t kResetStackSlots = 200;
  static constexpr std::int32_t kStackGrowthSlack = 50;

  // A bare machine: no built-in families and no run environment
  // (StandardMachine in run_env.h has both).
  TMachine();
  TMachine(const TMachine&) = delete;
  TMachine& operator=(const TMachine&) = delete;

  // --- shared with the compiler ---
  std::vector<Instruction> code;       // code.size() is the code count
  std::vector<std::string> pool;       // string pool; pool.size() is its count
  std::int32_t entryPoint = 0;
  std::int32_t globalCount = 0;
  const NameResolver* names = nullptr;  // may be null (no symbols)

  // Code reset: empties code and pool, entry point 0.
  void resetCode();
  // Run reset: PC := entry, SP := globals, stack emptied (globals too),
  // line 0, SMR 0, then the run-reset hooks (iteration lists, tag table...).
  void resetRun();

  // Runs in mode 0 (step to next BRK), 1 (single instruction), 2 (run).
  // In mode 2 with breakpoints set, runs in step mode until the run
  // finishes or pauses on a BRK whose line is a breakpoint.
  void run(int mode);
  // Sets rsStopped; the loop sees it after the current instruction. Calls
  // the stop hooks (the web component aborts its request).
  void stop();
  // For long built-ins (see stop_poll.h): lets the host's events run when
  // the event period has passed, and throws RunStopped once the run has
  // been stopped.
  void checkStop();

  RunState state() const { return state_; }
  // Also makes the loop look at the state after the current instruction.
  void setState(RunState s) {
    state_ = s;
    trap_ = 0;
  }
  bool finished() const { return state_ == rsEnded || state_ == rsStopped; }
  bool ended() const { return state_ == rsEnded; }
  bool stopped() const { return state_ == rsStopped; }
  bool paused() const { return state_ == rsStep || state_ == rsSingle; }
  bool haltedByHalt() const { return halted_; }
  std::int32_t sourceLine() const { return line_; }

  // Source lines that pause a mode-2 run (sorted; the driver fills it).
  std::vector<std::int32_t> breakpoints;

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

  // What the built-in families work on (templates, clipping state, store,
  // record, folders, web component); defined by the built-in layer, null in
  // a bare machine. Not owned.
  RunEnv* env = nullptr;
  // Text of the LDX system values held by the run environment (the
  // application folders, 3 to 5); set with the environment. Null: empty.
  using SystemText = std::string (*)(const TMachine& m, std::int32_t which);
  SystemText systemText = nullptr;

  // The user interface; never null (a NullHost by default).
  Host* host;
  void setHost(Host* h) { host = h ? h : &nullHost_; }

  // Built-in registration: later families fill these tables. A number with
  // no handler does nothing.
  void registerBuiltin(Family f, std::uint8_t sub, BuiltinHandler h);
  template <std::size_t N>
  void registerBuiltins(Family f, const BuiltinEntry (&table)[N]) {
    for (const BuiltinEntry& e : table) registerBuiltin(f, e.number, e.handler);
  }
  BuiltinHandler builtin(Family f, std::uint8_t sub) const {
    return builtins_[static_cast<std::size_t>(f)][sub];
  }
  // A record field's setter: it stores a value into the record buffer and
  // reads nothing else of the machine, so the fast loop hands it the value
  // (A's, or a variable's for LDD A,x; DSET n,A) without handing back its
  // PC, SP and flags. DSET n runs it on operand B (the clear on nothing);
  // registering another DSET handler for the number takes it away.
  void registerFieldSetter(std::uint8_t field, FieldSetter setter);
  FieldSetter fieldSetter(std::uint8_t field) const { return fieldSetters_[field]; }
  void clearBuiltins();

  // Called by resetRun (family state such as iteration lists and the tag
  // table) and by stop (aborting a web request).
  std::vector<std::function<void(TMachine&)>> runResetHooks;
  std::vector<std::function<void(TMachine&)>> stopHooks;

  // --- register file (numbers as in kRegNames) ---
  TValue readReg(std::uint8_t r) const;
  void writeReg(std::uint8_t r, const TValue& v);
  std::int32_t regNumber(std::uint8_t r) const;  // the number a read would give
  bool condition(std::uint8_t c) const;          // JCC/LDZ condition c
  void setZ(const TValue& v) { CCR = v.isZero() ? kFlagZ : 0; }

  // --- operands ---
  // Locates the operand of mode byte `modeByte` with index register `xReg`
  // (modes 6, 7), applying the step byte when `stepping` (the moved register
  // is written back).
  Operand locate(std::uint8_t modeByte, std::uint8_t xReg, std::uint8_t step, std::int32_t arg,
                 bool stepping);
  // The B-byte operand of `ins` with stepping (X is A).
  Operand operandB(const Instruction& ins) { return locate(ins.b, kRegA, ins.step, ins.arg, true); }
  // Reads an operand. The reference is valid until the next store or
  // register change; `scratch` holds values that live nowhere else.
  const TValue& get(const Operand& o, TValue& scratch) const;
  TValue get(const Operand& o) const {
    TValue s;
    return get(o, s);
  }
  // Stores to the slot address, or to register `reg` without one.
  void put(const Operand& o, const TValue& v);

  // Operand access for built-ins: read the operand given by the B byte,
  // step byte and argument of `ins` (with stepping); write it without
  // stepping. To read and write back the same operand, use operandB once
  // with get and put.
  TValue readOperandB(const Instruction& ins) { return get(operandB(ins)); }
  // Operand B without a copy: register A itself when B names it unstepped
  // (what the compiler passes a built-in's argument in), else as `get`.
  const TValue& readB(const Instruction& ins, TValue& scratch) {
    if (modeOf(ins.b) == kModeReg && regOf(ins.b) == kRegA && (ins.step & 3) == 0) return A;
    return get(operandB(ins), scratch);
  }
  void writeOperandB(const Instruction& ins, const TValue& v) {
    put(locate(ins.b, kRegA, ins.step, ins.arg, false), v);
  }

  // Stack helpers (bounds-checked; reads beyond the stack give the empty
  // value; a pop from an empty stack leaves SP at 0).
  void push(const TValue& v);
  TValue pop();
  TValue& slot(std::int32_t index);  // grows the stack; throws past the cap
  // Read-only view of a slot; the empty value beyond the stack.
  const TValue& slotValue(std::int32_t index) const;
  // Makes slots [0, end) exist; throws past the cap.
  void ensureSlots(std::int64_t end);

  // Pending-event cadence: every `eventInterval` instructions the loop
  // looks at the clock and calls host->processEvents() when at least
  // `eventPeriodMicros` have passed since the last call (0: every check).
  std::uint32_t eventInterval = 1024;
  std::uint32_t eventPeriodMicros = 10'000;

  // Runs the decoded form of the code (decoded_code.h), rebuilt whenever a
  // run starts on changed code; false runs every instruction through the
  // general interpreter (the reference the decoded form is tested against).
  bool useDecodedCode = true;

 private:
  friend class FastLoop;
  void loop();
  void generalLoop();
  void startLoop();
  bool execute(const Instruction& ins, std::int32_t i);  // false: leave the loop
  void ensureDecoded();
  bool trapped();  // the slow path of the fetch counter; false ends the loop
  void runBuiltin(Family f, const Instruction& ins);
  void execLoadSystem(const Instruction& ins);
  void execLoadConstant(const Instruction& ins);
  void execSave(const Instruction& ins);
  void execRest(const Instruction& ins);
  void execSwap(const Instruction& ins);
  void execOneOperand(const Instruction& ins);
  template <Op op>
  void execTwoOperand(const Instruction& ins);
  void execCompare(const Instruction& ins);
  void execShift(const Instruction& ins);
  void stepRegister(std::uint8_t r, std::int32_t delta);
  void pushInt(std::int32_t n);
  void clearSlots(std::int32_t from, std::int32_t to);
  void pollEvents();
  // Inline forms of the operand access for the interpreter (operand_access.h).
  Operand locateFast(std::uint8_t modeByte, std::uint8_t xReg, std::uint8_t step,
                     std::int32_t arg, bool stepping);
  const TValue& getFast(const Operand& o, TValue& scratch) const;
  void putFast(const Operand& o, const TValue& v);

  std::array<std::array<BuiltinHandler, 256>, static_cast<std::size_t>(Family::Count)> builtins_{};
  std::array<FieldSetter, 256> fieldSetters_{};
  RunState state_ = rsEnded;
  bool halted_ = false;
  std::int32_t line_ = 0;
  std::int32_t trap_ = 0;          // fetches left before the slow path
  std::int64_t lastEventsMicros_ = 0;
  TValue scratchA_, scratchB_;     // operand values that live nowhere else
  TValue postStepped_;             // a register's value before its post-step
  bool selfJump_ = false;          // the loop ended on a jump to itself
  NullHost nullHost_;
  std::vector<FastIns> decoded_;        // the decoded form of decodedFrom_
  std::vector<Instruction> decodedFrom_;
};

}  // namespace mirabo::script
