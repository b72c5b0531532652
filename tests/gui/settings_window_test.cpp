// The settings file after a session: every key written back, sorted, with
// the values the window had, and nothing written that was never read.

#include <QtTest>

#include "app/gui/main/desktop_app.h"
#include "app/gui/main/main_window.h"
#include "support/fake_services.h"
#include "support/test_home.h"

using namespace mirabo::gui;
using namespace mirabo::gui::testing;

// Each slot starts the real application on its own temporary home, lets it run, and then reads
// back the mirabo.ini it left.
class SettingsWindowTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void roundTripThroughASession();
  void maximisedStateIsKept();
};

namespace {

// Splits the settings file on CR LF. The file ends with CR LF, so the split leaves a trailing
// empty string, which is dropped: "A=1\r\nB=2\r\n" gives ["A=1", "B=2"].
QStringList iniLines(const TestHome& home) {
  QStringList lines = QString::fromLatin1(home.read("mirabo.ini")).split("\r\n");
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Matches on "key=" rather than on "key" alone, so "TAB" does not match "TABTYPE=1". The first
// matching line wins. "<missing>" is the value the tests check against to assert that a key is
// absent.
QString valueOf(const QStringList& lines, const QString& key) {
  for (const QString& l : lines)
    if (l.startsWith(key + "=")) return l.mid(key.size() + 1);
  return QStringLiteral("<missing>");
}

// The application is destroyed when this scope ends, so the callers read mirabo.ini only after the
// whole session has finished.
void runSession(TestHome& home) {
  home.script("a.pss", "SCRIPT alpha;\r\nBEGIN END.\r\n");
  FakeDialogs dialogs;
  FakeShell shell;
  DesktopApp app({home.home(), {}}, {&dialogs, &shell});
  app.start();
  QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
}

}  // namespace

void SettingsWindowTest::roundTripThroughASession() {
  TestHome home;
  home.settings({"LISTHEIGHT=300,80", "CODEVIEW=1,2", "TABTYPE=1"});
  runSession(home);
  const QStringList lines = iniLines(home);
  QStringList sorted = lines;
  sorted.sort();
  // The file is sorted exactly when it equals a sorted copy of itself.
  QCOMPARE(lines, sorted);
  // LISTHEIGHT is given two numbers and is written back with three. CODEVIEW is given "1,2", which
  // is not kept, and it comes back as four zeros.
  QCOMPARE(valueOf(lines, "LISTHEIGHT"), QStringLiteral("300,80,220"));
  QCOMPARE(valueOf(lines, "CODEVIEW"), QStringLiteral("0,0,0,0"));
  QCOMPARE(valueOf(lines, "TABTYPE"), QStringLiteral("1"));
  QCOMPARE(valueOf(lines, "LOGDIR"), home.path() + "Log/");
  QCOMPARE(valueOf(lines, "LASTSCRIPT"), home.path() + "libs/a.pss");
  // WASABI2 never appears in the input, so it must not be written.
  QCOMPARE(valueOf(lines, "WASABI2"), QStringLiteral("<missing>"));
  // None of these keys is given in the input, yet each must be written.
  for (const char* key : {"WINDOWINFO", "STARTINTRAY", "RECORDCOLOR", "RESERVCOLOR", "ATTENCOLOR",
                          "HTTPTIMEOUT", "SHOWHINT", "PROGRAMLISTVIEW"})
    QVERIFY2(valueOf(lines, key) != "<missing>", key);
}

void SettingsWindowTest::maximisedStateIsKept() {
  TestHome home;
  // The window position lies far off any screen. Both the leading 2 and a key that the session
  // never rewrites must survive.
  home.settings({"WINDOWINFO=2,-4000,10,9000,500", "WASABI2=something"});
  runSession(home);
  const QStringList lines = iniLines(home);
  QVERIFY(valueOf(lines, "WINDOWINFO").startsWith("2,"));
  QCOMPARE(valueOf(lines, "WASABI2"), QStringLiteral("something"));  // read, kept, never rewritten
}

QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
