#pragma once
// What the HTTP component needs from a user interface while it waits for a
// transfer. The application wires these to its host; every member may stay
// empty (no status bar, no event processing).

#include <functional>
#include <string>

namespace mirabo::net {

struct HttpUi {
  // Let pending user events run (Stop, repaints).
  std::function<void()> processEvents;
  // Set one status-bar panel (0-based) to a CP932 text. Empty when there
  // is no status bar.
  std::function<void(int panel, const std::string& text)> setStatusPanel;
  // Number of panels of that status bar.
  int statusPanelCount = 4;
  // Open an address with the desktop's default handler ("open" verb).
  std::function<bool(const std::string& target)> shellOpen;
};

}  // namespace mirabo::net
