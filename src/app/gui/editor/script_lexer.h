#pragma once
// Colours for the script language on the editor's dark page: keywords,
// built-in names, both kinds of string, comments and numbers. The lexer
// reads the editor's UTF-8 bytes the way the compiler's lexer reads CP932
// (bytes from 0x80 up belong to identifiers), and keeps, per line, whether
// the line ends inside a block comment or a string, so styling can start
// at any line.

#include "app/gui/editor/qsci.h"
#include <QByteArray>
#include <QSet>

namespace mirabo::gui {

class ScriptLexer final : public QsciLexerCustom {
  Q_OBJECT
 public:
  enum Style {
    Default = 0,
    Keyword,
    Builtin,
    SingleString,
    DoubleString,
    LineComment,
    BlockComment,
    Number,
    StyleCount
  };

  explicit ScriptLexer(QObject* parent = nullptr);

  const char* language() const override { return "Mirabo script"; }
  QString description(int style) const override;
  void styleText(int start, int end) override;
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;

  // The language's keyword or built-in name (any letter case).
  bool isKeyword(const QByteArray& word) const;
  bool isBuiltin(const QByteArray& word) const;

 private:
  QSet<QByteArray> keywords_, builtins_;
};

// The page's colours and font, shared by the editor and its lexer.
QColor editorPaper();
QColor editorText();
QFont editorFont();

}  // namespace mirabo::gui
