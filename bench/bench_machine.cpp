// The interpreter's dispatch loop on a hand-assembled integer loop, with the
// event hook switched off, at its default cadence, and calling out at every
// check; and the longest gap between event calls (how soon Stop is seen).
//
//   s := 0; i := 0; WHILE i < n DO BEGIN s := s + i; i := i + 1 END
//
// assembled the way the compiler lays out such a loop (12 instructions per
// round).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "script/compiler/script.h"
#include "script/runtime/vm/machine.h"

namespace {

using namespace mirabo::script;

Instruction ins(Op op, std::uint8_t a, std::uint8_t b, std::int32_t arg) {
  return Instruction{static_cast<std::uint8_t>(op), a, b, 0, arg};
}

constexpr std::uint8_t kA = modeByte(kModeReg, kRegA);
constexpr std::uint8_t kImm = modeByte(kModeImm, 0);
constexpr std::uint8_t kSlot = modeByte(kModeSlot, 0);
constexpr int kInstructionsPerRound = 12;

// Globals: slot 0 = s, slot 1 = i.
void loadLoop(TMachine& m, std::int32_t n) {
  m.resetCode();
  m.globalCount = 2;
  m.code = {
      ins(Op::CLR, kSlot, 0, 0),          // 0  s := 0
      ins(Op::CLR, kSlot, 0, 1),          // 1  i := 0
      ins(Op::LDD, kA, kSlot, 1),         // 2  top: A := i
      ins(Op::CMP, kA, kImm, n),          // 3  i < n ?
      ins(Op::LDZ, kLT, kA, 0),           // 4
      ins(Op::TST, kA, kImm, -1),         // 5
      ins(Op::JCC, kEQ, 0, 15),           // 6  leave
      ins(Op::LDD, kA, kSlot, 0),         // 7  s := s + i
      ins(Op::ADD, kA, kSlot, 1),         // 8
      ins(Op::STD, kA, kSlot, 0),         // 9
      ins(Op::LDD, kA, kSlot, 1),         // 10 i := i + 1
      ins(Op::ADD, kA, kImm, 1),          // 11
      ins(Op::STD, kA, kSlot, 1),         // 12
      ins(Op::JMP, 0, 0, 2),              // 13
      ins(Op::NOP, 0, 0, 0),              // 14 (not reached)
      ins(Op::HALT, 0, 0, 0),             // 15
      ins(Op::NOP, 0, 0, 0),              // spare final instruction
  };
  m.resetRun();
}

double threadCpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Counts event calls and the longest gap between two of them, in wall time
// (what a user waits, including time the scheduler gave to others) and in
// this thread's CPU time (what the cadence itself costs).
class CountingHost : public Host {
 public:
  void processEvents() override {
    const auto now = std::chrono::steady_clock::now();
    const double cpu = threadCpuMillis();
    if (calls > 0) {
      maxGap = std::max(maxGap, now - last);
      maxCpuGapMs = std::max(maxCpuGapMs, cpu - lastCpuMs);
    }
    last = now;
    lastCpuMs = cpu;
    ++calls;
  }
  std::int64_t calls = 0;
  std::chrono::steady_clock::time_point last;
  std::chrono::steady_clock::duration maxGap{};
  double lastCpuMs = 0, maxCpuGapMs = 0;
};

void runLoop(benchmark::State& state, std::uint32_t interval, std::uint32_t periodMicros) {
  constexpr std::int32_t kRounds = 1'000'000;
  TMachine m;
  CountingHost host;
  m.setHost(&host);
  m.eventInterval = interval;
  m.eventPeriodMicros = periodMicros;
  loadLoop(m, kRounds);
  for (auto _ : state) {
    m.resetRun();
    m.run(2);
    benchmark::DoNotOptimize(m.stack[0].Number);
  }
  if (m.stack[0].Number != static_cast<std::int32_t>(std::int64_t{kRounds} * (kRounds - 1) / 2)) {
    state.SkipWithError("wrong sum");
  }
  const double instructions = double(kInstructionsPerRound) * kRounds * double(state.iterations());
  state.counters["instr/s"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
  state.counters["event_calls"] = double(host.calls) / double(state.iterations());
  state.counters["max_gap_ms"] = std::chrono::duration<double, std::milli>(host.maxGap).count();
  state.counters["max_cpu_gap_ms"] = host.maxCpuGapMs;
}

// The fetch counter never runs out: no clock reads, no event calls.
void BM_DispatchNoEventHook(benchmark::State& state) { runLoop(state, 1u << 30, 0); }
// The default cadence: a clock check every 1024 instructions, an event call
// every 10 ms.
void BM_DispatchDefaultCadence(benchmark::State& state) {
  TMachine probe;
  runLoop(state, probe.eventInterval, probe.eventPeriodMicros);
}
// Calling out at every check (every 1024 instructions).
void BM_DispatchEventsEveryCheck(benchmark::State& state) { runLoop(state, 1024, 0); }
// Calling out after every instruction, the cost the cadence avoids.
void BM_DispatchEventsEveryInstruction(benchmark::State& state) { runLoop(state, 1, 0); }

// A user who presses Stop 100 ms into the run: the press is seen at the
// first event call after that moment.
class StoppingHost : public Host {
 public:
  explicit StoppingHost(TScript& s) : script(s) {}
  void processEvents() override {
    if (!asked && std::chrono::steady_clock::now() >= pressedAt) {
      asked = true;
      script.Stop();
    }
  }
  TScript& script;
  std::chrono::steady_clock::time_point pressedAt;
  bool asked = false;
};

// A loop around STRIP of a page of state.range(0) bytes (built by doubling
// in the script); the wall time from the press of Stop to the run's end.
void BM_StopDuringStrip(benchmark::State& state) {
  TScript script;
  script.CompileText("SCRIPT stopstrip;\r\nVAR p, t;\r\nBEGIN\r\n"
                     "  p := '<tr><td class=\"t\">21:00</td><td>News &amp; weather</td></tr>';\r\n"
                     "  WHILE LENGTH(p) < " + std::to_string(state.range(0)) + " DO p := p + p;\r\n"
                     "  WHILE 1 DO BEGIN t := p; STRIP(t) END;\r\n"
                     "END.\r\n");
  StoppingHost host(script);
  script.machine().setHost(&host);
  double worstMs = 0, sumMs = 0;
  for (auto _ : state) {
    script.ResetRun();
    host.asked = false;
    host.pressedAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    script.Run(2);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - host.pressedAt).count();
    if (!host.asked) state.SkipWithError("the run ended without Stop");
    worstMs = std::max(worstMs, ms);
    sumMs += ms;
  }
  state.counters["stop_ms_max"] = worstMs;
  state.counters["stop_ms_mean"] = sumMs / double(state.iterations());
}

BENCHMARK(BM_StopDuringStrip)->Arg(1 << 20)->Arg(5 << 20)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchNoEventHook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchDefaultCadence)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchEventsEveryCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchEventsEveryInstruction)->Unit(benchmark::kMillisecond);

}  // namespace
