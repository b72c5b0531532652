// How the window stays alive while a script runs on its thread: the longest
// gap between two ticks of a 10 ms QTimer while a CPU-bound script runs and
// while a fetch waits on a server that never answers, and the time from
// Stop to the end of the run. Figures only; run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/gui_responsiveness

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "app/core/folders.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/services.h"
#include "common/encoding.h"

using namespace mirabo;
using namespace mirabo::gui;

namespace {

struct Figures {
  double longestGapMs = 0;
  int ticks = 0;
  double stopToEndMs = 0;
};

// Runs `source` as the only script; a 10 ms timer measures gaps, Stop is
// pressed after `stopAfterMs`.
Figures measure(const std::string& source, int stopAfterMs) {
  QTemporaryDir dir;
  const std::string home = dir.path().toStdString() + "/";
  std::filesystem::create_directories(home + "libs");
  std::ofstream(home + "libs/b.pss", std::ios::binary) << utf8ToSjis(source);
  app::TInitParam settings;
  QtDialogService dialogs;
  QtShellService shell;
  RunController c(app::makeFolders(home, ""), settings, {&dialogs, &shell});
  c.startUp();

  Figures f;
  QElapsedTimer clock;
  qint64 last = -1, stopAt = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    if (last >= 0) f.longestGapMs = std::max(f.longestGapMs, (now - last) / 1e6);
    last = now;
    ++f.ticks;
  });
  QTimer::singleShot(stopAfterMs, [&] {
    stopAt = clock.nsecsElapsed();
    c.stop();
  });
  clock.start();
  tick.start();
  c.execute();
  f.stopToEndMs = (clock.nsecsElapsed() - stopAt) / 1e6;
  return f;
}

void report(const char* what, const Figures& f) {
  std::printf("%-34s longest tick gap %7.2f ms over %4d ticks; Stop to end %6.2f ms\n", what,
              f.longestGapMs, f.ticks, f.stopToEndMs);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string spin = "SCRIPT b;\r\nVAR i, s;\r\nBEGIN\r\n  WHILE 1 DO BEGIN i := i + 1; s := 'x' + i; END;\r\nEND.\r\n";
  // A server that takes connections and never answers.
  QTcpServer stalled;
  stalled.listen(QHostAddress::LocalHost);
  QList<QTcpSocket*> held;
  QObject::connect(&stalled, &QTcpServer::newConnection,
                   [&] { held << stalled.nextPendingConnection(); });
  const std::string wait = "SCRIPT b;\r\nBEGIN\r\n  GET('http://127.0.0.1:" +
                           std::to_string(stalled.serverPort()) + "/stall');\r\nEND.\r\n";
  for (int round = 0; round < 3; ++round) {
    report("CPU-bound script, Stop at 2 s:", measure(spin, 2000));
    report("fetch from a stalled server:", measure(wait, 2000));
  }
  return 0;
}
