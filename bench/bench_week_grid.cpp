// The week grid over 100,000 programs (60 channels, one week), offscreen:
// a full repaint of the visible grid with the hour lists kept, the same
// right after the store changed (every list made again), the store's hour
// lists alone, made fresh and read back, and the keyword dialog's OK with
// 200 keywords (every program marked again, the files written, the list
// sorted by marks).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "app/core/week_layout.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/keywords/keyword_dialog.h"
#include "app/gui/keywords/keyword_editing.h"
#include "app/gui/main/action_table.h"
#include "app/gui/main/window_parts.h"
#include "app/gui/programs/program_area.h"
#include "app/gui/week/week_area.h"
#include "app/gui/week/week_grid.h"
#include "app/gui/week/week_model.h"
#include "common/datetime.h"
#include "gui_bench_services.h"

using namespace mirabo;
using namespace mirabo::gui;

namespace {

constexpr int kPrograms = 100000;
constexpr int kChannels = 60;
constexpr int kKeywords = 200;

// The list and the grid over a full store, made once for all benchmarks.
struct Bench : mirabo::gui::benchtools::WindowPartsBench {
  WeekArea* week = nullptr;
  std::uint32_t first = 0;

  Bench() {
    controller.engine().loadData();
    TDataList& s = controller.store();
    first = static_cast<std::uint32_t>(wallSeconds(2024, 5, 1, 4, 0, 0));
    // 60 channels x 7 days of programs about 100 minutes apart.
    const std::uint32_t step = 7 * 86400 / (kPrograms / kChannels);
    for (int i = 0; i < kPrograms; ++i) {
      TDataInfo p;
      p.ChannelNo = i % kChannels + 1;
      p.Channel = "Channel " + std::to_string(p.ChannelNo);
      p.Start = first + static_cast<std::uint32_t>(i / kChannels) * step + (i % 7) * 60;
      p.End = p.Start + step;
      p.Title = "Program " + std::to_string((i * 7919) % 20011) + " #" + std::to_string(i % 13);
      p.Mark = static_cast<std::uint8_t>(i % 11 == 0 ? kMarkReserved : i % 5 == 0 ? kMarkRecorded : 0);
      s.Add(p);
    }
    new ProgramArea(parts, &window);
    week = new WeekArea(parts, &window);
    window.resize(1200, 900);
    week->resize(1200, 900);
    window.show();
    QApplication::processEvents();
    // Evening rows in view: the busiest part of the grid.
    week->grid().scrollTo(week->model().index(15, 0), QAbstractItemView::PositionAtTop);
  }
  WeekGrid& grid() { return week->grid(); }
  int visibleCells() {
    int n = 0;
    const QRect vp = grid().viewport()->rect();
    for (int r = 0; r < week->model().rowCount(); ++r)
      for (int c = 0; c < week->model().columnCount(); ++c)
        n += vp.intersects(grid().visualRect(week->model().index(r, c))) ? 1 : 0;
    return n;
  }
};

Bench& bench() { return mirabo::gui::benchtools::offscreenFixture<Bench>(); }

// A repaint of the whole visible grid; the hour lists are kept.
void BM_GridRepaint(benchmark::State& state) {
  Bench& b = bench();
  b.grid().viewport()->repaint();
  for (auto _ : state) b.grid().viewport()->repaint();
  state.counters["cells"] = b.visibleCells();
  state.counters["programs"] = b.controller.store().Count();
}
BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMillisecond);

// A mark changed: the next repaint makes the visible cells' lists again.
void BM_GridRepaintAfterMarkChange(benchmark::State& state) {
  Bench& b = bench();
  TDataList& s = b.controller.store();
  std::uint8_t mark = kMarkReserved;
  for (auto _ : state) {
    mark = mark == kMarkReserved ? kMarkRecorded : kMarkReserved;
    s.SetMark(1, mark);
    b.grid().viewport()->repaint();
  }
}
BENCHMARK(BM_GridRepaintAfterMarkChange)->Unit(benchmark::kMillisecond);

// The store alone: every hour list of the week after a change (made again),
// and read back unchanged (kept).
void BM_HourListsOfTheWeek(benchmark::State& state) {
  Bench& b = bench();
  TDataList& s = b.controller.store();
  const bool afterChange = state.range(0) != 0;
  std::size_t entries = 0;
  for (auto _ : state) {
    if (afterChange) s.SetMark(1, s.GetMark(1) == kMarkReserved ? kMarkRecorded : kMarkReserved);
    entries = 0;
    for (int hour = 0; hour < 7 * 24; ++hour) entries += s.HourEntries(b.first + hour * 3600u).size();
  }
  state.counters["hours"] = 7 * 24;
  state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_HourListsOfTheWeek)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The keyword dialog's OK with 200 keywords: the lists taken over, the three
// files written, every program marked again and the list sorted by marks.
void BM_KeywordDialogOk(benchmark::State& state) {
  Bench& b = bench();
  KeyPropForm form(b.controller.store());
  for (int i = 0; i < kKeywords; ++i) {
    form.keywordEdit().setText(QStringLiteral("Program %1").arg(i * 97 % 20011));
    form.addEntry();
  }
  for (auto _ : state) applyKeywordForm(b.controller, form);
  state.counters["keywords"] = form.keywords().Count();
  state.counters["programs"] = b.controller.store().Count();
}
BENCHMARK(BM_KeywordDialogOk)->Unit(benchmark::kMillisecond);

}  // namespace
