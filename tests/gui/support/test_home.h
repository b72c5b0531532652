#pragma once
// A temporary home for window tests: libs/ with the scripts a test writes
// (UTF-8 text, stored as CP932), an optional mirabo.ini, removed at the end.

#include <QString>
#include <QTemporaryDir>
#include <string>

namespace mirabo::gui::testing {

class TestHome {
 public:
  TestHome();
  QString path() const { return dir_.path() + "/"; }
  std::string home() const { return path().toStdString(); }
  // Writes libs/<file> from UTF-8 text (CR LF line ends are the caller's).
  void script(const QString& file, const std::string& utf8Text) const;
  // Writes mirabo.ini from UTF-8 lines.
  void settings(const QStringList& lines) const;
  QString file(const QString& relative) const { return path() + relative; }
  QByteArray read(const QString& relative) const;

 private:
  QTemporaryDir dir_;
};

}  // namespace mirabo::gui::testing
