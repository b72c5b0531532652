/*
 * Paints each cell of the week grid from the store's hour list for the cell's start time, which
 * the model works out from the index. A selected cell takes the palette's highlight colours. Any
 * other cell gets its fill from whether it is past, whether it is empty, and which marks its
 * programs carry. Only future cells gather marks, so only they can be framed. The programs are
 * then drawn one line each from the top, inside the frame, until the cell runs out of height.
 */
#include "app/gui/week/week_delegate.h"

#include <QPainter>

#include "app/core/program_rows.h"
#include "app/core/week_layout.h"
#include "app/gui/bridge/colors.h"
#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/text.h"
#include "app/gui/week/week_model.h"
#include "common/datetime.h"

namespace mirabo::gui {
namespace {

// Turns the fill chosen by app::cellFill into a colour. Plain keeps the palette colour passed in.
// Silver, Grey and Both are fixed colours. Hit, Reserved and Attention use the user's colour
// settings from the program actions. Attention has no return inside the switch, so it takes the
// final return.
QColor fillColor(app::CellFill fill, const QColor& plain, ProgramActions& actions) {
  switch (fill) {
    case app::CellFill::Plain: return plain;
    case app::CellFill::Silver: return colorFromWin(app::kPastSilver);
    case app::CellFill::Grey: return colorFromWin(app::kSelectedGrey);
    case app::CellFill::Hit: return colorFromWin(actions.colorSetting(MarkColor::Hit));
    case app::CellFill::Reserved: return colorFromWin(actions.colorSetting(MarkColor::Reserved));
    case app::CellFill::Both: return colorFromWin(app::kBothMarksColor);
    case app::CellFill::Attention: break;
  }
  return colorFromWin(actions.colorSetting(MarkColor::Attention));
}

// A raised frame `width` pixels wide inside `r`: light at the top and left,
// dark at the bottom and right.
void drawFrame(QPainter* p, const QRect& r, int width, const QColor& light, const QColor& dark) {
  // Each pass draws one ring of lines and shrinks the rectangle by i on every side, so a width of
  // 2 gives two nested one-pixel rings.
  for (int i = 0; i < width; ++i) {
    const QRect f = r.adjusted(i, i, -i, -i);
    p->setPen(light);
    p->drawLine(f.topLeft(), f.topRight());
    p->drawLine(f.topLeft(), f.bottomLeft());
    p->setPen(dark);
    p->drawLine(f.bottomLeft(), f.bottomRight());
    p->drawLine(f.topRight(), f.bottomRight());
  }
}

}  // namespace

WeekDelegate::WeekDelegate(RunController& controller, const WeekModel& model, QObject* parent)
    : QStyledItemDelegate(parent), c_(controller), model_(model) {}

void WeekDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  TDataList& store = c_.store();
  const std::uint32_t start = model_.cellStart(index);
  const std::vector<TDataList::HourEntry>& entries = store.HourEntries(start);
  const bool selected = option.state & QStyle::State_Selected;
  QColor background = option.palette.color(QPalette::Base);
  QColor pen = option.palette.color(QPalette::Text);
  app::CellMarks marks;
  if (selected) {
    background = option.palette.color(QPalette::Highlight);
    pen = option.palette.color(QPalette::HighlightedText);
  } else {
    // Past cells collect no marks, so marks stays empty for them and no frame is drawn; their
    // entry fonts are still chosen line by line below.
    const bool past = start < nowLocalSeconds();
    if (!past)
      for (const TDataList::HourEntry& e : entries) marks.add(store.GetMark(e.index));
    background = fillColor(app::cellFill(past, entries.empty(), marks), background,
                           c_.programActions());
  }
  // save and restore keep the clip, pen and font set here from carrying over to the next cell
  // painted with the same painter.
  painter->save();
  const QRect cell = option.rect;
  painter->fillRect(cell, background);
  if (marks.framed())
    drawFrame(painter, cell, app::kMarkFrameWidth, colorFromWin(app::kFrameLightColor),
              colorFromWin(app::kFrameDarkColor));
  // The text area is inset by the frame width even when no frame is drawn, so text sits in the
  // same place in framed and plain cells.
  const QRect text = cell.adjusted(app::kMarkFrameWidth, app::kMarkFrameWidth,
                                   -app::kMarkFrameWidth, -app::kMarkFrameWidth);
  painter->setClipRect(text);
  painter->setPen(pen);
  QFont font = option.font;
  const int lineHeight = QFontMetrics(font).height();
  int top = text.top();
  for (const TDataList::HourEntry& e : entries) {
    // Stops at the first line whose top is below the text area; a partly visible last line is
    // still drawn and cut off by the clip.
    if (top > text.bottom()) break;
    // Bold and italic are set on every line, not just changed ones, because the same font copy is
    // reused for all entries.
    const app::EntryFont look = app::entryFont(store.GetMark(e.index), store.HasEarlierAiring(e.index));
    font.setBold(look.bold);
    font.setItalic(look.italic);
    painter->setFont(font);
    painter->drawText(QRect(text.left(), top, text.width(), lineHeight),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fromSjis(e.text));
    top += lineHeight;
  }
  painter->restore();
}

}  // namespace mirabo::gui
