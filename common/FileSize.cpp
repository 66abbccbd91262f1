#include "common/FileSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo {

int64_t RegularFileSize(const char* path) {
  if (path == nullptr) {
    return -1;
  }
  const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return -1;
  }
  struct stat status {};
  const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  ::close(descriptor);
  return regular ? static_cast<int64_t>(status.st_size) : -1;
}

}  // namespace zarvo
