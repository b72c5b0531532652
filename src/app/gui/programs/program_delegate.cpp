/*
 * Paints every cell of a program row itself. It gathers the row's facts (mark, whether the program
 * has started, rerun, selection, list focus) and lets app::rowLook turn them into a fill, bold and
 * italic. It then fills the cell, writes the model's display text and draws this cell's share of a
 * dotted focus frame. Mark fill colours are read from the program actions' colour settings on
 * every paint, so a colour change shows on the next repaint.
 */
#include "app/gui/programs/program_delegate.h"

#include <QAbstractItemView>
#include <QPainter>

#include "app/core/program_rows.h"
#include "app/gui/bridge/colors.h"
#include "app/gui/bridge/program_actions.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/programs/program_model.h"
#include "common/datetime.h"

namespace mirabo::gui {
namespace {

constexpr int kTextIndent = 4;

// Attention is handled after the switch, so every RowFill value, including any not listed, yields
// a colour.
QColor fillColor(app::RowFill fill, const QStyleOptionViewItem& option, ProgramActions& actions) {
  switch (fill) {
    case app::RowFill::Plain: return option.palette.color(QPalette::Base);
    case app::RowFill::Highlight: return option.palette.color(QPalette::Highlight);
    case app::RowFill::Grey: return colorFromWin(app::kSelectedGrey);
    case app::RowFill::Silver: return colorFromWin(app::kPastSilver);
    case app::RowFill::Hit: return colorFromWin(actions.colorSetting(MarkColor::Hit));
    case app::RowFill::Reserved: return colorFromWin(actions.colorSetting(MarkColor::Reserved));
    case app::RowFill::Attention: break;
  }
  return colorFromWin(actions.colorSetting(MarkColor::Attention));
}

// The frame's part in this cell: top and bottom always, the sides at the
// row's ends.
void drawRowFocus(QPainter* painter, const QRect& r, bool first, bool last, const QColor& color) {
  QPen pen(color, 1, Qt::DotLine);
  painter->setPen(pen);
  painter->drawLine(r.topLeft(), r.topRight());
  painter->drawLine(r.bottomLeft(), r.bottomRight());
  if (first) painter->drawLine(r.topLeft(), r.bottomLeft());
  if (last) painter->drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

ProgramDelegate::ProgramDelegate(RunController& controller, QObject* parent)
    : QStyledItemDelegate(parent), c_(controller) {}

void ProgramDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  // The delegate is assumed to sit on a view over ProgramModel. program() gives nullptr for rows
  // past the store's end; such rows are painted from default facts.
  const auto* model = static_cast<const ProgramModel*>(index.model());
  const TDataInfo* p = model->program(index.row());
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const bool focused = view && view->hasFocus();
  app::RowFacts facts;
  if (p) {
    facts.mark = p->Mark;
    // Seconds of local time: a program starting exactly now does not count as past.
    facts.past = p->Start < nowLocalSeconds();
    // Only plain and ★ rows care whether they are a rerun.
    if (p->Mark == kMarkNone || p->Mark == kMarkAttention)
      facts.rerun = c_.store().HasEarlierAiring(index.row());
  }
  facts.selected = option.state & QStyle::State_Selected;
  facts.listFocused = focused;
  const app::RowLook look = app::rowLook(facts);

  // save/restore keeps this cell's pen, font and clip from leaking into the next cell painted.
  painter->save();
  painter->fillRect(option.rect, fillColor(look.fill, option, c_.programActions()));
  // Text on the highlight fill uses HighlightedText so it stays readable; every other fill uses
  // the normal text colour.
  const QColor ink = option.palette.color(look.fill == app::RowFill::Highlight ? QPalette::HighlightedText
                                                                             : QPalette::Text);
  QFont font = option.font;
  font.setBold(look.bold);
  font.setItalic(look.italic);
  painter->setFont(font);
  painter->setPen(ink);
  // Clipped to the cell because the text is drawn on one line without eliding, and would otherwise
  // run into the next column.
  painter->setClipRect(option.rect);
  const QRect textRect = option.rect.adjusted(kTextIndent, 0, 0, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  // The frame is drawn cell by cell: column 0 adds the left side and the last column the right
  // side, so together the row's cells form one rectangle.
  if (focused && view->currentIndex().row() == index.row())
    drawRowFocus(painter, option.rect, index.column() == 0,
                 index.column() == model->columnCount() - 1, ink);
  painter->restore();
}

}  // namespace mirabo::gui
