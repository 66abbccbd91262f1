/*
 * Checks that RegularFileSize gives a byte count only for regular files that open for reading, and
 * -1 for everything else, so that an empty file (0) stays distinct from a failure.
 */
#include "common/FileSize.h"
#include "common/testing/TemporaryFolder.h"
#include "common/testing/UnreadableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(FileSizeTest, RegularFilesOnly) {
  zarvo::test_support::TemporaryFolder folder;
  const std::string empty = folder.File("empty.bin");
  const std::string filled = folder.File("filled.bin");
  // Opening the stream is enough to create the file, with no bytes in it.
  std::ofstream(empty).close();
  // The temporary stream is closed at the end of this statement, so all 1234 bytes are written
  // before the size is asked for.
  std::ofstream(filled, std::ios::binary) << std::string(1234, 'x');

  EXPECT_EQ(zarvo::RegularFileSize(empty.c_str()), 0);
  EXPECT_EQ(zarvo::RegularFileSize(filled.c_str()), 1234);
  EXPECT_EQ(zarvo::RegularFileSize(folder.Path().c_str()), -1);
  EXPECT_EQ(zarvo::RegularFileSize("/dev/null"), -1);
  EXPECT_EQ(zarvo::RegularFileSize(folder.File("absent.bin").c_str()), -1);
  EXPECT_EQ(zarvo::RegularFileSize(""), -1);
  EXPECT_EQ(zarvo::RegularFileSize(nullptr), -1);
}

// A regular file that does not open has no size, though stat gives it one;
// through a link as well.
TEST(FileSizeTest, UnreadableFileHasNoSize) {
  using zarvo::test_support::kUnreadableFile;
  // If the file did open here, the expectations below would prove nothing, so the test stops.
  ASSERT_TRUE(zarvo::test_support::IsUnreadableRegularFile(kUnreadableFile));
  zarvo::test_support::TemporaryFolder folder;
  const std::string link = folder.File("linked.bin");
  std::filesystem::create_symlink(kUnreadableFile, link);
  EXPECT_EQ(zarvo::RegularFileSize(kUnreadableFile), -1);
  EXPECT_EQ(zarvo::RegularFileSize(link.c_str()), -1);
}

}  // namespace
