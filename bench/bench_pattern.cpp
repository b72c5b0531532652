// The pattern matcher counting matching lines of a 20 MB Shift-JIS listing
// text, the way `grep -c` does, and (built with libpcre2-8) PCRE2's
// pcre2_match without JIT doing the same in the same loop over the same text
// in memory, so bench/pattern_vs_pcre.sh can set the figures side by side.
// Each line is its own subject on both sides. Our `^` is the start of any
// line in the text searched, so PCRE2 compiles with PCRE2_MULTILINE (`^`
// after any LF there too); a line here ends in the CR of its CR LF. The text is generated (fixed seed); with
// MIRABO_PATTERN_TEXT=path it is read from there, or written there first
// when the file does not exist yet.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/jtext.h"
#include "script/runtime/pattern/pattern.h"

#ifdef MIRABO_BENCH_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

namespace {

using mirabo::sj;

std::string generateListing(std::size_t bytes) {
  const std::vector<std::string> channels = {sj("ＮＨＫ総合"), sj("教育"), "NHK BS1", "BS-i",
                                             "WOWOW", sj("日本テレビ"), sj("テレビ東京")};
  const std::vector<std::string> words = {
      sj("ドラマ"), sj("ニュース"), sj("天気"), sj("映画"), sj("アニメ"), sj("料理"),
      sj("旅番組"), sj("スポーツ"), sj("音楽"), sj("再放送"), sj("字幕"), sj("特集"),
      "the", "show", "live", "talk", "news", "part", sj("「名作」"), sj("第"), sj("話")};
  std::mt19937 rng(42);
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  std::string text;
  text.reserve(bytes + 256);
  while (text.size() < bytes) {
    text += "2006/" + std::to_string(1 + rng() % 12) + "/" + std::to_string(1 + rng() % 28) + " ";
    text += std::to_string(rng() % 24) + ":" + std::to_string(10 + rng() % 50) + " ";
    text += pick(channels) + " ";
    const int n = 4 + static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) text += pick(words) + (rng() % 3 ? "" : " ");
    if (rng() % 20 == 0) text += "QX" + std::to_string(rng() % 100);
    text += "\r\n";
  }
  return text;
}

const std::string& listing() {
  static const std::string text = [] {
    const char* path = std::getenv("MIRABO_PATTERN_TEXT");
    if (path) {
      std::ifstream in(path, std::ios::binary);
      if (in) return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string t = generateListing(20u << 20);
    if (path) std::ofstream(path, std::ios::binary) << t;
    return t;
  }();
  return text;
}

// Lines (without their LF) for which `matches` holds.
template <class Matches>
std::size_t countMatchingLines(std::string_view text, Matches matches) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const std::size_t end = nl ? static_cast<const char*>(nl) - text.data() : text.size();
    if (matches(text.substr(pos, end - pos))) ++count;
    pos = end + 1;
  }
  return count;
}

void reportLines(benchmark::State& state, std::size_t lines, std::size_t bytes) {
  state.counters["lines"] = static_cast<double>(lines);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

#ifdef MIRABO_BENCH_PCRE2
// PCRE2 in byte mode, multi-line, interpreted (no pcre2_jit_compile), the
// match data made once.
void registerPcre2(const char* name, const std::string& source) {
  benchmark::RegisterBenchmark((std::string("pcre2_") + name).c_str(), [source](benchmark::State& state) {
    const std::string& text = listing();
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), PCRE2_MULTILINE,
                                     &error, &offset, nullptr);
    if (!code) {
      state.SkipWithError("pcre2_compile failed");
      return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    auto matches = [&](std::string_view line) {
      return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0, data,
                         nullptr) >= 0;
    };
    std::size_t lines = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lines = countMatchingLines(text, matches));
    reportLines(state, lines, text.size());
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  })->Unit(benchmark::kMillisecond);
}
#endif

struct PatternRow {
  const char* name;
  std::string ours;   // the script language's pattern
  std::string pcre2;  // the PCRE2 equivalent
};

// Names match the rows of bench/pattern_vs_pcre.sh.
void registerAll() {
  const std::vector<PatternRow> rows = {
      {"literal", sj("再放送"), sj("再放送")},
      {"digits", R"(\d+)", R"(\d+)"},
      {"set", "[QXZ]+[0-9]", "[QXZ]+[0-9]"},
      {"alternative", "WOWOW|BS-i|NHK BS1", "WOWOW|BS-i|NHK BS1"},
      {"leading_star", sj("*字幕"), sj("^.*?字幕")},
      {"anchored", "^2006/12/", "^2006/12/"},
      {"group_repeat", sj("(ドラマ|映画)+再"), sj("(?:ドラマ|映画)+再")}};
  for (const auto& row : rows) {
    benchmark::RegisterBenchmark(row.name, [source = row.ours](benchmark::State& state) {
      const std::string& text = listing();
      const mirabo::script::Pattern p(source);
      std::size_t lines = 0;
      auto matches = [&](std::string_view line) { return p.contains(line); };
      for (auto _ : state) benchmark::DoNotOptimize(lines = countMatchingLines(text, matches));
      reportLines(state, lines, text.size());
    })->Unit(benchmark::kMillisecond);
#ifdef MIRABO_BENCH_PCRE2
    registerPcre2(row.name, row.pcre2);
#endif
  }
}

// Patterns that are exponential or polynomial for a plain backtracking
// matcher, on one long line of n "a"s with no match: the fitted complexity
// should come out as O(N).
void registerAdversarial() {
  const std::vector<std::pair<const char*, std::string>> patterns = {
      {"adv_stars", "a*a*a*a*b"},  {"adv_leading_star", "*a*a*a*b"},
      {"adv_group", "((a|aa)+)+b"}, {"adv_runs", R"(\a+\a+\a+b)"}};
  for (const auto& [name, source] : patterns) {
    benchmark::RegisterBenchmark(name, [source = source](benchmark::State& state) {
      const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
      const mirabo::script::Pattern p(source);
      for (auto _ : state) benchmark::DoNotOptimize(p.find(text));
      state.SetComplexityN(state.range(0));
    })->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();
  }
}

const bool kRegistered = (registerAll(), registerAdversarial(), true);

}  // namespace
