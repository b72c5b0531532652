#pragma once
// The list of programs: whole rows, several at once, read-only, one fixed
// row height. Enter and Delete (without Shift, Ctrl or Alt) and a double
// click on a row are passed on as requests; the area decides what they do.

#include <QTableView>

namespace mirabo::gui {

class ProgramListView final : public QTableView {
  Q_OBJECT
 public:
  explicit ProgramListView(QWidget* parent = nullptr);

  // Selects and focuses this row only, scrolled to the top of the list;
  // -1 clears the selection.
  void selectProgram(int row);

 Q_SIGNALS:
  void openRequested();    // Enter, or a double click on a row
  void deleteRequested();  // Delete

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// Widths of the first six columns; the last takes the rest.
inline constexpr int kColumnWidths[] = {25, 180, 85, 100, 60, 280};

}  // namespace mirabo::gui
