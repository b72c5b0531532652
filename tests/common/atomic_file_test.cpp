/*
 * Checks that writeFileAtomic and AtomicFileWriter replace a file's contents only on commit, and
 * that a failed or abandoned write leaves the old file and no temporary file behind. Each test
 * counts the folder's entries with entriesIn to see that nothing extra remains. Other tests cover
 * writes through symbolic and hard links, kept permissions, writes cut short by FileSizeLimit, and
 * sweepTemporaryFiles with the owner pid it reads from a temporary file's name.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace mirabo {
namespace {

using testing::FileSizeLimit;
using testing::TempDir;
using testing::readFileBytes;
using testing::writeFileBytes;

// Counts every entry, temporary files included, so a leftover temporary raises the count.
std::size_t entriesIn(const TempDir& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
  return n;
}

TEST(AtomicFile, CreatesAndReplacesFiles) {
  TempDir dir;
  const std::string path = dir.file("data.txt");
  writeFileAtomic(path, "first");
  EXPECT_EQ(readFileBytes(path), "first");
  writeFileAtomic(path, "second, longer");
  EXPECT_EQ(readFileBytes(path), "second, longer");
  EXPECT_EQ(entriesIn(dir), 1u);  // no temporary file left behind
}

TEST(AtomicFile, LargeWritesGoThroughTheBuffer) {
  TempDir dir;
  const std::string path = dir.file("big.txt");
  const std::string block(100000, 'x');
  AtomicFileWriter w(path);
  // Writes "small" three times and the 100000-byte block twice, so the file must be 15 + 200000
  // bytes.
  for (int i = 0; i < 5; ++i) w.write(i % 2 ? block : "small");
  w.commit();
  EXPECT_EQ(readFileBytes(path).size(), 3 * 5 + 2 * block.size());
}

TEST(AtomicFile, UncommittedWriterLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("data.txt");
  writeFileBytes(path, "old");
  {
    // The writer goes out of scope without commit, so the old contents must stay and its temporary
    // file must be gone.
    AtomicFileWriter w(path);
    w.write("new");
  }
  EXPECT_EQ(readFileBytes(path), "old");
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(AtomicFile, FullDiskLeavesTheOldFileAndReportsWhy) {
  TempDir dir;
  const std::string path = dir.file("data.txt");
  writeFileBytes(path, "old contents");
  try {
    // While limit is alive, writes past 4096 bytes fail, so the 200000-byte write stops partway.
    // The error must name the path and say too large.
    FileSizeLimit limit(4096);
    writeFileAtomic(path, std::string(200000, 'n'));
    FAIL() << "the write should have failed";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
  }
  EXPECT_EQ(readFileBytes(path), "old contents");
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(AtomicFile, FailedRenameLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.file("occupied");
  // A non-empty directory sits at the path, so the final step of the replace fails. Its contents
  // must survive and no temporary file may remain.
  std::filesystem::create_directory(path);
  writeFileBytes(dir.file("occupied/inside"), "keep");
  EXPECT_THROW(writeFileAtomic(path, "data"), FileError);
  EXPECT_EQ(readFileBytes(dir.file("occupied/inside")), "keep");
  EXPECT_EQ(entriesIn(dir), 1u);
}

// Replacing a file keeps what the user set up around it: a symbolic link
// stays a link (its target, in another folder, gets the contents), the
// permissions stay, hard links keep sharing the file. A failed write
// leaves the target whole and no temporary file anywhere.
TEST(AtomicFile, LinksAndPermissionsSurviveAReplace) {
  namespace fs = std::filesystem;
  TempDir dir, elsewhere;
  const std::string target = elsewhere.file("real.dat");
  writeFileBytes(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  const std::string link = dir.file("link.dat");
  // The relative link resolves only because both temporary folders share a parent.
  fs::create_symlink("../" + elsewhere.path().filename().string() + "/real.dat", link);
  const std::string twin = elsewhere.file("twin.dat");
  // twin must see the new contents too, which a rename onto real.dat would not give, since it
  // would leave twin on the old file.
  fs::create_hard_link(target, twin);

  writeFileAtomic(link, "new contents");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFileBytes(target), "new contents");
  EXPECT_EQ(readFileBytes(twin), "new contents");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(entriesIn(dir), 1u);
  // elsewhere holds only real.dat and twin.dat, so no temporary file was left next to the target.
  EXPECT_EQ(entriesIn(elsewhere), 2u);

  fs::remove(twin);
  writeFileAtomic(link, "shorter");  // the plain path: a rename over the target
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFileBytes(target), "shorter");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  {
    FileSizeLimit limit(4096);
    EXPECT_THROW(writeFileAtomic(link, std::string(100000, 'x')), FileError);
  }
  EXPECT_EQ(readFileBytes(target), "shorter");
  // The failed write through the link left the target whole, and elsewhere holds real.dat alone.
  EXPECT_EQ(entriesIn(elsewhere), 1u);
}

// Temporary files of processes that are gone are swept; a live process's
// and names that only look alike stay.
TEST(AtomicFile, SweepRemovesTemporaryFilesOfDeadProcesses) {
  TempDir dir;
  // The child exits at once and is reaped, so its pid belongs to no live process.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  // The parent process is alive, so a temporary file named with its pid must be kept.
  const std::string parent = std::to_string(::getppid());
  const std::vector<std::string> kept = {"TVLog.dat", "TVLog.dat.tmp" + parent + "_3",
                                         "TVLog.dat.tmpx_1", "notes.tmp12", "a.tmp_1"};
  for (const std::string& name : kept) writeFileBytes(dir.file(name), "k");
  writeFileBytes(dir.file("TVLog.dat.tmp" + std::to_string(dead) + "_0"), "stale");
  writeFileBytes(dir.file("KeyProps.dat.tmp" + std::to_string(dead) + "_12"), "stale");
  sweepTemporaryFiles(dir.path().string());
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  // The owner is the number between .tmp and the underscore. A name with no number after the
  // underscore gives 0.
  EXPECT_EQ(temporaryFileOwner("TVLog.dat.tmp123_4"), 123);
  EXPECT_EQ(temporaryFileOwner("TVLog.dat.tmp123_"), 0);
}

TEST(AtomicFile, MissingFolderIsReported) {
  TempDir dir;
  // A missing parent folder is reported as a FileError, not created.
  EXPECT_THROW(writeFileAtomic(dir.file("no/such/folder/file"), "x"), FileError);
}

}  // namespace
}  // namespace mirabo
