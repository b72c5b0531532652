#pragma once
// What the program list and the week grid do to the selected programs:
// reservations (iEPG files handed to the recorder), the manual marks,
// exclusion, deletion, opening a program's page and the three mark
// colours. Both views act on the store's selected flags, so either may
// trigger any of these; the list keeps the flags in step with its rows.
//
// One per controller (RunController::programActions()). The views also
// meet here: the grid asks the list to select a program, the list tells
// the grid which program has the focus.

#include <QObject>
#include <cstdint>

namespace mirabo::gui {

class RunController;

// The three colour settings, by what they paint.
enum class MarkColor {
  Reserved,   // ■ rows ("予約番組色", RECORDCOLOR)
  Hit,        // ★ ☆ rows ("抽出番組色", RESERVCOLOR)
  Attention,  // ◆ rows ("注目番組色", ATTENCOLOR)
};

class ProgramActions final : public QObject {
  Q_OBJECT
 public:
  explicit ProgramActions(RunController& controller);

  // The program the single-row actions (title to exclude, page to open,
  // Record's caption) refer to: the list's focused row while it is
  // selected, else -1. Set by the list.
  int focusedProgram() const { return focused_; }
  void setFocusedProgram(int index);
  // The first selected program when the focused row is not selected.
  int currentProgram() const;

  // The focused program is reserved (Record reads "再予約", Cancel is on).
  bool currentReserved() const;
  // The current program has a page the browser may open (http/https).
  bool currentHasWebLink() const;

  std::uint32_t& colorSetting(MarkColor which) const;

 public Q_SLOTS:
  // Writes an iEPG file for every selected program, opens each through the
  // shell and marks it ■. A write error is shown and ends the action.
  void record();
  void cancel();    // mark 0 on the selected programs: keyword marks return
  void recorded();  // mark 2 on the selected programs
  // Asks for the text to exclude (the current title proposed) and drops
  // every program whose title contains it.
  void exclude();
  void openInBrowser();  // the current program's page, only http/https
  void deleteSelected();
  void deleteOld();  // every program that ended before now
  void deleteAll();
  void chooseColor(mirabo::gui::MarkColor which);

  // The grid's ways in: select one program in the list (-1: none) ...
  void selectProgram(int index);
  // ... and toggle its reservation: ■ is cancelled, every other mark
  // (◆ too: a recording keyword asks for exactly this) is reserved.
  void toggleReservation(int index);
  // Select and reserve again, whatever the mark.
  void recordAgain(int index);

 Q_SIGNALS:
  // The list selects and focuses this row only (-1 clears the selection).
  void selectRequested(int index);
  // The list's focused, selected program changed (-1: none).
  void programFocused(int index);
  // A mark colour changed: repaint the list and the grid.
  void colorsChanged();

 private:
  bool idle() const;
  QWidget* dialogParent() const;
  void showWriteError(const QString& text);

  RunController& c_;
  int focused_ = -1;
};

}  // namespace mirabo::gui
