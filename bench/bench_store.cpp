// The program store at scale: 100,000 generated programs over 60 channels.
//
//   Add           every program through TDataList::Add, one in ten a second
//                 airing record for an existing one (merged in place)
//   SaveLog       the store written as TVLog.dat
//   LoadLog       that file read back
//   SortTitle     sort by title (normalized, the locale's order)
//   SortDefault   back to the default order (start; the channels' programs
//                 start together, so channel and title break many ties)
//   ApplyKeywords 200 keyword entries over every record
//
// The workload and the saved log are left in $MIRABO_STORE_DIR (default
// /tmp/mirabo_store_bench) as workload.csv (the Add records, one log line
// each) and TVLog.dat, so bench/store_vs_sqlite_csv.sh can run the same
// work through sqlite3 and Python's csv module.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "common/datetime.h"
#include "common/jtext.h"
#include "store/data_list.h"
#include "store/log_file.h"

namespace mirabo {
namespace {

constexpr int kPrograms = 100000;
constexpr int kChannels = 60;

std::string workDir() {
  const char* dir = std::getenv("MIRABO_STORE_DIR");
  std::string d = dir && *dir ? dir : "/tmp/mirabo_store_bench";
  std::filesystem::create_directories(d);
  return d;
}

std::vector<std::string> seriesNames() {
  static const char* heads[] = {"ニュース", "ドラマ", "アニメ", "映画", "ドキュメント", "旅", "料理",
                                "クイズ", "音楽", "スポーツ", "天気", "特集", "歴史", "科学"};
  static const char* tails[] = {"ウオッチ", "の時間", "スペシャル", "劇場", "紀行", "探訪", "ライブ",
                                "ワイド", "ナビ", "倶楽部", "ジャーナル", "物語", "大全", "日和"};
  std::vector<std::string> names;
  for (const char* h : heads)
    for (const char* t : tails)
      for (int v = 0; v < 12; ++v) names.push_back(sj(std::string(h) + t) + (v ? std::string(" ").append(std::to_string(v)) : std::string()));
  return names;  // 2,352 series
}

// The programs to add, in the order a script would add them, with the
// repeats that merge.
const std::vector<TDataInfo>& workload() {
  static const std::vector<TDataInfo> programs = [] {
    std::mt19937 rng(42);
    const std::vector<std::string> series = seriesNames();
    const std::string desc = sj("出演：山田太郎、鈴木花子。今回は特集「日本の四季」をお届けします。字幕放送。");
    std::vector<TDataInfo> out;
    const auto base = static_cast<std::uint32_t>(wallSeconds(2024, 6, 1, 4, 0, 0));
    std::vector<std::uint32_t> next(kChannels, base);
    for (int i = 0; out.size() < static_cast<std::size_t>(kPrograms); ++i) {
      const int ch = i % kChannels;
      TDataInfo r;
      r.ChannelNo = ch + 1;
      r.Channel = sj("チャンネル") + std::to_string(ch + 1) + (ch % 3 ? "" : " HD");
      r.Start = next[static_cast<std::size_t>(ch)];
      r.End = r.Start + 1800 * (1 + rng() % 3);
      next[static_cast<std::size_t>(ch)] = r.End;
      r.Date = secondsToDateTime(r.Start);
      r.Title = series[rng() % series.size()] + " #" + std::to_string(1 + rng() % 50);
      r.Genre = sj("ドラマ");
      r.Description = desc + std::to_string(i);
      r.Url = "http://example.jp/program/" + std::to_string(i);
      out.push_back(r);
      if (i % 10 == 9 && !out.empty()) {  // the same airing again, other case
        TDataInfo again = out[out.size() - 1 - rng() % std::min<std::size_t>(out.size(), 500)];
        again.Channel = again.Channel + "";
        for (char& c : again.Channel)
          if (c == 'H') c = 'h';
        again.Description += sj("（再取得）");
        out.push_back(again);
      }
    }
    return out;
  }();
  return programs;
}

std::vector<TKeyword> keywords200() {
  const std::vector<std::string> series = seriesNames();
  std::mt19937 rng(7);
  std::vector<TKeyword> keys;
  for (int i = 0; i < 200; ++i) {
    TKeyword k;
    k.Target = static_cast<std::int32_t>(rng() % 3);
    const std::string& s = series[rng() % series.size()];
    k.Keyword = std::string(i % 10 == 0 ? "^" : "").append(s, 0, s.find(' '));
    if (i % 4 == 0) k.Excludes = sj("再放送,ダイジェスト");
    k.Recording = i % 5 == 0;
    if (k.Recording && i % 2 == 0) k.Numbers = "1-5,12,20-30";
    keys.push_back(k);
  }
  return keys;
}

void fill(TDataList& store) {
  for (const TDataInfo& r : workload()) store.Add(r);
}

std::string logPath() { return workDir() + "/TVLog.dat"; }

void writeWorkloadFiles() {
  static bool done = false;
  if (done) return;
  done = true;
  std::ofstream out(workDir() + "/workload.csv", std::ios::binary);
  std::string line;
  for (const TDataInfo& r : workload()) {
    logLine(r, line);
    out << line << "\r\n";
  }
  TDataList store;
  store.LogFileName = logPath();
  fill(store);
  store.SaveLog();
}

void BM_Add(benchmark::State& state) {
  const auto& programs = workload();
  for (auto _ : state) {
    auto store = std::make_unique<TDataList>();
    store->NotifyEnabled = false;
    for (const TDataInfo& r : programs) store->Add(r);
    state.SetLabel(std::to_string(store->Count()) + " records");
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(programs.size()));
}
BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond);

void BM_SaveLog(benchmark::State& state) {
  TDataList store;
  fill(store);
  store.LogFileName = workDir() + "/TVLog.save.dat";
  for (auto _ : state) benchmark::DoNotOptimize(store.SaveLog());
  state.SetItemsProcessed(state.iterations() * store.Count());
}
BENCHMARK(BM_SaveLog)->Unit(benchmark::kMillisecond);

void BM_LoadLog(benchmark::State& state) {
  writeWorkloadFiles();
  int count = 0;
  for (auto _ : state) {
    auto store = std::make_unique<TDataList>();
    store->LoadLog(logPath());
    count = store->Count();
    state.PauseTiming();  // freeing the records is not part of reading
    store.reset();
    state.ResumeTiming();
  }
  state.SetLabel(std::to_string(count) + " records");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoadLog)->Unit(benchmark::kMillisecond);

void BM_SortTitle(benchmark::State& state) {
  TDataList store;
  fill(store);
  for (auto _ : state) {
    state.PauseTiming();
    store.SortDefault();
    state.ResumeTiming();
    store.Sort(5);
  }
  state.SetItemsProcessed(state.iterations() * store.Count());
}
BENCHMARK(BM_SortTitle)->Unit(benchmark::kMillisecond);

void BM_SortDefault(benchmark::State& state) {
  TDataList store;
  fill(store);
  for (auto _ : state) {
    state.PauseTiming();
    store.Sort(5);
    state.ResumeTiming();
    store.SortDefault();
  }
  state.SetItemsProcessed(state.iterations() * store.Count());
}
BENCHMARK(BM_SortDefault)->Unit(benchmark::kMillisecond);

void BM_ApplyKeywords(benchmark::State& state) {
  TDataList store;
  fill(store);
  for (const TKeyword& k : keywords200()) store.Keywords.AddEntry(k);
  store.Keywords.SetSortMode(false);
  for (auto _ : state) {
    store.Keywords.AddEntry(TKeyword{1, false, "\x01", "", ""});  // a change: prepared anew
    store.Keywords.DeleteEntry(store.Keywords.Count() - 1);
    store.ApplyKeywords();
  }
  int marked = 0;
  for (int i = 0; i < store.Count(); ++i) marked += store.GetMark(i) != 0;
  state.SetLabel(std::to_string(marked) + " marked");
  state.SetItemsProcessed(state.iterations() * store.Count());
}
BENCHMARK(BM_ApplyKeywords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mirabo
