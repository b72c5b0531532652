// The script page with a large script: opening and colouring a
// 20,000-line script, and 1,000 steps with every debug view updated after
// each. Figures only; run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/gui_editor

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/services.h"
#include "app/gui/editor/script_editor.h"
#include "app/gui/editor/script_page.h"
#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "common/encoding.h"

using namespace mirabo;
using namespace mirabo::gui;

namespace {

// A script of about `lines` lines: a loop body of assignments, string work,
// comments (some Japanese) and a page held in $_ for the HTML views.
std::string bigScript(int lines) {
  std::string s = "SCRIPT big;\r\nrow[]:-<td>${a}</td><td>${b}</td>\r\n-::\r\n"
                  "VAR i, n, t, list[10];\r\nBEGIN\r\n"
                  "  $_ := '<html><body><table><tr><td>1</td><td>2</td></tr></table>"
                  "<p>番組表 <b>テスト</b></p></body></html>';\r\n";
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

  QtDialogService dialogs;
  QtShellService shell;
  DesktopApp session({home, {}}, {&dialogs, &shell});
  session.start();
  auto* page = session.window().findChild<ScriptPage*>();
  RunController& c = session.controller();

  QElapsedTimer clock;
  clock.start();
  c.openScriptFile(QString::fromStdString(big));
  const qint64 opened = clock.nsecsElapsed();
  page->editor().SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  const qint64 coloured = clock.nsecsElapsed();
  std::printf("open and compile a %d-line script, show it: %.1f ms; colour it all: %.1f ms\n",
              page->editor().lines(), ms(opened), ms(coloured - opened));

  std::vector<double> steps;
  for (int i = 0; i < 1000; ++i) {
    clock.restart();
    c.runMode(0);
    steps.push_back(ms(clock.nsecsElapsed()));
  }
  std::sort(steps.begin(), steps.end());
  double sum = 0;
  for (double d : steps) sum += d;
  std::printf("1000 steps with every view updated: mean %.2f ms, median %.2f ms, "
              "95th %.2f ms, max %.2f ms per step\n",
              sum / steps.size(), steps[steps.size() / 2], steps[steps.size() * 95 / 100],
              steps.back());
  return 0;
}
