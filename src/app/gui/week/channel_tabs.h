#pragma once
// The channel tabs above the week grid and the radio menu "チャンネルタブ..."
// that mirrors them: position 0 "全部" (every channel), 1 "指定" (the
// chosen channels), then one per channel of the store. Choosing either one
// chooses the other and announces the position. Channel names are shown as
// they are ("&" is not a mnemonic) and kept apart from their captions.
//
// Styles of the tool bar's box: 0 and 1 one row of tabs (Qt's tab bar has
// no second row), 2 no tabs; the menu always works.

#include <QTabBar>
#include <string>
#include <vector>

class QActionGroup;
class QMenu;

namespace mirabo::gui {

class ChannelTabs final : public QTabBar {
  Q_OBJECT
 public:
  static constexpr int kAll = 0;
  static constexpr int kChosen = 1;
  static constexpr int kFirstChannel = 2;

  explicit ChannelTabs(QWidget* parent = nullptr);

  QMenu& menu() { return *menu_; }
  // Tabs and menu from these channels (CP932), position 0 chosen. Nothing
  // is announced.
  void rebuild(const std::vector<std::string>& channels, int style);
  const std::vector<std::string>& channels() const { return channels_; }
  int position() const { return position_; }
  // The channel of a position >= kFirstChannel ("" otherwise).
  std::string channelAt(int position) const;
  // Chooses a position as the user would, and announces it.
  void choose(int position);

 Q_SIGNALS:
  void positionChosen(int position);

 private:
  void mark(int position);
  static QString caption(const QString& text);

  QMenu* menu_ = nullptr;
  QActionGroup* group_ = nullptr;
  std::vector<std::string> channels_;
  int position_ = 0;
  int style_ = 0;
  bool quiet_ = false;
};

}  // namespace mirabo::gui
