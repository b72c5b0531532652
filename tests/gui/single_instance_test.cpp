// Real mirabo processes on temporary homes: a second copy hands its word to
// the first and exits; a socket left by a crash does not stop a start; two
// homes run side by side.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include "app/gui/main/single_instance.h"
#include "common/datetime.h"
#include "support/test_home.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

class SingleInstanceTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void secondCopyForwardsRunAndExits();
  void leftoverSocketDoesNotStopAStart();
  void twoHomesRunSideBySide();
};

namespace {

constexpr int kStartMs = 60000;  // a sanitizer build starts slowly on a busy machine

// Built from the compile-time MIRABO_BINARY_DIR, so this runs the binary from the same build tree.
QString program() { return QStringLiteral(MIRABO_BINARY_DIR "/src/app/gui/mirabo"); }

// The offscreen platform lets the child run without a display. Removing MIRABO_HOME leaves --home
// as the only source of the home. Any extra words go after the home path.
std::unique_ptr<QProcess> start(const TestHome& home, const QStringList& words = {}) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("MIRABO_HOME");
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p->start(program(), QStringList{"--home", home.path()} + words);
  return p;
}

// True only if something accepts a connection within 200 ms on the server name derived from this
// home's path.
bool listening(const TestHome& home) {
  QLocalSocket s;
  s.connectToServer(SingleInstance::serverName(home.path()));
  return s.waitForConnected(200);
}

void waitUntilListening(const TestHome& home) {
  QTRY_VERIFY_WITH_TIMEOUT(listening(home), kStartMs);
}

// Returns -1 when the process does not finish within kStartMs and -2 when it crashes. Otherwise it
// returns the exit code. The QProcess is destroyed on return, so a hung child is killed then.
int runToEnd(const TestHome& home, const QStringList& words) {
  auto p = start(home, words);
  if (!p->waitForFinished(kStartMs)) return -1;
  return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
}

// A second copy sent "quit" must exit with 0, and then the first copy must also end with 0.
void quitAndWait(const TestHome& home, QProcess& first) {
  QCOMPARE(runToEnd(home, {"quit"}), 0);
  QVERIFY(first.waitForFinished(kStartMs));
  QCOMPARE(first.exitCode(), 0);
}

// Writes a script whose PACK call carries the text "Forwarded" at a fixed wall time. The tests
// search the log for that text.
void packingHome(const TestHome& home) {
  const auto at = std::to_string(wallSeconds(2026, 12, 14, 20, 0, 0));
  home.script("s.pss", "SCRIPT s;\r\nBEGIN PACK(2: 'CH', 4: " + at + ", 7: 'Forwarded'); END.\r\n");
}

}  // namespace

void SingleInstanceTest::secondCopyForwardsRunAndExits() {
  TestHome home;
  packingHome(home);
  auto first = start(home);
  waitUntilListening(home);
  // No log exists before the forward, so a later log can only come from the run that the second
  // copy handed over.
  QVERIFY(!QFile::exists(home.file("Log/TVLog.dat")));
  QCOMPARE(runToEnd(home, {"run"}), 0);
  // The second copy has already exited, so only the first copy can have run the script and written
  // "Forwarded".
  QTRY_VERIFY_WITH_TIMEOUT(home.read("Log/TVLog.dat").contains("Forwarded"), kStartMs);
  QCOMPARE(first->state(), QProcess::Running);
  quitAndWait(home, *first);
}

// A crashed copy leaves its socket file; nobody answers on it.
void SingleInstanceTest::leftoverSocketDoesNotStopAStart() {
  TestHome home;
  packingHome(home);
  // Puts a socket file at the path in the temporary folder that the local server would use for
  // this home.
  const QString path = QDir::tempPath() + "/" + SingleInstance::serverName(home.path());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
  // bind creates the socket file. Closing the descriptor without ever calling listen leaves that
  // file in place with nobody answering.
  QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  QVERIFY(QFile::exists(path));
  // The file exists but nobody accepts on it, which is the state a crash leaves behind.
  QVERIFY(!listening(home));
  auto first = start(home);
  waitUntilListening(home);
  quitAndWait(home, *first);
}

void SingleInstanceTest::twoHomesRunSideBySide() {
  TestHome one, two;
  packingHome(one);
  packingHome(two);
  // Server names depend on the home path, so the two copies do not find each other.
  QVERIFY(SingleInstance::serverName(one.path()) != SingleInstance::serverName(two.path()));
  auto a = start(one);
  auto b = start(two);
  waitUntilListening(one);
  waitUntilListening(two);
  QCOMPARE(a->state(), QProcess::Running);
  QCOMPARE(b->state(), QProcess::Running);
  quitAndWait(one, *a);
  quitAndWait(two, *b);
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
