/*
 * Collects built-in call forms from a markdown reference, keyed by upper-cased name so lookups
 * ignore letter case. builtIn() reads the reference from the Qt resource once and keeps the result
 * for the program's lifetime; tipFor() joins a name's forms with newlines.
 */
#include "app/gui/editor/call_tips.h"

#include <QFile>
#include <QRegularExpression>

// The resource lives in a static library: it is registered by hand.
static void initEditorResources() { Q_INIT_RESOURCE(editor); }

namespace mirabo::gui {

CallTips CallTips::fromReference(const QString& markdown) {
  CallTips tips;
  // Group 1 is the name (an optional "@", a letter, then letters or digits); group 0 is the whole
  // backticked form, whose argument text may hold anything but a backtick.
  static const QRegularExpression form(QStringLiteral("`(@?[A-Za-z][A-Za-z0-9]*)\\(([^`]*)\\)`"));
  for (const QString& line : markdown.split('\n')) {
    if (!line.startsWith('|')) continue;
    // The text between the first and second "|", i.e. the row's first cell; "| `Abc(x)` | text"
    // gives " `Abc(x)` ".
    const QString firstCell = line.section('|', 1, 1);
    for (auto it = form.globalMatch(firstCell); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      QStringList& forms = tips.forms_[m.captured(1).toUpper()];
      // mid() strips the two backticks, so "`Abc(x, y)`" is stored as "Abc(x, y)" under the key
      // "ABC"; a form already listed for that name is not added again.
      if (!forms.contains(m.captured(0).mid(1, m.capturedLength(0) - 2)))
        forms << m.captured(0).mid(1, m.capturedLength(0) - 2);
    }
  }
  return tips;
}

const CallTips& CallTips::builtIn() {
  // A function-local static, built once on first call; if the resource cannot be opened the tips
  // are empty and count() is 0.
  static const CallTips tips = [] {
    initEditorResources();
    QFile f(QStringLiteral(":/mirabo/builtins.md"));
    return f.open(QIODevice::ReadOnly) ? fromReference(QString::fromUtf8(f.readAll())) : CallTips();
  }();
  return tips;
}

QString CallTips::tipFor(const QString& name) const {
  const auto it = forms_.find(name.toUpper());
  return it == forms_.end() ? QString() : it->join('\n');
}

}  // namespace mirabo::gui
