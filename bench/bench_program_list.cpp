// The program list over 100,000 programs, offscreen: the model reset a run
// ends with, a sort by title from the header, and paging through the whole
// list with every page painted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "app/gui/programs/program_area.h"
#include "app/gui/programs/program_list_view.h"
#include "app/gui/programs/program_model.h"
#include "common/datetime.h"
#include "gui_bench_services.h"

using namespace mirabo;
using namespace mirabo::gui;

namespace {

constexpr int kPrograms = 100000;

// One window part over a full store, made once for all benchmarks.
struct Bench : mirabo::gui::benchtools::WindowPartsBench {
  ProgramArea* area = nullptr;

  Bench() {
    TDataList& s = controller.store();
    const auto start = static_cast<std::uint32_t>(wallSeconds(2024, 5, 1, 4, 0, 0));
    for (int i = 0; i < kPrograms; ++i) {
      TDataInfo p;
      p.ChannelNo = i % 12 + 1;
      p.Channel = "Channel " + std::to_string(p.ChannelNo);
      p.Start = start + static_cast<std::uint32_t>(i / 12) * 900;
      p.End = p.Start + 1800;
      p.Mark = static_cast<std::uint8_t>(i % 7 < 5 ? i % 7 % 5 : 0);
      p.Title = "Program " + std::to_string((i * 7919) % 20011) + " #" + std::to_string(i % 13);
      p.Description = "A description of program " + std::to_string(i) + ", long enough to fill the column.";
      p.Url = "http://tv.example/p/" + std::to_string(i);
      s.Add(p);
    }
    area = new ProgramArea(parts, &window);
    window.resize(1000, 700);
    area->resize(1000, 700);
    window.show();
    QApplication::processEvents();
  }
  ProgramListView& view() { return area->view(); }
};

Bench& bench() { return mirabo::gui::benchtools::offscreenFixture<Bench>(); }

// What the end of a run does: the model catches up in one reset, and the
// visible page is painted again.
void BM_ModelReset(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    Q_EMIT b.controller.lockChanged(true);
    Q_EMIT b.controller.lockChanged(false);
    b.view().viewport()->repaint();
  }
  state.counters["rows"] = b.area->model().rowCount();
}
BENCHMARK(BM_ModelReset)->Unit(benchmark::kMillisecond);

// A click on タイトル: ascending and descending in turn, with the first row
// selected and the page painted.
void BM_SortByTitleFromHeader(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    b.area->sortByColumn(5);
    b.view().viewport()->repaint();
  }
  state.counters["rows"] = b.area->model().rowCount();
}
BENCHMARK(BM_SortByTitleFromHeader)->Unit(benchmark::kMillisecond);

// The store's own part of that click, for comparison: the sort alone.
void BM_StoreSortByTitle(benchmark::State& state) {
  Bench& b = bench();
  TDataList& s = b.controller.store();
  for (auto _ : state) {
    s.SortDescending = !s.SortDescending;
    s.Sort(5);
  }
}
BENCHMARK(BM_StoreSortByTitle)->Unit(benchmark::kMillisecond);

// Paging from the first row to the last, painting every page.
void BM_ScrollWholeList(benchmark::State& state) {
  Bench& b = bench();
  QScrollBar* bar = b.view().verticalScrollBar();
  std::int64_t pages = 0;
  double slowestMs = 0, totalMs = 0;
  for (auto _ : state) {
    pages = 0;
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
      const auto t0 = std::chrono::steady_clock::now();
      bar->setValue(v);
      b.view().viewport()->repaint();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      slowestMs = std::max(slowestMs, ms);
      totalMs += ms;
      ++pages;
    }
    bar->setValue(0);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["page_ms_mean"] = pages ? totalMs / static_cast<double>(pages * state.iterations()) : 0;
  state.counters["page_ms_max"] = slowestMs;
}
BENCHMARK(BM_ScrollWholeList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
