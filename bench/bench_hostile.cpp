// Hostile pages through STRIP, link extraction and the clip at 1 to 8 MB:
// a tag that never closes, quotes that never close in every tag, and a
// comment that never ends. Each family reports its fit to O(n); a time
// that grew with the square of the size would show as a large RMS and a
// quadratic-looking per-size table.
//
//   build/bench/bench/bench_hostile

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "script/runtime/html/clipping.h"
#include "script/runtime/html/links.h"
#include "script/runtime/html/strip.h"

namespace {

using namespace mirabo::script;

std::string repeat(std::string_view unit, std::size_t bytes) {
  std::string s;
  s.reserve(bytes + unit.size());
  while (s.size() < bytes) s += unit;
  return s;
}

enum Shape { kNoClosingBracket, kUnclosedQuotes, kUnclosedComment };

std::string hostilePage(Shape shape, std::size_t bytes) {
  switch (shape) {
    case kNoClosingBracket: return "<p " + repeat("abc def ", bytes);
    case kUnclosedQuotes: return repeat("<a href='x>text ", bytes);
    case kUnclosedComment: return "a<!--" + repeat("<br>", bytes);
  }
  return {};
}

constexpr std::int64_t kMB = 1024 * 1024;

template <Shape S>
void strip_hostile(benchmark::State& state) {
  const std::string page = hostilePage(S, static_cast<std::size_t>(state.range(0)));
  const TTagActions tags;
  for (auto _ : state) benchmark::DoNotOptimize(stripHtml(page, tags, 0));
  state.SetComplexityN(state.range(0));
}

template <Shape S>
void links_hostile(benchmark::State& state) {
  const std::string page = hostilePage(S, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(extractLinks(page, "http://h/a/b.html", "", LinkFilter::Address));
  state.SetComplexityN(state.range(0));
}

template <Shape S>
void clip_hostile(benchmark::State& state) {
  const std::string page = hostilePage(S, static_cast<std::size_t>(state.range(0)));
  const TListNode tpl{"t", parseTemplate("<a href='${link}'>${title}</a>")};
  for (auto _ : state) benchmark::DoNotOptimize(clipRecords(page, tpl));
  state.SetComplexityN(state.range(0));
}

#define HOSTILE(fn, shape)                                                             \
  BENCHMARK(fn<shape>)->Name(#fn "/" #shape)->RangeMultiplier(2)->Range(kMB, 8 * kMB) \
      ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)

HOSTILE(strip_hostile, kNoClosingBracket);
HOSTILE(strip_hostile, kUnclosedQuotes);
HOSTILE(strip_hostile, kUnclosedComment);
HOSTILE(links_hostile, kNoClosingBracket);
HOSTILE(links_hostile, kUnclosedQuotes);
HOSTILE(links_hostile, kUnclosedComment);
HOSTILE(clip_hostile, kNoClosingBracket);
HOSTILE(clip_hostile, kUnclosedQuotes);
HOSTILE(clip_hostile, kUnclosedComment);

}  // namespace
