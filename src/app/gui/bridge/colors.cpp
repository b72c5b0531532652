/*
 * Converts between Windows colour values (red in the low byte, blue in bits 16 to 23) and QColor.
 */
#include "app/gui/bridge/colors.h"

namespace mirabo::gui {

QColor colorFromWin(std::uint32_t bgr) {
  // Example: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

std::uint32_t winFromColor(const QColor& color) {
  // toRgb first, so a colour held as HSV or CMYK still yields RGB components.
  const QColor c = color.toRgb();
  return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
         static_cast<std::uint32_t>(c.blue()) << 16;
}

}  // namespace mirabo::gui
