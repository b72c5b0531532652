#pragma once
// Colours are kept in the settings as Windows colour values (0x00BBGGRR in
// decimal); these two functions are the only conversion to and from QColor.

#include <QColor>
#include <cstdint>

namespace mirabo::gui {

QColor colorFromWin(std::uint32_t bgr);
std::uint32_t winFromColor(const QColor& color);

}  // namespace mirabo::gui
