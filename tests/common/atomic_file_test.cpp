#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace mirabo {
namespace {

using testing::FileSizeLimit;
using testing::TempDir;
using testing::readFileBytes;
using testing::writeFileBytes;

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
  for (int i = 0; i < 5; ++i) w.write(i % 2 ? block : "small");
  w.commit();
  EXPECT_EQ(readFileBytes(path).size(), 3 * 5 + 2 * block.size());
}

TEST(AtomicFile, UncommittedWriterLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.file("data.txt");
  writeFileBytes(path, "old");
  {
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
  std::filesystem::create_directory(path);
  writeFileBytes(dir.file("occupied/inside"), "keep");
  EXPECT_THROW(writeFileAtomic(path, "data"), FileError);
  EXPECT_EQ(readFileBytes(dir.file("occupied/inside")), "keep");
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(AtomicFile, MissingFolderIsReported) {
  TempDir dir;
  EXPECT_THROW(writeFileAtomic(dir.file("no/such/folder/file"), "x"), FileError);
}

}  // namespace
}  // namespace mirabo
