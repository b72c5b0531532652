// The program list area of the "データログ" page.

#include <QFrame>

#include "app/gui/main/window_parts.h"

namespace mirabo::gui {

QWidget* createProgramArea(WindowParts& /*parts*/, QWidget* parent) {
  auto* area = new QFrame(parent);
  area->setObjectName(QStringLiteral("ProgramArea"));
  area->setFrameShape(QFrame::StyledPanel);
  return area;
}

}  // namespace mirabo::gui
