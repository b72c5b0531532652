/*
 * Paints the grid's header sections itself. Each section gets the button colour with a light edge
 * at the top and left and a dark edge at the bottom and right. Its label is the model's header
 * data in the bold font set in the constructor. Horizontal sections centre their label, while
 * vertical sections stack the label over a unit line.
 */
#include "app/gui/week/week_header.h"

#include <QPainter>

#include "app/core/week_layout.h"

namespace mirabo::gui {

WeekHeader::WeekHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
  // Sections neither react to clicks nor highlight with the current cell, so the painted face
  // never changes with the selection.
  setSectionsClickable(false);
  setHighlightSections(false);
  QFont f = font();
  f.setPointSize(app::WeekGridSizes::kHeaderFontSize);
  f.setBold(true);
  setFont(f);
}

void WeekHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  painter->save();
  painter->fillRect(rect, palette().color(QPalette::Button));
  // Pulled in by one pixel at the right and bottom so the dark lines fall inside this section and
  // not on the next one.
  const QRect f = rect.adjusted(0, 0, -1, -1);
  painter->setPen(palette().color(QPalette::Light));
  painter->drawLine(f.topLeft(), f.topRight());
  painter->drawLine(f.topLeft(), f.bottomLeft());
  painter->setPen(palette().color(QPalette::Dark));
  painter->drawLine(f.bottomLeft(), f.bottomRight());
  painter->drawLine(f.topRight(), f.bottomRight());
  painter->setFont(font());
  painter->setPen(palette().color(QPalette::ButtonText));
  // With no model the label is empty but the face and frame are still painted.
  const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
  if (orientation() == Qt::Horizontal) {
    painter->drawText(rect, Qt::AlignCenter, text);
  } else {
    // The hour over "時", the pair centred as one block.
    const QFontMetrics m(font());
    const QString unit = QStringLiteral("時");
    // Centres a two-line block: a rect 40 high with a font height of 14 gives top = rect.top() +
    // (40 - 28) / 2 = rect.top() + 6.
    const int top = rect.top() + (rect.height() - m.height() - m.height()) / 2;
    painter->drawText(QRect(rect.left(), top, rect.width(), m.height()), Qt::AlignHCenter, text);
    painter->drawText(QRect(rect.left(), top + m.height(), rect.width(), m.height()),
                      Qt::AlignHCenter, unit);
  }
  painter->restore();
}

}  // namespace mirabo::gui
