// The "スクリプト" page: script editor and debugger.

#include <QFrame>

#include "app/gui/main/window_parts.h"

namespace mirabo::gui {

QWidget* createScriptPage(WindowParts& /*parts*/, QWidget* parent) {
  auto* page = new QFrame(parent);
  page->setObjectName(QStringLiteral("ScriptPage"));
  return page;
}

}  // namespace mirabo::gui
