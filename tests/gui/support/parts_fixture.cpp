/*
 * Supplies the time helpers and the file and display helpers for the area fixture, whose members
 * build the controller and window parts in declaration order.
 */
#include "support/parts_fixture.h"

#include <QFile>
#include <QtTest>

#include "common/datetime.h"

namespace mirabo::gui::testing {

// Seconds are always zero.
std::uint32_t at(int year, int month, int day, int hour, int minute) {
  return static_cast<std::uint32_t>(wallSeconds(year, month, day, hour, minute, 0));
}

const std::uint32_t kNow = at(2024, 5, 3, 12, 0);

QByteArray PartsFixture::dataFile(const std::string& name) const {
  // The folder string is simply prefixed to the name, so `name` is relative to the data folder.
  QFile f(QString::fromStdString(folders.data + name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The result of the exposure wait is discarded, so a window that never appears does not fail here.
void PartsFixture::show(QSize size) {
  window.resize(size);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
}

}  // namespace mirabo::gui::testing
