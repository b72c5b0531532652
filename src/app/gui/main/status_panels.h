#pragma once
// The status bar's four panels: 90 and 150 pixels, the rest, and 100
// (centred). Panel texts are set by number; a new text drops the tool tip
// of the notes it replaces.

#include <QLabel>
#include <QStatusBar>
#include <QStringList>
#include <array>

namespace mirabo::gui {

class StatusPanels final : public QStatusBar {
  Q_OBJECT
 public:
  static constexpr int kCount = 4;
  explicit StatusPanels(QWidget* parent = nullptr);
  void setPanel(int panel, const QString& text);  // out-of-range panels are ignored
  QString panel(int panel) const;
  // Notes (warnings that need no answer) in the wide panel: the first line
  // and how many more, all of them in its tool tip.
  void setNotes(const QStringList& lines);
  static constexpr int kNotesPanel = 2;

 private:
  std::array<QLabel*, kCount> labels_{};
};

}  // namespace mirabo::gui
