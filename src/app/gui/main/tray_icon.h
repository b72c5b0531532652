#pragma once
// The tray icon: its menu (実行, 中止, 設定, バージョン情報, 終了), a left
// click that shows or raises the window, and an animation of eight frames,
// one every 400 ms, while a run is going. Where the desktop has no tray the
// icon is not shown and available() is false; the window then never hides
// itself (it minimises instead), so the program stays reachable.

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

namespace mirabo::gui {

class ActionTable;

class TrayIcon final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kFrameMs = 400;

  TrayIcon(ActionTable& actions, const QString& tip, QObject* parent = nullptr);

  bool available() const;
  bool animating() const { return timer_.isActive(); }
  int frame() const { return frame_; }  // the frame shown last (0..7), -1 idle
  QSystemTrayIcon& icon() { return icon_; }

  void startAnimation();
  void stopAnimation();  // back to the idle icon with the tip

 Q_SIGNALS:
  void activated();  // left click

 private:
  void nextFrame();
  QSystemTrayIcon icon_;
  QMenu menu_;
  QTimer timer_;
  QString tip_;
  QIcon idle_;
  QList<QIcon> frames_;
  int frame_ = -1;
};

}  // namespace mirabo::gui
