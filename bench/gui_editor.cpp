// The script page with a large script: opening and colouring a
// 20,000-line script, and 1,000 steps with every debug view updated after
// each. Figures only; run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/gui_editor

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/editor/script_editor.h"
#include "app/gui/editor/script_page.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "common/encoding.h"
#include "gui_bench_services.h"

using namespace mirabo;
using namespace mirabo::gui;

namespace {

// A script of about `lines` lines: a loop body of assignments, string work,
// comments (some Japanese), after a page fetched into "_" (slot 0) for the
// HTML views.
std::string bigScript(int lines) {
  std::string s = "SCRIPT big;\r\nrow[]:-<td>${a}</td><td>${b}</td>\r\n-::\r\n"
                  "VAR i, n, t, list[10];\r\nBEGIN\r\n"
                  "  GET('file://' + @APPFOLDER + 'page.html');\r\n";
  for (int i = 0; i < lines - 8; ++i) {
    switch (i % 4) {
      case 0: s += "  // 番組 " + std::to_string(i) + " の処理\r\n"; break;
      case 1: s += "  n := n + " + std::to_string(i) + ";\r\n"; break;
      case 2: s += "  t := SUBSTR('abcdefghij' + n, 2, 5);\r\n"; break;
      default: s += "  list[" + std::to_string(i % 10) + "] := t + \"x\";\r\n"; break;
    }
  }
  return s + "END.\r\n";
}

double ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// The process's CPU time in ms: on a shared machine wall time says more
// about the neighbours than about the program.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Spread {
  std::vector<double> values;
  void print(const char* what) {
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double d : values) sum += d;
    std::printf("  %s: mean %.2f ms, median %.2f ms, 95th %.2f ms, max %.2f ms\n", what,
                sum / static_cast<double>(values.size()), values[values.size() / 2],
                values[values.size() * 95 / 100], values.back());
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir dir;
  const std::string home = dir.path().toStdString() + "/";
  std::filesystem::create_directories(home + "libs");
  std::ofstream(home + "mirabo.ini", std::ios::binary) << "WASABI2=Kd3WqZ8rTmY2pLx6Hc\r\n";
  std::ofstream(home + "libs/a.pss", std::ios::binary) << "SCRIPT a;\r\nBEGIN END.\r\n";
  const std::string big = home + "big.pss";
  std::ofstream(big, std::ios::binary) << utf8ToSjis(bigScript(20000));
  std::ofstream(home + "page.html", std::ios::binary)
      << utf8ToSjis("<html><body><table><tr><td>1</td><td>2</td></tr></table>"
                    "<p>番組表 <b>テスト</b></p></body></html>");

  // Every question answered at once: a message box would wait for ever.
  benchtools::NoDialogs dialogs;
  benchtools::NoShell shell;
  DesktopApp session({home, {}}, {&dialogs, &shell});
  session.start();
  auto* page = session.window().findChild<ScriptPage*>();
  RunController& c = session.controller();

  QElapsedTimer clock;
  clock.start();
  double cpu = cpuMs();
  const RunReport opened = c.openScriptFile(QString::fromStdString(big));
  const double openedMs = ms(clock.nsecsElapsed()), openedCpu = cpuMs() - cpu;
  if (opened.result != app::RunResult::Ended) {
    std::fprintf(stderr, "the script does not compile: %s (line %d)\n",
                 opened.message.toUtf8().constData(), opened.line);
    return 1;
  }
  clock.restart();
  cpu = cpuMs();
  page->editor().SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  std::printf("open and compile a %d-line script, show it: %.1f ms (CPU %.1f ms); "
              "colour it all: %.1f ms (CPU %.1f ms)\n",
              page->editor().lines(), openedMs, openedCpu, ms(clock.nsecsElapsed()), cpuMs() - cpu);

  Spread wall, used;
  std::vector<int> lines;  // the line each step stopped at
  for (int i = 0; i < 1000; ++i) {
    clock.restart();
    cpu = cpuMs();
    c.runMode(0);
    used.values.push_back(cpuMs() - cpu);
    wall.values.push_back(ms(clock.nsecsElapsed()));
    lines.push_back(page->editor().runLine() + 1);
  }
  std::vector<int> slowest(used.values.size());
  for (std::size_t i = 0; i < slowest.size(); ++i) slowest[i] = static_cast<int>(i);
  std::partial_sort(slowest.begin(), slowest.begin() + 3, slowest.end(),
                    [&](int a, int b) { return used.values[a] > used.values[b]; });
  std::string top = "  slowest steps by CPU:";
  for (int k = 0; k < 3; ++k) {
    char one[80];
    std::snprintf(one, sizeof one, " #%d %.2f ms (stopped at line %d)", slowest[k] + 1,
                  used.values[slowest[k]], lines[slowest[k]]);
    top += one;
  }
  top += "\n";
  std::printf("1000 steps with every view updated, per step:\n");
  wall.print("wall");
  used.print("CPU ");
  std::fputs(top.c_str(), stdout);
  return 0;
}
