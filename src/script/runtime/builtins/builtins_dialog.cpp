// Built-ins that reach the user interface through the host: MESSAGE and
// EXITMESSAGE, SHOWWINDOW, INPUT (WIN), SLEEP and CLIPBOARD (XBLT), and
// PRINT (generic call).

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "common/sjis.h"
#include "script/runtime/builtins/builtin_args.h"
#include "script/runtime/builtins/builtin_families.h"
#include "script/runtime/builtins/cmd_table.h"
#include "script/runtime/vm/machine.h"
#include "script/runtime/vm/sub_functions.h"

namespace mirabo::script {
namespace {

constexpr std::size_t kInputLimit = 255;  // bytes an input box holds

// At most `limit` bytes of `text`, never ending inside a double-byte
// character.
std::string cutAtChar(std::string_view text, std::size_t limit) {
  std::size_t end = 0;
  while (end < text.size() && nextChar(text, end) <= limit) end = nextChar(text, end);
  return std::string(text.substr(0, end));
}

// Waits `ms` milliseconds in short slices, letting the host process its
// events so that Stop ends the wait (and the run) at once.
void waitMillis(TMachine& m, std::int32_t ms) {
  using Clock = std::chrono::steady_clock;
  constexpr Clock::duration kSlice = std::chrono::milliseconds(10);
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    m.host->processEvents();
    const Clock::time_point now = Clock::now();
    if (m.finished() || now >= end) return;
    std::this_thread::sleep_for(std::min(kSlice, end - now));
  }
}

// MSG: shows A and waits for the user; with argument 1 (EXITMESSAGE) the
// run goes on at code index 0, the prologue that halts.
void messageHandler(TMachine& m, const Instruction& ins) {
  m.host->messageBox(m.A.asText(), kAppTitle, MessageButtons::Ok);
  if (ins.arg == 1) m.PC = 0;
}

// SHOW: A selects the main window's state (0 to 4); other values nothing.
void showHandler(TMachine& m, const Instruction&) {
  const std::int32_t state = m.A.Number;
  if (state < 0 || state > static_cast<std::int32_t>(WindowState::Minimized)) return;
  m.host->setWindowState(static_cast<WindowState>(state));
}

// INP: caption B, prompt A, the operand variable as the edited text. OK
// stores the text into the variable and gives A := 1; Cancel gives A := 0
// and leaves the variable alone.
void inputHandler(TMachine& m, const Instruction& ins) {
  const Operand target = m.operandB(ins);
  std::string text = cutAtChar(m.get(target).asText(), kInputLimit);
  const bool ok = m.host->inputDialog(m.B.asText(), m.A.asText(), text);
  if (ok) m.put(target, TValue::string(cutAtChar(text, kInputLimit)));
  m.A = TValue::integer(ok ? 1 : 0);
}

const BuiltinEntry kWinTable[] = {
    {WinSub::MSG, messageHandler}, {WinSub::SHOW, showHandler}, {WinSub::INP, inputHandler}};

// SLEP: an integer A waits A milliseconds; a string waits nothing.
void sleepHandler(TMachine& m, const Instruction&) {
  if (m.A.isInt() && m.A.Number > 0) waitMillis(m, m.A.Number);
}

// CLIP: the clipboard text := B; then A above 0 waits A milliseconds.
void clipboardHandler(TMachine& m, const Instruction&) {
  m.host->setClipboardText(m.B.Text);
  if (m.A.Number > 0) waitMillis(m, m.A.Number);
}

const BuiltinEntry kXbltTable[] = {{XbltSub::SLEP, sleepHandler}, {XbltSub::CLIP, clipboardHandler}};

// PRINT(values...): their texts joined with nothing, as one output line;
// A := that text.
void printHandler(TMachine& m, const Instruction&) {
  const CallArgs args(m);
  std::string line;
  for (std::int32_t k = 0; k < args.count(); ++k) line += args.at(k).asText();
  m.host->printLine(line);
  m.A = TValue::string(std::move(line));
}

const BuiltinEntry kBltTable[] = {{bnPRINT, printHandler}};

}  // namespace

void installDialogBuiltins(TMachine& m) {
  m.registerBuiltins(Family::WIN, kWinTable);
  m.registerBuiltins(Family::XBLT, kXbltTable);
  m.registerBuiltins(Family::BLT, kBltTable);
}

}  // namespace mirabo::script
