// The window is one of the home's writers: it holds the data folder while
// it is open, and a window that finds another writer there asks the user
// to wait for it instead of loading a log that is about to change.

#include <QtTest>
#include <stdexcept>
#include <unistd.h>

#include "app/core/data_lock.h"
#include "app/gui/main/desktop_app.h"
#include "support/fake_services.h"
#include "support/test_home.h"

using namespace mirabo;
using namespace mirabo::gui;
using namespace mirabo::gui::testing;

class DataFolderLockTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void theOpenWindowHoldsTheDataFolder();
  void anotherWriterIsNamedAndTheUserMayWaitOrGiveUp();
};

namespace {

std::string dataFolder(const TestHome& home) { return home.home() + "Log/"; }

}  // namespace

void DataFolderLockTest::theOpenWindowHoldsTheDataFolder() {
  TestHome home;
  FakeDialogs dialogs;
  FakeShell shell;
  {
    DesktopApp app({home.home(), {}}, {&dialogs, &shell});
    app.start();
    app::DataFolderLock other(app.folders().data, "mirabo-cli");
    QCOMPARE(other.acquire(), app::DataFolderLock::Status::Busy);
    QCOMPARE(QString::fromStdString(other.holder().program), QStringLiteral("mirabo"));
    QCOMPARE(other.holder().pid, static_cast<long>(getpid()));
  }
  app::DataFolderLock after(dataFolder(home), "mirabo-cli");
  QCOMPARE(after.acquire(), app::DataFolderLock::Status::Held);  // released on close
}

void DataFolderLockTest::anotherWriterIsNamedAndTheUserMayWaitOrGiveUp() {
  TestHome home;
  {  // the folders exist once a window has opened on the home
    FakeDialogs d;
    FakeShell s;
    DesktopApp({home.home(), {}}, {&d, &s});
  }
  app::DataFolderLock cli(dataFolder(home), "mirabo-cli");
  QCOMPARE(cli.acquire(), app::DataFolderLock::Status::Held);
  FakeDialogs dialogs;
  dialogs.messageAnswers = {MessageResult::Ok, MessageResult::Cancel};  // wait once, then give up
  FakeShell shell;
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, DesktopApp({home.home(), {}}, {&dialogs, &shell}));
  const auto asked = dialogs.callsOf("message");
  QCOMPARE(asked.size(), 2);
  QVERIFY(asked[0].text.contains(QStringLiteral("mirabo-cli (process %1)").arg(getpid())));
}

QTEST_MAIN(DataFolderLockTest)
#include "data_folder_lock_test.moc"
