// TIEHTTP and page text conversion speed.
//
//   MIRABO_BENCH_URL    address of a page to fetch (bench/net_vs_curl.sh
//                       serves a 300 KB page with nginx)
//   MIRABO_BENCH_EUC    a large EUC-JP page; MIRABO_BENCH_UTF8 a UTF-8 one
// Without the variables the fetch is skipped and 8 MB pages are made up.
// iconv(3) converts the same pages in memory in the same harness, so
// bench/net_vs_curl.sh compares function with function.

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cerrno>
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
  std::size_t out = 0;
  for (auto _ : state) {
    std::string text = mirabo::net::convertPage(page).text;
    out = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["out_bytes"] = static_cast<double>(out);
}

void BM_ConvertEucJp(benchmark::State& state) { convert(state, eucPage()); }
void BM_ConvertUtf8(benchmark::State& state) { convert(state, utf8Page()); }

// `iconv -c -f from -t CP932` as a function: one output buffer of the
// input's size (CP932 never takes more bytes than UTF-8 or EUC-JP), a byte
// it cannot convert skipped.
std::size_t iconvToCp932(iconv_t cd, const std::string& page, std::string& out) {
  out.resize(page.size() + 16);
  char* in = const_cast<char*>(page.data());
  std::size_t inLeft = page.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0 && iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
    if (errno != EILSEQ && errno != EINVAL) break;
    ++in;
    --inLeft;
  }
  out.resize(out.size() - outLeft);
  return out.size();
}

void iconvBench(benchmark::State& state, const char* from, const std::string& page) {
  iconv_t cd = iconv_open("CP932", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  std::string out;
  for (auto _ : state) {
    std::string text;
    iconvToCp932(cd, page, text);
    out.swap(text);
    benchmark::DoNotOptimize(out);
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["out_bytes"] = static_cast<double>(out.size());
}

void BM_IconvEucJp(benchmark::State& state) { iconvBench(state, "EUC-JP", eucPage()); }
void BM_IconvUtf8(benchmark::State& state) { iconvBench(state, "UTF-8", utf8Page()); }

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
BENCHMARK(BM_IconvEucJp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IconvUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Get200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Execute200)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
