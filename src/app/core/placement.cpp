#include "app/core/placement.h"

namespace mirabo::app {
namespace {

// One axis: a negative start becomes 0, a zero length a third of the
// screen; past the far edge the start moves back, and a window larger
// than the screen gets the screen's length.
void fitAxis(int& start, int& length, int screen) {
  if (start < 0) start = 0;
  if (length <= 0) length = screen / 3;
  if (start + length > screen) {
    start = screen - length;
    if (start < 0) {
      start = 0;
      length = screen;
    }
  }
}

}  // namespace

PlacedWindow placeWindow(const WindowPlacement& stored, ScreenSize screen) {
  PlacedWindow w;
  w.state = stored.state <= 2 ? stored.state : 0;
  if (w.state == 2 || stored.left >= stored.right) return w;
  w.hasBounds = true;
  w.left = stored.left;
  w.top = stored.top;
  w.width = stored.right - stored.left;
  w.height = stored.bottom - stored.top;
  fitAxis(w.left, w.width, screen.width);
  fitAxis(w.top, w.height, screen.height);
  return w;
}

}  // namespace mirabo::app
