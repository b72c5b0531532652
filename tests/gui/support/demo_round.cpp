/*
 * Builds the whole application over a copy of the example home and a site that python3 generates.
 * The clock is fixed before the application exists. After that the window is sized, the data
 * splitter is set, and one round runs only if the site was made. The destructor tears down the
 * application first and clears the clock afterwards.
 */
#include "support/demo_round.h"

#include <QSplitter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/gui/bridge/run_controller.h"
#include "app/gui/main/main_window.h"

namespace mirabo::gui::testing {

// Asks the shell whether python3 is on the PATH.
bool DemoRound::available() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

// now_ is declared before clock_, so it is already set when clock_ is built from it.
DemoRound::DemoRound(QSize size, const QList<int>& dataSplit)
    : now_(static_cast<std::uint32_t>(wallSeconds(2026, 12, 15, 19, 0, 0))), clock_(now_) {
  namespace fs = std::filesystem;
  const fs::path examples = fs::path(MIRABO_SOURCE_DIR) / "examples";
  fs::copy(examples / "home", home_.home(), fs::copy_options::recursive);
  const std::string make = "python3 " + (examples / "make_site.py").string() + " " + home_.home() +
                           "site 2026-12-14";
  // made_ stays false when the generator fails. In that case the window still opens, but no round
  // runs.
  made_ = std::system(make.c_str()) == 0;
  // Set before the application is built, so everything it creates sees the fixed time.
  setCurrentClock(&clock_);
  app_ = std::make_unique<DesktopApp>(StartOptions{home_.home(), {}}, GuiServices{&dialogs, &shell});
  app_->start();
  app_->window().resize(size);
  // If no splitter has that object name, dataSplit is ignored.
  if (auto* split = app_->window().findChild<QSplitter*>(QStringLiteral("DataSplitter")))
    split->setSizes(dataSplit);
  if (made_) app_->controller().round();
}

// Resetting app_ first lets the application's teardown still see the fixed clock. The temporary
// home is removed only later, with the members.
DemoRound::~DemoRound() {
  app_.reset();
  setCurrentClock(nullptr);
}

}  // namespace mirabo::gui::testing
