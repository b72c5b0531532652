#include "app/gui/editor/script_lexer.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <iterator>
#include "app/gui/editor/qsci.h"

#include "script/script_tools.h"

namespace mirabo::gui {
namespace {

// What a line ends inside; kept as the line's state.
enum Open { kNothingOpen = 0, kInBlockComment, kInSingleString, kInDoubleString };

bool isIdentStartByte(unsigned char c) {
  return c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}
bool isIdentByte(unsigned char c) { return isIdentStartByte(c) || (c >= '0' && c <= '9'); }

struct StyleRow {
  const char* description;
  QRgb color;
  bool bold, italic;
};

// One row per style, in Style order.
constexpr StyleRow kStyles[] = {
    {"Default", 0x00FFFF, false, false},       {"Keyword", 0xFFFF80, true, false},
    {"Built-in", 0x80FF80, false, false},      {"Single-quoted string", 0xFFC080, false, false},
    {"Double-quoted string", 0xFFA0C0, false, false}, {"Line comment", 0xB0B0D0, false, true},
    {"Block comment", 0xB0B0D0, false, true},  {"Number", 0xFF80FF, false, false},
};
static_assert(std::size(kStyles) == ScriptLexer::StyleCount);

// Styles bytes of a text one construct at a time; `open` carries what the
// previous line left open.
class Styler {
 public:
  Styler(const ScriptLexer& lexer, const QByteArray& text, int open)
      : lexer_(lexer), t_(text), open_(open) {}

  // Calls `emit(length, style)` for consecutive runs, and `lineEnd(open)`
  // for each line break with what is open there.
  template <class Emit, class LineEnd>
  void run(Emit emit, LineEnd lineEnd) {
    while (i_ < t_.size()) {
      const int from = i_;
      const int style = next();
      emit(i_ - from, style);
      // Line ends inside the run just made (comments and strings span lines).
      for (int k = from; k < i_; ++k)
        if (t_[k] == '\n' || (t_[k] == '\r' && (k + 1 >= t_.size() || t_[k + 1] != '\n')))
          lineEnd(openIn(style));
    }
  }

 private:
  unsigned char at(int k) const { return k < t_.size() ? static_cast<unsigned char>(t_[k]) : 0; }

  // What a line break inside a run of `style` leaves open: the run's
  // closing delimiter, if any, comes after it.
  static int openIn(int style) {
    switch (style) {
      case ScriptLexer::BlockComment: return kInBlockComment;
      case ScriptLexer::SingleString: return kInSingleString;
      case ScriptLexer::DoubleString: return kInDoubleString;
      default: return kNothingOpen;
    }
  }

  int next() {
    if (open_ == kInBlockComment) return blockComment();
    if (open_ == kInSingleString) return string('\'');
    if (open_ == kInDoubleString) return string('"');
    const unsigned char c = at(i_);
    if ((c == '/' && at(i_ + 1) == '/') || c == '#') return lineComment();
    if (c == '(' && at(i_ + 1) == '*') {
      i_ += 2;
      open_ = kInBlockComment;
      return blockComment();
    }
    if (c == '\'' || c == '"') {
      ++i_;
      open_ = c == '\'' ? kInSingleString : kInDoubleString;
      return string(c);
    }
    if (c >= '0' && c <= '9') {
      while (at(i_) >= '0' && at(i_) <= '9') ++i_;
      return ScriptLexer::Number;
    }
    if (isIdentStartByte(c)) return word();
    ++i_;
    return ScriptLexer::Default;
  }

  int lineComment() {
    while (i_ < t_.size() && at(i_) != '\r' && at(i_) != '\n') ++i_;
    return ScriptLexer::LineComment;
  }

  int blockComment() {
    while (i_ < t_.size()) {
      if (at(i_) == '*' && at(i_ + 1) == ')') {
        i_ += 2;
        open_ = kNothingOpen;
        break;
      }
      ++i_;
    }
    return ScriptLexer::BlockComment;
  }

  // The rest of a literal: a doubled quote or a backslash before the quote
  // stays inside it.
  int string(unsigned char quote) {
    const int style = quote == '\'' ? ScriptLexer::SingleString : ScriptLexer::DoubleString;
    while (i_ < t_.size()) {
      const unsigned char c = at(i_);
      if (c == '\\' && at(i_ + 1) == quote) {
        i_ += 2;
      } else if (c == quote) {
        ++i_;
        if (at(i_) != quote) {
          open_ = kNothingOpen;
          break;
        }
        ++i_;
      } else {
        ++i_;
      }
    }
    return style;
  }

  int word() {
    const int from = i_;
    while (isIdentByte(at(i_))) ++i_;
    const QByteArray w = t_.mid(from, i_ - from);
    if (lexer_.isKeyword(w)) return ScriptLexer::Keyword;
    if (lexer_.isBuiltin(w)) return ScriptLexer::Builtin;
    return ScriptLexer::Default;
  }

  const ScriptLexer& lexer_;
  const QByteArray& t_;
  int i_ = 0;
  int open_;
};

}  // namespace

QColor editorPaper() { return QColor(0x00, 0x00, 0x80); }  // navy
QColor editorText() { return QColor(0x00, 0xFF, 0xFF); }   // aqua

// 16 pixels high, given in points: Scintilla sizes its styles by points.
QFont editorFont() {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setStyleHint(QFont::Monospace);
  f.setFixedPitch(true);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  f.setPointSizeF(16.0 * 72.0 / dpi);
  return f;
}

ScriptLexer::ScriptLexer(QObject* parent) : QsciLexerCustom(parent) {
  for (const auto& k : script::kKeywords) keywords_.insert(QByteArray(k.text.data(), k.text.size()));
  for (const auto& b : script::kBuiltinNames)
    if (b.number != 0) builtins_.insert(QByteArray(b.name.data(), b.name.size()));
}

bool ScriptLexer::isKeyword(const QByteArray& word) const { return keywords_.contains(word.toUpper()); }
bool ScriptLexer::isBuiltin(const QByteArray& word) const { return builtins_.contains(word.toUpper()); }

QString ScriptLexer::description(int style) const {
  return style >= 0 && style < StyleCount ? QString::fromLatin1(kStyles[style].description)
                                          : QString();
}

QColor ScriptLexer::defaultColor(int style) const {
  return style >= 0 && style < StyleCount ? QColor(kStyles[style].color) : editorText();
}

QColor ScriptLexer::defaultPaper(int) const { return editorPaper(); }

QFont ScriptLexer::defaultFont(int style) const {
  QFont f = editorFont();
  if (style >= 0 && style < StyleCount) {
    f.setBold(kStyles[style].bold);
    f.setItalic(kStyles[style].italic);
  }
  return f;
}

// Styling starts at a line's start; what the line before left open comes
// from its line state.
void ScriptLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || end <= start) return;
  const int firstLine = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
  start = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, firstLine));
  QByteArray text(end - start + 1, '\0');
  ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, text.data());
  text.resize(end - start);
  const int open = firstLine > 0 ? static_cast<int>(ed->SendScintilla(
                                       QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1))
                                 : kNothingOpen;
  startStyling(start);
  int line = firstLine;
  Styler styler(*this, text, open);
  styler.run([&](int length, int style) { setStyling(length, style); },
             [&](int lineOpen) {
               ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line++, lineOpen);
             });
}

}  // namespace mirabo::gui
