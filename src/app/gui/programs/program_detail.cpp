/*
 * Builds the panel once. The left side holds labels for times and channel, a read-only bold title
 * line and a read-only description box three lines high. The right side holds a two-by-two grid of
 * tool buttons bound to the given actions. showProgram fills the fields from a record with text
 * converted by fromSjis, or puts back the placeholder captions. The getters read back what is
 * shown.
 */
#include "app/gui/programs/program_detail.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/program_rows.h"
#include "app/gui/bridge/text.h"

namespace mirabo::gui {
namespace {

QToolButton* buttonFor(QAction* action, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // At least 96 pixels wide, so short captions do not give narrow buttons.
  b->setMinimumWidth(96);
  return b;
}

}  // namespace

ProgramDetail::ProgramDetail(QAction* record, QAction* cancel, QAction* deleteOld,
                             QAction* keywords, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("DetailPanel"));
  times_ = new QLabel(this);
  times_->setObjectName(QStringLiteral("Label1"));
  channel_ = new QLabel(this);
  channel_->setObjectName(QStringLiteral("Label3"));
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("ProgramTitle"));
  title_->setReadOnly(true);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  description_ = new QPlainTextEdit(this);
  description_->setObjectName(QStringLiteral("Memo1"));
  description_->setReadOnly(true);
  // Three text lines plus 10 pixels for frame and margins; e.g. a line spacing of 15 gives 55
  // pixels. Longer descriptions scroll rather than grow the panel.
  description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 3 + 10);

  auto* info = new QVBoxLayout;
  // Room for the longest times text, so the channel never jumps sideways.
  times_->setMinimumWidth(times_->fontMetrics().horizontalAdvance(QStringLiteral("■00:00-00:00")) + 8);
  auto* heading = new QHBoxLayout;
  heading->addWidget(times_);
  heading->addSpacing(24);
  // Stretch 1 gives the channel label whatever width the times label and the 24-pixel gap leave.
  heading->addWidget(channel_, 1);
  info->addLayout(heading);
  info->addWidget(title_);
  info->addWidget(description_);
  auto* buttons = new QGridLayout;
  buttons->addWidget(buttonFor(record, this), 0, 0);
  buttons->addWidget(buttonFor(cancel, this), 0, 1);
  buttons->addWidget(buttonFor(deleteOld, this), 1, 0);
  buttons->addWidget(buttonFor(keywords, this), 1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // The info column takes spare width; the button grid keeps its natural size.
  layout->addLayout(info, 1);
  layout->addLayout(buttons);
  // Starts with the placeholder captions, before any program is focused.
  showProgram(nullptr);
}

void ProgramDetail::showProgram(const TDataInfo* p) {
  if (!p) {
    // The placeholder captions shown when there is no program.
    times_->setText(QStringLiteral("放送時間"));
    channel_->setText(QStringLiteral("チャンネル"));
    title_->clear();
    description_->clear();
    return;
  }
  times_->setText(fromSjis(app::detailTimes(*p)));
  channel_->setText(fromSjis(app::detailChannel(*p)));
  title_->setText(fromSjis(p->Title));
  // After setText the cursor sits at the end; moving it to 0 shows the start of a title longer
  // than the field.
  title_->setCursorPosition(0);
  description_->setPlainText(fromSjis(p->Description));
}

QString ProgramDetail::timesText() const { return times_->text(); }
QString ProgramDetail::channelText() const { return channel_->text(); }
QString ProgramDetail::titleText() const { return title_->text(); }
QString ProgramDetail::descriptionText() const { return description_->toPlainText(); }

}  // namespace mirabo::gui
