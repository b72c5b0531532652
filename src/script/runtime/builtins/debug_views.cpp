/*
 * Renders the debugger's views as text from the machine's registers, stack, slots and code, naming
 * things through the optional symbol table. format builds every line printf-style. operandText
 * decodes one operand's mode byte; operands chooses the layout from the opcode's operand form;
 * disassemble and codeListing combine these with labelColumn. Nothing is cached: each view reads
 * the machine again when called.
 */
#include "script/runtime/builtins/debug_views.h"
#include "script/runtime/builtins/variable_slots.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "common/jtext.h"
#include "common/sjis.h"
#include "script/runtime/vm/sub_functions.h"
#include "script/runtime/builtins/cmd_table.h"

namespace mirabo::script {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::string_view kUnknownName = "*????";

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Two passes: the first vsnprintf measures the text and the second writes it. The second pass
// needs its own va_list copy because the first pass uses up args. A negative length gives an empty
// string.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // The size passed is one more than the length, for the terminating NUL that std::string's buffer
  // already provides.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, again);
  va_end(again);
  return out;
}

// Only the low four bits are used, so any byte picks one of the first 16 names.
std::string_view regName(std::uint8_t r) { return kRegNames[r & 15]; }

// A register name with the marks of a step byte around it.
std::string marked(std::uint8_t r, std::uint8_t step) {
  const std::string name(regName(r));
  // The low three bits of the step byte choose the increment or decrement mark; any other value
  // gives the bare name.
  switch (step & 7) {
    case kPreInc: return "+&" + name;
    case kPreDec: return "-&" + name;
    case kPostInc: return "&" + name + "+";
    case kPostDec: return "&" + name + "-";
    default: return name;
  }
}

std::string_view nameOr(std::string_view name) { return name.empty() ? kUnknownName : name; }

std::string_view mnemonicOf(std::uint8_t op) {
  if (op >= kOpcodes.size()) return kUnknownName;
  return kOpcodes[op].mnemonic;
}

std::string_view conditionName(std::uint8_t c) {
  return c < kCondNames.size() ? kCondNames[c] : kUnknownName;
}

}  // namespace

// charLen decides whether a byte begins a two-byte character; such a pair is copied whole. For
// example, "abcd" with limit 3 becomes "abc>>>...", and a byte below 0x20 becomes ".".
std::string printable(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t chars = 0, i = 0;
  while (i < text.size() && chars < limit) {
    const std::size_t len = charLen(text, i);
    if (len == 2) {
      out.append(text.substr(i, 2));
    } else {
      out += static_cast<unsigned char>(text[i]) < 0x20 ? '.' : text[i];
    }
    i += len;
    ++chars;
  }
  if (i < text.size()) out += ">>>...";
  return out;
}

// Example: routine MAIN starts at 10 and label LOOP is at 12. Index 12 gives "MAIN:LOOP", index 15
// gives "MAIN:loop+3", and with no label the result is "MAIN:" plus the offset from 10.
std::string DebugViews::labelColumn(std::int32_t index) const {
  std::string col;
  const auto routine = symbols_ ? symbols_->routineAt(index) : std::nullopt;
  if (!routine) {
    col = std::to_string(index);
  } else {
    col = routine->name;
    const auto label = symbols_->labelAtOrBefore(index, routine->start);
    if (label && label->index == index) {
      col += ":" + label->name;
    } else if (label) {
      col += format(":%s+%d", asciiLower(label->name).c_str(), index - label->index);
    } else {
      col += format(":%d", index - routine->start);
    }
  }
  // resize both pads and cuts, so the column is exactly 16 characters.
  col.resize(16, ' ');
  return col;
}

// A target that is exactly at a label shows only the label name; any other target shows the label
// column without its trailing blanks.
std::string DebugViews::jumpTarget(std::int32_t target) const {
  if (symbols_) {
    const auto routine = symbols_->routineAt(target);
    const auto label =
        routine ? symbols_->labelAtOrBefore(target, routine->start) : std::nullopt;
    if (label && label->index == target) return label->name;
  }
  std::string col = labelColumn(target);
  col.erase(col.find_last_not_of(' ') + 1);
  return col;
}

