/*
 * A QsciScintilla editor for script source with a UTF-8 buffer, CR LF line ends and the script
 * lexer. Two sensitive margins report clicks by line through marginLineClicked: one shows line
 * numbers, the other breakpoint and run-line markers. The position helpers translate between three
 * measures: the compiler's CP932 byte offsets (through app::placeOfOffset), Scintilla's UTF-8 byte
 * positions, and character counts that take every line end as two characters. setSource replaces
 * the text without leaving undo history and clears the recorded run line.
 */
#include "app/gui/editor/script_editor.h"

#include <algorithm>

#include "app/core/script_places.h"
#include "app/gui/editor/script_lexer.h"

namespace mirabo::gui {

ScriptEditor::ScriptEditor(QWidget* parent) : QsciScintilla(parent) {
  setObjectName(QStringLiteral("Source"));
  // With UTF-8 on, the positions SendScintilla takes and returns are UTF-8 byte offsets, which
  // bytePosition relies on.
  setUtf8(true);
  setUpLook();
  setUpMargins();
  connect(this, &QsciScintilla::marginClicked, this,
          [this](int, int line, Qt::KeyboardModifiers) { Q_EMIT marginLineClicked(line); });
}

void ScriptEditor::setUpLook() {
  lexer_ = new ScriptLexer(this);
  setLexer(lexer_);
  setPaper(editorPaper());
  setColor(editorText());
  setFont(editorFont());
  setCaretForegroundColor(Qt::white);
  setSelectionBackgroundColor(QColor(0x40, 0x80, 0xC0));
  setSelectionForegroundColor(Qt::white);
  // CR LF line ends match the two characters windowsPosition adds for each line end.
  setEolMode(EolWindows);
  setWrapMode(WrapNone);
  setTabWidth(8);
  setIndentationsUseTabs(true);
  setTabIndents(false);
  setAutoIndent(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The horizontal range follows the longest line seen.
  SendScintilla(SCI_SETSCROLLWIDTH, 1);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);
  setCallTipsBackgroundColor(QColor(0xFF, 0xFF, 0xE0));
  setCallTipsForegroundColor(Qt::black);
}

void ScriptEditor::setUpMargins() {
  setMarginsBackgroundColor(QColor(0x20, 0x20, 0x50));
  setMarginsForegroundColor(QColor(0xA0, 0xC0, 0xE0));
  setMarginsFont(editorFont());
  setMarginType(kLineNumberMargin, NumberMargin);
  setMarginLineNumbers(kLineNumberMargin, true);
  setMarginWidth(kLineNumberMargin, QStringLiteral("000000"));
  setMarginType(kMarkerMargin, SymbolMargin);
  setMarginWidth(kMarkerMargin, 18);
  setMarginSensitivity(kLineNumberMargin, true);
  setMarginSensitivity(kMarkerMargin, true);
  // The number margin shows no markers; the symbol margin shows exactly the breakpoint and
  // run-line markers.
  setMarginMarkerMask(kLineNumberMargin, 0);
  setMarginMarkerMask(kMarkerMargin, (1 << kBreakpointMarker) | (1 << kRunLineMarker));
  markerDefine(Circle, kBreakpointMarker);
  setMarkerBackgroundColor(QColor(0xE0, 0x20, 0x20), kBreakpointMarker);
  setMarkerForegroundColor(QColor(0xFF, 0x80, 0x80), kBreakpointMarker);
  markerDefine(RightArrow, kRunLineMarker);
  setMarkerBackgroundColor(QColor(0xFF, 0xE0, 0x00), kRunLineMarker);
  setMarkerForegroundColor(Qt::black, kRunLineMarker);
}

void ScriptEditor::setSource(const QString& text, bool modified) {
  const bool readOnly = isReadOnly();
  // Read-only is lifted around setText and restored, so text can be loaded into a read-only
  // editor.
  setReadOnly(false);
  setText(text);
  setReadOnly(readOnly);
  // Emptying the undo buffer keeps undo from going back to the previous document; the modified
  // flag is then set as the caller asks.
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  setModified(modified);
  runLine_ = -1;
}

int ScriptEditor::bytePosition(int line, int column) const {
  const int start = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line));
  // POSITIONFROMLINE gives -1 for a line past the end, and then the document's end is used.
  if (start < 0) return static_cast<int>(SendScintilla(SCI_GETLENGTH));
  QString lineText = text(line);
  while (lineText.endsWith('\n') || lineText.endsWith('\r')) lineText.chop(1);
  // `column` counts UTF-16 units, converted to the UTF-8 length of the line's prefix; on a line
  // starting at byte 10, column 1 of "あb" gives 10 + 3 = 13.
  return start + static_cast<int>(lineText.left(column).toUtf8().size());
}

void ScriptEditor::selectSjisRange(const std::string& sjisText, int offset, int length) {
  // A negative offset means no place, so nothing is selected; a negative length is taken as 0.
  if (offset < 0) return;
  const app::LinePlace from = app::placeOfOffset(sjisText, static_cast<std::size_t>(offset));
  const app::LinePlace to =
      app::placeOfOffset(sjisText, static_cast<std::size_t>(offset) + std::max(0, length));
  // The anchor is at the range's start and the caret at its end, and the end's line is scrolled
  // into view.
  const int anchor = bytePosition(from.line, from.column);
  const int caret = bytePosition(to.line, to.column);
  SendScintilla(SCI_SETSEL, anchor, caret);
  ensureLineVisible(to.line);
}

void ScriptEditor::showRunLine(int line) {
  markerDeleteAll(kRunLineMarker);
  runLine_ = line;
  // An out-of-range line gets no marker and the caret goes to the start, but runLine_ still keeps
  // the value passed.
  if (line < 0 || line >= lines()) {
    setCursorPosition(0, 0);
    return;
  }
  markerAdd(line, kRunLineMarker);
  // The stopped line is selected, as the rich edit did, and scrolled into view.
  const int start = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line));
  const int end = static_cast<int>(SendScintilla(SCI_GETLINEENDPOSITION, line));
  SendScintilla(SCI_SETSEL, start, end);
  ensureLineVisible(line);
}

void ScriptEditor::setBreakpointShown(int line, bool shown) {
  // Skipped when nothing would change, because markerAdd on a line that already has the marker
  // would add a second one.
  if (shown == breakpointShown(line)) return;
  if (shown)
    markerAdd(line, kBreakpointMarker);
  else
    markerDelete(line, kBreakpointMarker);
}

bool ScriptEditor::breakpointShown(int line) const {
  // markersAtLine returns a bit mask of marker numbers; bit kBreakpointMarker is the breakpoint.
  return (markersAtLine(line) & (1u << kBreakpointMarker)) != 0;
}

int ScriptEditor::windowsPosition(int line, int index) const {
  int position = 0;
  for (int i = 0; i < line && i < lines(); ++i) {
    QString t = text(i);
    while (t.endsWith('\n') || t.endsWith('\r')) t.chop(1);
    position += static_cast<int>(t.size()) + 2;
  }
  return position + index;
}

}  // namespace mirabo::gui
