#pragma once
// The week grid's fixed row and column: the day headers ("5月3日(金)") and
// the hours (the number over "時"), on the button face with a one-pixel
// raised frame, in the grid's font at 10 points, bold.

#include <QHeaderView>

namespace mirabo::gui {

class WeekHeader final : public QHeaderView {
  Q_OBJECT
 public:
  explicit WeekHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

}  // namespace mirabo::gui