std::string DebugViews::operandText(std::int32_t index, std::uint8_t modeByte, std::uint8_t xReg,
                                    std::uint8_t step, std::int32_t arg) const {
  // The mode byte holds both the addressing mode and the base register.
  const std::uint8_t r = regOf(modeByte);
  switch (modeOf(modeByte)) {
    case kModeSlot: {
      const std::string name = symbols_ ? symbols_->variableAt(arg) : std::string{};
      // A slot without a name prints a fixed marker followed by the slot number.
      return "@" + (name.empty() ? sj("■■■■■ ") + std::to_string(arg) : name);
    }
    case kModeImm: return format("#%d", arg);
    case kModePool:
    case kModePoolExp: {
      // An index outside the pool prints empty quotes but still shows the number; plain pool
      // strings use '…'(n) and expanded ones use "…"[n].
      const bool inPool = arg >= 0 && static_cast<std::size_t>(arg) < m_.pool.size();
      const std::string text = inPool ? printable(m_.pool[arg], 32) : std::string{};
      return format(modeOf(modeByte) == kModePool ? "'%s'(%d)" : "\"%s\"[%d]", text.c_str(), arg);
    }
    case kModeReg:
      return step & 3 ? marked(r, step) : std::string("&").append(regName(r));
    case kModeRegDisp: {
      const std::string base = marked(r, step);
      // Frame names are looked up only for base registers from kRegCPP upward.
      const std::string name =
          symbols_ && r >= kRegCPP ? symbols_->frameName(index, r, arg) : std::string{};
      if (!name.empty()) return format("@@%s (%s[%d])", name.c_str(), base.c_str(), arg);
      return format("%s[%d]", base.c_str(), arg);
    }
    case kModeRegIdx:
      return format("&%s[%s]", std::string(regName(r)).c_str(), marked(xReg, step).c_str());
    default:
      return format("&%s[%s+%d]", std::string(regName(r)).c_str(), marked(xReg, step).c_str(),
                    arg);
  }
}

std::string DebugViews::operands(std::int32_t index, const Instruction& ins) const {
  const Op op = static_cast<Op>(ins.op);
  // In one-operand groups the index register comes from the register bits of byte b; otherwise it
  // is A.
  const std::uint8_t x = isOneOperandGroup(op) ? regOf(ins.b) : std::uint8_t{kRegA};
  auto opA = [&](std::uint8_t step) { return operandText(index, ins.a, x, step, ins.arg); };
  auto opB = [&] { return operandText(index, ins.b, kRegA, ins.step, ins.arg); };
  auto sub = [&] { return std::string(nameOr(subFunctionName(familyOf(op), ins.a))); };
  switch (kOpcodes[ins.op].form) {
    case OperandForm::None: return {};
    case OperandForm::OpA: return opA(ins.step);
    // With two operands the first is shown with step 0, so only the second operand carries the
    // step marks.
    case OperandForm::OpAB: return opA(0) + "," + opB();
    case OperandForm::Ldx: {
      const bool known = ins.arg >= 0 && static_cast<std::size_t>(ins.arg) < kSystemValueNames.size();
      return std::string(regName(ins.a)) + "," +
             std::string(known ? kSystemValueNames[ins.arg] : kUnknownName);
    }
    case OperandForm::Jump: return jumpTarget(ins.arg);
    case OperandForm::Jcc: return std::string(conditionName(ins.a)) + "," + jumpTarget(ins.arg);
    case OperandForm::Ldz: return std::string(conditionName(ins.a)) + "," + opB();
    case OperandForm::Blt: return std::string(nameOr(builtinName(ins.a)));
    case OperandForm::Sub: return sub();
    case OperandForm::SubB: return sub() + "," + opB();
    case OperandForm::List: return sub() + format(",PC(%d)", ins.arg);
    case OperandForm::Field:
      // Field 15 is shown as CLR, with no operand.
      return ins.a == 15 ? std::string(" CLR") : format(" #%d,%s", ins.a, opB().c_str());
  }
  return {};
}

std::string DebugViews::disassemble(std::int32_t index) const {
  // An index outside the code gives an empty string.
  if (index < 0 || static_cast<std::size_t>(index) >= m_.code.size()) return {};
  const Instruction& ins = m_.code[index];
  std::string out(mnemonicOf(ins.op));
  out.resize(4, ' ');
  out += ' ';
  if (ins.op < kOpcodes.size()) out += operands(index, ins);
  return out;
}

