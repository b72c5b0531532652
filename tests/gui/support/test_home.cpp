/*
 * Writes files into the temporary home with raw bytes and reads them back. Scripts are converted
 * from UTF-8 before writing, and the settings lines are joined with CR LF.
 */
#include "support/test_home.h"

#include <QDir>
#include <QFile>

#include "common/encoding.h"

namespace mirabo::gui::testing {
namespace {

void writeBytes(const QString& path, const std::string& bytes) {
  QFile f(path);
  // If the file cannot be opened, nothing is written and no error is reported.
  if (f.open(QIODevice::WriteOnly)) f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace

TestHome::TestHome() { QDir(dir_.path()).mkpath(QStringLiteral("libs")); }

void TestHome::script(const QString& file, const std::string& utf8Text) const {
  // The text is stored after converting it to Shift-JIS bytes.
  writeBytes(path() + "libs/" + file, utf8ToSjis(utf8Text));
}

void TestHome::settings(const QStringList& lines) const {
  // The output ends with a CR LF after the last line, so two lines give "A\r\nB\r\n".
  writeBytes(path() + "mirabo.ini", lines.join("\r\n").toStdString() + "\r\n");
}

QByteArray TestHome::read(const QString& relative) const {
  QFile f(path() + relative);
  // A file that is missing or unreadable reads as empty.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace mirabo::gui::testing
