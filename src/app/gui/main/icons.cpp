/*
 * Turns an icon name into a painting routine and renders it into a multi-size icon. drawingFor
 * maps each known name to a lambda that draws in 32 x 32 coordinates, and several of these reuse
 * television() with a different screen colour or overlay. iconOf replays the chosen lambda into
 * transparent pixmaps of five sizes, scaling the painter so the same coordinates fill each one.
 * drawnIcon joins the two and gives an empty QIcon when drawingFor returns an empty function.
 */
#include "app/gui/main/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>
#include <utility>

namespace mirabo::gui {
namespace {

using Draw = std::function<void(QPainter&)>;

// Every icon is drawn on a 32 x 32 canvas and scaled for the sizes asked.
QIcon iconOf(const Draw& draw) {
  QIcon icon;
  // One pixmap per size, so the icon can pick an exact size rather than scale one bitmap at
  // display time.
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The factor maps the 32-unit drawing onto the pixmap: 0.5 at 16 pixels, 2.0 at 64.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

// A television: antenna, cabinet and screen; `screen` paints the screen.
void television(QPainter& p, const QColor& screen) {
  p.setPen(QPen(QColor(60, 60, 70), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(11, 3), QPointF(16, 8));
  p.drawLine(QPointF(21, 3), QPointF(16, 8));
  p.setPen(QPen(QColor(40, 40, 50), 1.2));
  p.setBrush(QColor(230, 120, 40));
  p.drawRoundedRect(QRectF(2, 8, 28, 21), 4, 4);
  p.setBrush(screen);
  p.drawRoundedRect(QRectF(5, 11, 18, 15), 2.5, 2.5);
  p.setBrush(QColor(250, 230, 180));
  p.drawEllipse(QPointF(26.5, 14), 1.6, 1.6);
  p.drawEllipse(QPointF(26.5, 20), 1.6, 1.6);
}

// Animation frame n: a bright bar sweeping down the screen.
void frame(QPainter& p, int n) {
  television(p, QColor(40, 90, 170));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(150, 220, 255));
  // The bar moves 13.5 / kTrayFrames = 1.6875 units per frame: frame 0 starts at y 11.5 and frame
  // 7 at about 23.3, so the 2-unit bar ends near 25.3, still inside the screen rectangle that runs
  // from 11 to 26.
  const qreal y = 11.5 + n * (13.5 / kTrayFrames);
  p.drawRect(QRectF(6, y, 16, 2));
}

void arrow(QPainter& p, const QColor& c, bool twice) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  QPainterPath path;
  path.moveTo(7, 6);
  // With one arrow the tip is at x 25; with two, the first tip stops at 17 and a second triangle
  // from 16 to 26 overlaps it by one unit.
  path.lineTo(twice ? 17 : 25, 16);
  path.lineTo(7, 26);
  path.closeSubpath();
  if (twice) path.addPolygon(QPolygonF({QPointF(16, 6), QPointF(26, 16), QPointF(16, 26)}));
  p.drawPath(path);
}

Draw drawingFor(const QString& name) {
  if (name == "mirabo" || name == "idle")
    return [](QPainter& p) { television(p, QColor(40, 90, 170)); };
  if (name == "active") return [](QPainter& p) { television(p, QColor(60, 170, 90)); };
  if (name.startsWith("frame")) {
    bool ok = false;
    // "frame3" gives 3 from the text after the five letters; "frame" alone or "frameX" fails the
    // conversion and "frame8" is out of range, and each of these yields an empty function.
    const int n = name.mid(5).toInt(&ok);
    if (ok && n >= 0 && n < kTrayFrames) return [n](QPainter& p) { frame(p, n); };
    return {};
  }
  if (name == "run") return [](QPainter& p) { arrow(p, QColor(40, 150, 60), false); };
  if (name == "skip") return [](QPainter& p) { arrow(p, QColor(60, 100, 190), true); };
  if (name == "stop")
    return [](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(200, 40, 40));
      p.drawRoundedRect(QRectF(7, 7, 18, 18), 3, 3);
    };
  if (name == "round")
    return [](QPainter& p) {
      television(p, QColor(40, 90, 170));
      p.setPen(QPen(QColor(255, 255, 255), 2.2, Qt::SolidLine, Qt::RoundCap));
      // Angles are in sixteenths of a degree: the arc starts at 30 degrees and runs 280, leaving
      // an 80-degree gap in the circle.
      p.drawArc(QRectF(9, 13, 10, 10), 30 * 16, 280 * 16);
    };
  if (name == "exit")
    return [](QPainter& p) {
      p.setPen(QPen(QColor(90, 90, 100), 2.5));
      p.drawRect(QRectF(6, 5, 14, 22));
      p.setPen(QPen(QColor(200, 60, 40), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14, 16), QPointF(28, 16));
      p.drawLine(QPointF(23, 11), QPointF(28, 16));
      p.drawLine(QPointF(23, 21), QPointF(28, 16));
    };
  if (name == "hide")
    return [](QPainter& p) {
      p.setPen(QPen(QColor(60, 60, 80), 2));
      p.setBrush(QColor(220, 230, 245));
      p.drawRect(QRectF(4, 6, 24, 18));
      p.setBrush(QColor(60, 60, 80));
      p.drawRect(QRectF(9, 24, 14, 3));
    };
  if (name == "setup")
    return [](QPainter& p) {
      p.setPen(QPen(QColor(80, 80, 90), 2.2));
      for (int y : {9, 16, 23}) p.drawLine(QPointF(5, y), QPointF(27, y));
      p.setBrush(QColor(230, 120, 40));
      p.drawEllipse(QPointF(11, 9), 3, 3);
      p.drawEllipse(QPointF(21, 16), 3, 3);
      p.drawEllipse(QPointF(14, 23), 3, 3);
    };
  // Names not matched above give an empty function, which drawnIcon turns into an empty icon.
  return {};
}

}  // namespace

QIcon drawnIcon(const QString& name) {
  const Draw draw = drawingFor(name);
  return draw ? iconOf(draw) : QIcon();
}

}  // namespace mirabo::gui