std::string DebugViews::codeListing() const {
  std::string out;
  for (std::size_t i = 0; i < m_.code.size(); ++i) {
    const Instruction& ins = m_.code[i];
    const auto index = static_cast<std::int32_t>(i);
    // Each line shows the label column, then the raw bytes in hex with only the low 16 bits of
    // arg, then the disassembly.
    out += format("%s[ %2.2x %2.2x %2.2x %2.2x %4x] ", labelColumn(index).c_str(), ins.op, ins.a,
                  ins.b, ins.step, static_cast<unsigned>(ins.arg) & 0xFFFF);
    out += disassemble(index);
    out += kLineEnd;
  }
  return out;
}

std::string DebugViews::registerView() const {
  // The view starts with the instruction at PC and a rule of 32 dashes, then the frame registers
  // and the text registers in full.
  std::string out = format("[%4d]: %s\r\n%s\r\n", m_.PC, disassemble(m_.PC).c_str(),
                           std::string(32, '-').c_str());
  out += format("[FP: %4d] [LN: %4d] [SM: %4d]\r\n", m_.FP, m_.LNK, m_.SMR);
  out += format("[IX: %4d] CCR: %4x\r\n", m_.IX, m_.CCR);
  constexpr std::size_t kWhole = std::string::npos;
  out += "URL: " + printable(m_.URL, kWhole) + kLineEnd;
  out += "REF: " + printable(m_.REF, kWhole) + kLineEnd;
  out += "AGN: " + printable(m_.AGN, kWhole) + kLineEnd;
  // A and B each print as S> with up to 64 characters of text, or as I> with the number.
  for (const auto& [name, v] : {std::pair{"A", &m_.A}, std::pair{"B", &m_.B}}) {
    out += v->isString() ? format("%s:S> %s\r\n", name, printable(v->Text, 64).c_str())
                         : format("%s:I> %d\r\n", name, v->Number);
  }
  return out;
}

std::string DebugViews::slotLine(std::int32_t j) const {
  // When pointers share a slot, B wins over C and C wins over F.
  const char* marker = j == m_.BP ? "B>" : j == m_.CP ? "C>" : j == m_.FP ? "F>" : "  ";
  const TValue& v = m_.slotValue(j);
  return v.isString() ? format("%s[%2d] S> %s\r\n", marker, j, printable(v.Text, 128).c_str())
                      : format("%s[%2d] I> %d\r\n", marker, j, v.Number);
}

std::string DebugViews::stackView() const {
  std::string out = format("[SP: %-4d][CP: %-4d][BP: %4d]\r\n", m_.SP, m_.CP, m_.BP);
  // Slots that do not exist (a wild SP) are not listed.
  const std::int32_t top = std::min<std::int64_t>(m_.SP, static_cast<std::int64_t>(m_.stack.size()));
  // The listing runs from the top slot down to the first non-global slot; a negative globalCount
  // counts as 0.
  for (std::int32_t j = top - 1; j >= std::max(m_.globalCount, 0); --j) out += slotLine(j);
  return out;
}

namespace {

// The main program's named variables from the highest slot down.
std::vector<std::pair<std::int32_t, std::string>> variablesInViewOrder(const DebugSymbols* symbols) {
  if (!symbols) return {};
  auto vars = symbols->mainVariables();
  // Variables with a negative slot are dropped; the rest are sorted with the highest slot first.
  std::erase_if(vars, [](const auto& v) { return v.first < 0; });
  std::sort(vars.begin(), vars.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  return vars;
}

}  // namespace

std::string DebugViews::variableView() const {
  std::string out;
  for (const auto& [slot, name] : variablesInViewOrder(symbols_)) {
    const TValue& v = m_.slotValue(slot);
    // Each name is right-aligned in 10 columns and each value is left-aligned in 8.
    out += v.isString() ? format("%10s= %-8s\r\n", name.c_str(), printable(v.Text, 128).c_str())
                        : format("%10s= %-8d\r\n", name.c_str(), v.Number);
  }
  return out;
}

std::vector<std::int32_t> variableSlots(const DebugSymbols* symbols) {
  std::vector<std::int32_t> slots;
  // The slots come in the same order as the lines of variableView, so entry n belongs to line n.
  for (const auto& v : variablesInViewOrder(symbols)) slots.push_back(v.first);
  return slots;
}

}  // namespace mirabo::script
