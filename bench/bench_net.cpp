// TIEHTTP and page text conversion speed.
//
//   MIRABO_BENCH_URL    address of a page to fetch (bench/net_vs_curl.sh
//                       serves a 300 KB page with nginx)
//   MIRABO_BENCH_EUC    a large EUC-JP page; MIRABO_BENCH_UTF8 a UTF-8 one
// Without the variables the fetch is skipped and 8 MB pages are made up.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/encoding.h"
#include "common/jtext.h"
#include "net/page_convert.h"
#include "net/tiehttp.h"

namespace {

constexpr int kFetches = 200;

std::string fileOrEmpty(const char* variable) {
  const char* path = std::getenv(variable);
  if (!path) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string madeUpUtf8Page() {
  const std::string line = "<td>２１:００ ニュース番組〜今日の出来事 (字)</td>\n";
  std::string page;
  while (page.size() < (8u << 20)) page += line;
  return page;
}

const std::string& utf8Page() {
  static const std::string page = [] {
    std::string p = fileOrEmpty("MIRABO_BENCH_UTF8");
    return p.empty() ? madeUpUtf8Page() : p;
  }();
  return page;
}

const std::string& eucPage() {
  static const std::string page = [] {
    std::string p = fileOrEmpty("MIRABO_BENCH_EUC");
    if (!p.empty()) return p;
    return "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=EUC-JP\">\n" +
           mirabo::convertFromSjis(mirabo::utf8ToSjis(madeUpUtf8Page()), "EUC-JP");
  }();
  return page;
}

void convert(benchmark::State& state, const std::string& page) {
  for (auto _ : state) benchmark::DoNotOptimize(mirabo::net::convertPage(page));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}

void BM_ConvertEucJp(benchmark::State& state) { convert(state, eucPage()); }
void BM_ConvertUtf8(benchmark::State& state) { convert(state, utf8Page()); }

// 200 sequential GETs through the component, as a script round does them.
void BM_Get200(benchmark::State& state) {
  const char* url = std::getenv("MIRABO_BENCH_URL");
  if (!url) {
    state.SkipWithError("MIRABO_BENCH_URL not set");
    return;
  }
  mirabo::net::TIEHTTP http;
  std::size_t bytes = 0;
  for (auto _ : state)
    for (int i = 0; i < kFetches; ++i) bytes += http.Get(url).size();
  state.counters["bytes_per_get"] = static_cast<double>(bytes) / (state.iterations() * kFetches);
}

// The same without turning the body into page text: the transfer alone.
void BM_Execute200(benchmark::State& state) {
  const char* url = std::getenv("MIRABO_BENCH_URL");
  if (!url) {
    state.SkipWithError("MIRABO_BENCH_URL not set");
    return;
  }
  mirabo::net::TIEHTTP http;
  for (auto _ : state)
    for (int i = 0; i < kFetches; ++i) http.Execute(url);
}

BENCHMARK(BM_ConvertEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Execute200)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
