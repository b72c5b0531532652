// The machine's life cycle: resets, run modes, stop, variables by name and
// built-in registration.

#include "script/runtime/vm/machine.h"

#include "script/runtime/vm/event_clock.h"
#include "script/runtime/vm/operand_access.h"
#include "script/runtime/vm/stop_poll.h"

#include <algorithm>
#include <cstring>

namespace mirabo::script {

TMachine::TMachine() : host(&nullHost_) {
  resetCode();
  resetRun();
}

void TMachine::resetCode() {
  code.clear();
  code.reserve(3000);
  pool.clear();
  pool.reserve(50);
  entryPoint = 0;
}

void TMachine::resetRun() {
  PC = entryPoint;
  SP = 0;
  stack.clear();
  ensureSlots(std::max<std::int64_t>(kResetStackSlots - kStackGrowthSlack, globalCount));
  SP = std::max<std::int32_t>(globalCount, 0);
  line_ = 0;
  SMR = 0;
  halted_ = false;
  lastEventsMicros_ = steadyMicros();  // a run's first events come one period in
  for (const auto& hook : runResetHooks) hook(*this);
}

void TMachine::run(int mode) {
  if (useDecodedCode) ensureDecoded();
  const RunState s = mode == 0 ? rsStep : mode == 1 ? rsSingle : rsRun;
  if (s != rsRun || breakpoints.empty()) {
    state_ = s;
    loop();
    return;
  }
  // Step from BRK to BRK until a breakpoint line, the end, or a pause on a
  // jump to itself (which would otherwise spin here).
  state_ = rsStep;
  for (;;) {
    loop();
    if (state_ != rsStep || selfJump_) return;
    if (std::binary_search(breakpoints.begin(), breakpoints.end(), line_)) return;
  }
}

// The code does not change during a run (only the compiler writes it), so
// one look at the start of each run is enough.
void TMachine::ensureDecoded() {
  if (decodedFrom_.size() == code.size() &&
      (code.empty() || std::memcmp(decodedFrom_.data(), code.data(), code.size() * sizeof(Instruction)) == 0)) {
    return;
  }
  decoded_ = decodeCode(*this);
  decodedFrom_ = code;
}

void TMachine::loop() {
  try {
    if (useDecodedCode) {
      runDecoded(*this);
    } else {
      generalLoop();
    }
  } catch (const RunStopped&) {
    // A long built-in gave up on Stop; the state already says stopped.
  }
}

void TMachine::checkStop() {
  pollEvents();
  if (state_ == rsStopped) throw RunStopped{};
}

void StopPoll::poll() {
  budget_ = kBudget;
  if (machine_) machine_->checkStop();
}

void TMachine::stop() {
  setState(rsStopped);
  for (const auto& hook : stopHooks) hook(*this);
}

void TMachine::pollEvents() {
  const std::int64_t now = steadyMicros();
  if (now - lastEventsMicros_ >= static_cast<std::int64_t>(eventPeriodMicros)) {
    lastEventsMicros_ = now;
    host->processEvents();
  }
}

bool TMachine::trapped() {
  trap_ = static_cast<std::int32_t>(std::clamp<std::uint32_t>(eventInterval, 1, 1u << 30));
  pollEvents();
  return state_ == rsRun || state_ == rsStep;
}

void TMachine::setVar(std::string_view name, const std::string& text) {
  const int g = names ? names->globalSlot(name) : -1;
  if (g >= 0) slot(g) = TValue::string(text);
}

std::string TMachine::getVar(std::string_view name) const {
  if (!names) return {};
  const int g = names->globalSlot(name);
  if (g >= 0) {
    const TValue& v = slotValue(g);
    return v.isString() ? v.Text : std::to_string(v.Number);
  }
  std::string text;
  if (names->stringConstant(name, text)) return text;
  return {};
}

void TMachine::registerBuiltin(Family f, std::uint8_t sub, BuiltinHandler h) {
  builtins_[static_cast<std::size_t>(f)][sub] = h;
  if (f == Family::DSET) fieldSetters_[sub] = nullptr;
}

namespace {
// DSET n through a field setter: operand B's value, or nothing for the
// clear (which reads no operand).
void runFieldSetter(TMachine& m, const Instruction& ins) {
  const FieldSetter setter = m.fieldSetter(ins.a);
  if (ins.a == kClearRecordField) {
    setter(m, ins.a, emptyValue());
    return;
  }
  TValue scratch;
  setter(m, ins.a, m.readB(ins, scratch));
}
}  // namespace

void TMachine::registerFieldSetter(std::uint8_t field, FieldSetter setter) {
  registerBuiltin(Family::DSET, field, setter ? runFieldSetter : nullptr);
  fieldSetters_[field] = setter;
}

void TMachine::clearBuiltins() {
  for (auto& family : builtins_) family.fill(nullptr);
  fieldSetters_.fill(nullptr);
}

}  // namespace mirabo::script
