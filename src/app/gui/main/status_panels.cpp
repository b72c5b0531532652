/*
 * Builds the status bar as four framed labels sized from a table and sets their texts by index.
 * kPanels gives each panel's width and alignment in order, and the constructor adds every label as
 * a permanent widget, so Qt's temporary status messages do not cover them. setPanel and panel
 * ignore indices outside 0..3, and setNotes writes only to the notes panel.
 */
#include "app/gui/main/status_panels.h"

namespace mirabo::gui {
namespace {

struct PanelSpec {
  int width;  // 0: takes the rest
  Qt::Alignment align;
};
// One row per panel, in display order; the array length is kCount, so a missing row would be
// zero-filled into a stretching panel.
constexpr PanelSpec kPanels[StatusPanels::kCount] = {
    {90, Qt::AlignLeft | Qt::AlignVCenter},
    {150, Qt::AlignLeft | Qt::AlignVCenter},
    {0, Qt::AlignLeft | Qt::AlignVCenter},
    {100, Qt::AlignCenter},
};

}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QStatusBar(parent) {
  setSizeGripEnabled(true);
  for (int i = 0; i < kCount; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setAlignment(kPanels[i].align);
    label->setTextFormat(Qt::PlainText);
    // A fixed width keeps the panel from growing; width 0 instead gets stretch factor 1 and a
    // 10-pixel minimum, so it takes whatever space is left.
    if (kPanels[i].width) {
      label->setFixedWidth(kPanels[i].width);
      addPermanentWidget(label, 0);
    } else {
      label->setMinimumWidth(10);
      addPermanentWidget(label, 1);
    }
    labels_[static_cast<std::size_t>(i)] = label;
  }
}

void StatusPanels::setPanel(int panel, const QString& text) {
  if (panel < 0 || panel >= kCount) return;
  QLabel* label = labels_[static_cast<std::size_t>(panel)];
  label->setText(text);
  // A plain text clears any tool tip left by setNotes.
  label->setToolTip({});
}

void StatusPanels::setNotes(const QStringList& lines) {
  if (lines.isEmpty()) return;
  QLabel* label = labels_[kNotesPanel];
  QString text = lines.front();
  // For three lines "a", "b", "c" the panel shows "a  (+2)" and the tool tip lists all three; an
  // empty list returns earlier and leaves the panel unchanged.
  if (lines.size() > 1) text += QStringLiteral("  (+%1)").arg(lines.size() - 1);
  label->setText(text);
  label->setToolTip(lines.join(QLatin1Char('\n')));
}

QString StatusPanels::panel(int panel) const {
  if (panel < 0 || panel >= kCount) return {};
  return labels_[static_cast<std::size_t>(panel)]->text();
}

}  // namespace mirabo::gui
