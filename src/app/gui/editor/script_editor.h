#pragma once
// The script editor: QScintilla with the page's look (navy paper, aqua
// text, a fixed-pitch font 16 pixels high, tabs kept, no wrapping), a
// margin of line numbers and one of markers: breakpoints, and the line
// where a run stopped. Texts arrive and leave as QString; the places the
// compiler reports (CP932 byte offsets) are turned into editor places here.

#include "app/gui/editor/qsci.h"

namespace mirabo::gui {

class ScriptLexer;

class ScriptEditor final : public QsciScintilla {
  Q_OBJECT
 public:
  static constexpr int kLineNumberMargin = 0;
  static constexpr int kMarkerMargin = 1;
  static constexpr int kBreakpointMarker = 1;
  static constexpr int kRunLineMarker = 2;

  explicit ScriptEditor(QWidget* parent = nullptr);

  // Replaces the text; the undo history starts again and the buffer counts
  // as unmodified unless `modified`.
  void setSource(const QString& text, bool modified = false);
  // Selects `length` bytes from byte `offset` of `sjisText` (what the
  // compiler saw; normally this editor's own text) and shows them.
  void selectSjisRange(const std::string& sjisText, int offset, int length);
  // Marks and shows the line a run stopped at (-1: no line, the caret goes
  // to the start).
  void showRunLine(int line);
  int runLine() const { return runLine_; }
  void setBreakpointShown(int line, bool shown);
  bool breakpointShown(int line) const;
  // Caret position counted as the rich edit counts it: every line before
  // the caret's adds its characters and 2 for its line break.
  int windowsPosition(int line, int index) const;

  ScriptLexer* scriptLexer() const { return lexer_; }

 Q_SIGNALS:
  // A click in the marker or number margin on `line`.
  void marginLineClicked(int line);

 private:
  void setUpLook();
  void setUpMargins();
  // The byte position of UTF-16 column `column` on `line`.
  int bytePosition(int line, int column) const;

  ScriptLexer* lexer_ = nullptr;
  int runLine_ = -1;
};

}  // namespace mirabo::gui
