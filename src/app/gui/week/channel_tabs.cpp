/*
 * Keeps a tab bar and an exclusive checkable menu in step. A tab change and a menu trigger both
 * lead to choose(). choose() checks the position, stores it and marks both widgets with quiet_
 * set, so the tab bar's own currentChanged does not re-enter choose; it then emits positionChosen.
 * rebuild replaces tabs and items from a channel list with quiet_ set throughout, so nothing is
 * announced.
 */
#include "app/gui/week/channel_tabs.h"

#include <QActionGroup>
#include <QMenu>

#include "app/gui/bridge/text.h"

namespace mirabo::gui {
namespace {
// The tab-style value for which no tabs are shown.
constexpr int kNoTabs = 2;
}

ChannelTabs::ChannelTabs(QWidget* parent) : QTabBar(parent) {
  setObjectName(QStringLiteral("TabControl2"));
  setExpanding(false);
  setUsesScrollButtons(true);
  setDrawBase(true);
  menu_ = new QMenu(QStringLiteral("チャンネルタブ..."), this);
  menu_->setObjectName(QStringLiteral("ChannelMenu"));
  group_ = new QActionGroup(this);
  group_->setExclusive(true);
  connect(this, &QTabBar::currentChanged, this, [this](int index) {
    // quiet_ mutes the echoes of removeTab, addTab and setCurrentIndex; index -1 arrives when the
    // last tab is removed.
    if (!quiet_ && index >= 0) choose(index);
  });
  connect(group_, &QActionGroup::triggered, this,
          [this](QAction* a) { choose(a->data().toInt()); });
}

// "&" shown as itself, not as a mnemonic.
QString ChannelTabs::caption(const QString& text) {
  QString c = text;
  c.replace('&', QStringLiteral("&&"));
  return c;
}

void ChannelTabs::rebuild(const std::vector<std::string>& channels, int style) {
  quiet_ = true;
  channels_ = channels;
  style_ = style;
  for (QAction* a : group_->actions()) {
    group_->removeAction(a);
    delete a;
  }
  menu_->clear();
  while (count() > 0) removeTab(count() - 1);
  QStringList names{QStringLiteral("全部"), QStringLiteral("指定")};
  for (const std::string& c : channels_) names << fromSjis(c);
  for (int i = 0; i < names.size(); ++i) {
    QAction* a = menu_->addAction(caption(names[i]));
    a->setCheckable(true);
    // The data is the position, so a menu trigger hands choose() the position directly; e.g. the
    // third channel is position 4.
    a->setData(i);
    group_->addAction(a);
    // With style 2 the menu still gets every item, but no tabs are added and count() stays 0.
    if (style_ != kNoTabs) addTab(caption(names[i]));
  }
  setVisible(style_ != kNoTabs);
  // Set directly, not through choose, so a rebuild announces nothing.
  position_ = kAll;
  mark(kAll);
  quiet_ = false;
}

std::string ChannelTabs::channelAt(int position) const {
  const int i = position - kFirstChannel;
  return i >= 0 && i < int(channels_.size()) ? channels_[std::size_t(i)] : std::string();
}

void ChannelTabs::choose(int position) {
  // Valid positions run from 0 to channels + 1. E.g. with 3 channels positions 0 to 4 are
  // accepted; 5 is ignored and nothing is announced.
  if (position < 0 || position >= int(channels_.size()) + kFirstChannel) return;
  position_ = position;
  quiet_ = true;
  mark(position);
  quiet_ = false;
  Q_EMIT positionChosen(position);
}

void ChannelTabs::mark(int position) {
  const QList<QAction*> items = group_->actions();
  // Each widget is marked only if it has that entry; with no tabs, count() is 0 and only the menu
  // is checked.
  if (position < items.size()) items[position]->setChecked(true);
  if (position < count()) setCurrentIndex(position);
}

}  // namespace mirabo::gui
