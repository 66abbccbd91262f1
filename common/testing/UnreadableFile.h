#ifndef ZARVO_COMMON_TESTING_UNREADABLE_FILE_H
#define ZARVO_COMMON_TESTING_UNREADABLE_FILE_H

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::test_support {

// A regular file that no process opens for reading, root included: the
// kernel's write-only control for dropping caches, whose permission check
// makes no exception for root. (A file made unreadable with chmod is read by
// root all the same, so a test built on one checks nothing when run as root.)
inline constexpr const char* kUnreadableFile = "/proc/sys/vm/drop_caches";

// Whether the path names a regular file that does not open for reading: what
// a test that relies on kUnreadableFile checks first.
inline bool IsUnreadableRegularFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return false;
  }
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return true;
  }
  ::close(descriptor);
  return false;
}

}  // namespace zarvo::test_support

#endif
