/*
 * A checklist dialog shows lines from a file, one check box per line, with group headers in bold;
 * changing a tick spreads it over its group through spreadGroupTick. Two entry points share one
 * pattern: read the lines, derive the ticks from a saved file, run the dialog at a given screen
 * point and, only when accepted, write lines derived from the result. editScriptChannels uses the
 * engine's channel list and set file, and editChannelFilter uses the store's chosen channels and
 * ChFilter.dat. A failed write is shown and reported as false.
 */
#include "app/gui/keywords/channel_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "app/core/channel_choice.h"
#include "app/gui/bridge/run_controller.h"
#include "app/gui/bridge/text.h"
#include "app/gui/main/window_parts.h"
#include "common/encoding.h"
#include "store/line_file.h"

namespace mirabo::gui {
namespace {

// The lines of a file, none when it is missing or unreadable.
std::vector<std::string> linesOf(const std::string& osPath) {
  // An empty path, a missing file or a load that throws all give an empty list, so the dialog
  // opens with nothing ticked.
  if (osPath.empty() || !fileExists(osPath)) return {};
  try {
    return loadLines(osPath);
  } catch (const std::exception&) {
    return {};
  }
}

// Writes the lines; a failure is shown and counts as not written.
bool writeLines(RunController& c, QWidget* parent, const std::string& osPath,
                const std::vector<std::string>& lines) {
  try {
    saveLines(osPath, lines);
    return true;
  } catch (const std::exception& e) {
    c.dialogs().message(parent, QStringLiteral("データが書込めません!\n") + QString::fromUtf8(e.what()),
                        QString::fromUtf8(script::kAppTitle), MessageButtons::Ok);
    return false;
  }
}

// Moves the dialog first, then runs it through the controller's dialogs service; only Accepted
// counts.
bool runAt(RunController& c, ChannelSetDialog& dialog, QPoint topLeft) {
  dialog.move(topLeft);
  return c.dialogs().runDialog(dialog) == QDialog::Accepted;
}

}  // namespace

ChannelSetDialog::ChannelSetDialog(const std::vector<std::string>& lines,
                                   const std::vector<bool>& ticks, QWidget* parent)
    : QDialog(parent), lines_(lines) {
  setObjectName(QStringLiteral("ChannelSet"));
  setWindowTitle(QStringLiteral("チャンネル設定"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("CheckList"));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto* item = new QListWidgetItem(fromSjis(lines_[i]), list_);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Lines past the end of the ticks start unchecked.
    item->setCheckState(i < ticks.size() && ticks[i] ? Qt::Checked : Qt::Unchecked);
    if (app::isGroupHeader(lines_[i])) {
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
    }
  }
  connect(list_, &QListWidget::itemChanged, this, &ChannelSetDialog::itemChanged);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取り消し"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(260, 360);
}

std::vector<bool> ChannelSetDialog::ticks() const {
  std::vector<bool> t(lines_.size());
  // The result has one entry per line; the list holds one item per line, so every index is in
  // range.
  for (int i = 0; i < list_->count(); ++i) t[std::size_t(i)] = list_->item(i)->checkState() == Qt::Checked;
  return t;
}

void ChannelSetDialog::setTicked(int line, bool ticked) {
  if (line >= 0 && line < list_->count())
    list_->item(line)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void ChannelSetDialog::itemChanged(QListWidgetItem* item) {
  // Setting check states below emits itemChanged again; the flag makes those calls return at once
  // instead of spreading again.
  if (spreading_) return;
  std::vector<bool> t = ticks();
  app::spreadGroupTick(lines_, t, list_->row(item));
  spreading_ = true;
  for (int i = 0; i < list_->count(); ++i)
    list_->item(i)->setCheckState(t[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
  spreading_ = false;
}

bool editScriptChannels(RunController& c, QWidget* parent, QPoint topLeft) {
  const std::string listFile = sjisPathToUtf8(c.engine().channelListFile());
  const std::string setFile = sjisPathToUtf8(c.engine().setFile());
  // Without a set file there is nothing to save to, so no dialog opens.
  if (setFile.empty()) return false;
  const std::vector<std::string> lines = linesOf(listFile);
  ChannelSetDialog dialog(lines, app::savedTicks(lines, linesOf(setFile)), parent);
  if (!runAt(c, dialog, topLeft)) return false;
  return writeLines(c, parent, setFile, app::setFileLines(dialog.lines(), dialog.ticks()));
}

bool editChannelFilter(RunController& c, QWidget* parent, QPoint topLeft) {
  const std::string file = c.folders().data + "ChFilter.dat";
  const std::vector<std::string> lines = app::chosenChannelLines(c.store().Channels());
  ChannelSetDialog dialog(lines, app::savedTicks(lines, linesOf(file)), parent);
  if (!runAt(c, dialog, topLeft)) return false;
  return writeLines(c, parent, file, app::channelFilterLines(dialog.lines(), dialog.ticks()));
}

// Just below the tool bar's script drop-down.
void openChannelSetup(WindowParts& parts) {
  RunController& c = parts.controller;
  // Does nothing while the controller is locked or has no channels.
  if (c.locked() || !c.hasChannels()) return;
  QPoint at = parts.window.mapToGlobal(QPoint(0, 0));
  if (auto* box = parts.window.findChild<QComboBox*>(QStringLiteral("PssList")))
    at = box->mapToGlobal(QPoint(0, box->height()));
  editScriptChannels(c, &parts.window, at);
}

}  // namespace mirabo::gui
