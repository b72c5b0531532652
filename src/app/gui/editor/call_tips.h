#pragma once
// Call tips for the built-ins: the call forms of the built-in reference
// (docs/builtins.md, built into the program), found by name when "(" is
// typed after a built-in's name.

#include <QHash>
#include <QString>
#include <QStringList>

namespace mirabo::gui {

class CallTips {
 public:
  // Every "`NAME(arguments)`" in the first cell of a table row of the
  // reference; a name may have several forms.
  static CallTips fromReference(const QString& markdown);
  // The reference built into the program.
  static const CallTips& builtIn();

  // The forms for a name (any letter case), one per line; "" when none.
  QString tipFor(const QString& name) const;
  int count() const { return static_cast<int>(forms_.size()); }

 private:
  QHash<QString, QStringList> forms_;
};

}  // namespace mirabo::gui
