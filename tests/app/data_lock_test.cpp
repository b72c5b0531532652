/*
 * Tests the data-folder lock with two holders in one process: one holds at a time, the lock file
 * names the holder's program and process, the busy side reads that holder back, a callback can end
 * waiting, and a missing folder fails.
 */
#include "app/core/data_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace mirabo::app {
namespace {

using Status = DataFolderLock::Status;

// Two holders in one process (flock locks belong to the open file, so
// they exclude each other as two processes would).
TEST(DataFolderLockTest, OneHolderAtATimeAndTheOtherLearnsWho) {
  testing::TempDir dir;
  const std::string folder = dir.path().string() + "/";
  DataFolderLock first(folder, "mirabo");
  DataFolderLock second(folder, "mirabo-cli");
  ASSERT_EQ(first.acquire(), Status::Held);
  EXPECT_EQ(testing::readFileBytes(first.path()), "mirabo " + std::to_string(::getpid()) + "\n");

  EXPECT_EQ(second.acquire(), Status::Busy);
  EXPECT_EQ(second.holder().program, "mirabo");
  EXPECT_EQ(second.holder().pid, ::getpid());
  EXPECT_EQ(second.describe(),
            "the data folder " + folder + " is in use by mirabo (process " + std::to_string(::getpid()) + ")");
  int asked = 0;
  // The callback is asked between tries; its third call returns false, so the wait stops with
  // asked at 3.
  EXPECT_EQ(second.acquire(60, [&] { return ++asked < 3; }), Status::Busy);  // gave up when told
  EXPECT_EQ(asked, 3);

  first.release();
  EXPECT_EQ(second.acquire(), Status::Held);
  // After the release the roles swap, and first now reads second's program from the lock file.
  EXPECT_EQ(first.acquire(), Status::Busy);
  EXPECT_EQ(first.holder().program, "mirabo-cli");
}

TEST(DataFolderLockTest, HolderTextAndFailures) {
  EXPECT_EQ(parseLockHolder("mirabo 42\n").pid, 42);
  // Text without a number after the program yields pid 0.
  EXPECT_EQ(parseLockHolder("garbage").pid, 0);
  EXPECT_EQ(parseLockHolder("").program, "");
  DataFolderLock nowhere("/nonexistent-folder/", "mirabo");
  EXPECT_EQ(nowhere.acquire(), Status::Failed);
  EXPECT_NE(nowhere.describe().find("/nonexistent-folder/mirabo.lock"), std::string::npos);
}

}  // namespace
}  // namespace mirabo::app
