/*
 * Measures a file through its open descriptor, so that the check for a regular file and the size
 * concern the same file.
 */
#include "common/FileSize.h"

#include <sys/stat.h>
#include <unistd.h>

#include "common/RegularFile.h"

namespace zarvo {

int64_t RegularFileSize(const char* path) {
  const int descriptor = OpenRegularFileForReading(path);
  if (descriptor < 0) {
    return -1;
  }
  struct stat status {};
  const bool known = ::fstat(descriptor, &status) == 0;
  ::close(descriptor);
  return known ? static_cast<int64_t>(status.st_size) : -1;
}

}  // namespace zarvo
