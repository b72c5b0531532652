/*
 * Holds the tray icon, its context menu and a timer that steps through the animation frames. The
 * constructor draws the idle icon and every frame once, fills the menu from shared actions and
 * shows the icon only where a tray exists. startAnimation and stopAnimation switch between cycling
 * the frames and the idle icon with its tip.
 */
#include "app/gui/main/tray_icon.h"

#include "app/gui/main/action_table.h"
#include "app/gui/main/icons.h"

namespace mirabo::gui {

TrayIcon::TrayIcon(ActionTable& actions, const QString& tip, QObject* parent)
    : QObject(parent), tip_(tip), idle_(drawnIcon(QStringLiteral("idle"))) {
  // All frames are drawn up front, so nextFrame only swaps icons.
  for (int i = 0; i < kTrayFrames; ++i) frames_ << drawnIcon(QStringLiteral("frame%1").arg(i));
  for (const char* name : {"ExecBtn", "StopAction", "SetupAction", "DispVersion", "AppEnd"})
    menu_.addAction(actions[name]);
  icon_.setContextMenu(&menu_);
  icon_.setIcon(idle_);
  icon_.setToolTip(tip_);
  connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    // Only a plain click emits; the context-menu and other activation reasons are ignored.
    if (r == QSystemTrayIcon::Trigger) Q_EMIT activated();
  });
  timer_.setInterval(kFrameMs);
  connect(&timer_, &QTimer::timeout, this, &TrayIcon::nextFrame);
  // Without a tray the icon stays hidden, which makes available() false.
  if (QSystemTrayIcon::isSystemTrayAvailable()) icon_.show();
}

bool TrayIcon::available() const {
  return QSystemTrayIcon::isSystemTrayAvailable() && icon_.isVisible();
}

void TrayIcon::startAnimation() {
  // A second start during an animation is ignored so the frame count is not reset.
  if (timer_.isActive()) return;
  frame_ = 0;
  icon_.setIcon(frames_[0]);
  icon_.setToolTip(QString());
  timer_.start();
}

void TrayIcon::stopAnimation() {
  timer_.stop();
  frame_ = -1;
  icon_.setIcon(idle_);
  icon_.setToolTip(tip_);
}

void TrayIcon::nextFrame() {
  // Wraps from frame 7 back to 0.
  frame_ = (frame_ + 1) % kTrayFrames;
  icon_.setIcon(frames_[frame_]);
}

}  // namespace mirabo::gui
