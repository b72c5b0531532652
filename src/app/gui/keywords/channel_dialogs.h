#pragma once
// The check-list dialog "チャンネル設定" and its two uses: the channels the
// current script fetches (its ".set" file, the Setup action) and the
// channels of the week grid's "指定" tab ("ChFilter.dat"). Ticking a group
// header (a line beginning with "*" or ";") ticks the lines below it.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace mirabo::gui {

class RunController;

class ChannelSetDialog final : public QDialog {
  Q_OBJECT
 public:
  // Lines and ticks in CP932, one check-list line each.
  ChannelSetDialog(const std::vector<std::string>& lines, const std::vector<bool>& ticks,
                   QWidget* parent = nullptr);

  QListWidget& list() { return *list_; }
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<bool> ticks() const;
  void setTicked(int line, bool ticked);  // as a click on its box

 private:
  void itemChanged(QListWidgetItem* item);

  std::vector<std::string> lines_;
  QListWidget* list_ = nullptr;
  bool spreading_ = false;
};

// The Setup action's dialog on the current script's channel list; OK writes
// the ticked numbered lines to the script's ".set" file. False on Cancel.
bool editScriptChannels(RunController& c, QWidget* parent, QPoint topLeft);
// The "指定" tab's dialog on the store's channels; OK writes "ChFilter.dat".
// False on Cancel (nothing changes).
bool editChannelFilter(RunController& c, QWidget* parent, QPoint topLeft);

}  // namespace mirabo::gui
