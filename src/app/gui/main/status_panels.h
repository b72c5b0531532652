#pragma once
// The status bar's four panels: 90 and 150 pixels, the rest, and 100
// (centred). Panel texts are set by number.

#include <QLabel>
#include <QStatusBar>
#include <array>

namespace mirabo::gui {

class StatusPanels final : public QStatusBar {
  Q_OBJECT
 public:
  static constexpr int kCount = 4;
  explicit StatusPanels(QWidget* parent = nullptr);
  void setPanel(int panel, const QString& text);  // out-of-range panels are ignored
  QString panel(int panel) const;

 private:
  std::array<QLabel*, kCount> labels_{};
};

}  // namespace mirabo::gui
