#pragma once
// The whole window after a round of the demo library over its generated
// site (file:// pages), at a fixed clock in the site's week: the test home
// holds a copy of examples/home and the site made by examples/make_site.py
// (python3) for the week from 2026-12-14.

#include <QList>
#include <QSize>
#include <cstdint>
#include <memory>

#include "app/gui/main/desktop_app.h"
#include "common/datetime.h"
#include "support/fake_services.h"
#include "support/test_home.h"

namespace mirabo::gui::testing {

class DemoRound {
 public:
  // Whether python3 is there to make the site.
  static bool available();

  // The window at `size` with the data page split as `dataSplit` (list,
  // grid), after one round. made() says whether the site was made.
  DemoRound(QSize size, const QList<int>& dataSplit);
  ~DemoRound();

  bool made() const { return made_; }
  // The clock's time: 2026-12-15 19:00.
  std::uint32_t now() const { return now_; }
  DesktopApp& app() { return *app_; }
  FakeDialogs dialogs;
  FakeShell shell;

 private:
  TestHome home_;
  std::uint32_t now_;
  FixedClock clock_;
  bool made_ = false;
  std::unique_ptr<DesktopApp> app_;
};

}  // namespace mirabo::gui::testing
