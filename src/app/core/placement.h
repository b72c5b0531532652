#pragma once
// Where a stored window placement lands on today's screen: a rectangle
// partly or wholly off the screen is pulled back onto it, a zero size
// becomes a third of the screen, a maximised window keeps its state.

#include "app/core/init_file.h"

namespace mirabo::app {

struct ScreenSize {
  int width = 0, height = 0;
};

struct PlacedWindow {
  std::uint8_t state = 0;  // 0 normal, 1 minimised, 2 maximised
  bool hasBounds = false;  // false: nothing stored (or maximised), keep the default size
  int left = 0, top = 0, width = 0, height = 0;
};

PlacedWindow placeWindow(const WindowPlacement& stored, ScreenSize screen);

}  // namespace mirabo::app
