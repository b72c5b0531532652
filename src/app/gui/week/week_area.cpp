// The week grid area of the "データログ" page.

#include <QFrame>

#include "app/gui/main/window_parts.h"

namespace mirabo::gui {

QWidget* createWeekArea(WindowParts& /*parts*/, QWidget* parent) {
  auto* area = new QFrame(parent);
  area->setObjectName(QStringLiteral("WeekArea"));
  area->setFrameShape(QFrame::StyledPanel);
  return area;
}

}  // namespace mirabo::gui
