#include "common/FileSize.h"
#include "common/testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

TEST(FileSizeTest, RegularFilesOnly) {
  zarvo::test_support::TemporaryFolder folder;
  const std::string empty = folder.File("empty.bin");
  const std::string filled = folder.File("filled.bin");
  std::ofstream(empty).close();
  std::ofstream(filled, std::ios::binary) << std::string(1234, 'x');

  EXPECT_EQ(zarvo::RegularFileSize(empty.c_str()), 0);
  EXPECT_EQ(zarvo::RegularFileSize(filled.c_str()), 1234);
  EXPECT_EQ(zarvo::RegularFileSize(folder.Path().c_str()), -1);
  EXPECT_EQ(zarvo::RegularFileSize("/dev/null"), -1);
  EXPECT_EQ(zarvo::RegularFileSize(folder.File("absent.bin").c_str()), -1);
  EXPECT_EQ(zarvo::RegularFileSize(""), -1);
  EXPECT_EQ(zarvo::RegularFileSize(nullptr), -1);
}

TEST(FileSizeTest, UnreadableFileHasNoSize) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads every file";
  }
  zarvo::test_support::TemporaryFolder folder;
  const std::string locked = folder.File("locked.bin");
  std::ofstream(locked) << "data";
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  EXPECT_EQ(zarvo::RegularFileSize(locked.c_str()), -1);
}

}  // namespace
