/*
 * Keeps one file descriptor per object and fills buffers from it with pread in a loop. Open
 * replaces the held file only on success, so a failed Open leaves the earlier file and its size
 * usable.
 */
#include "core/RasterFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "common/RegularFile.h"

namespace zarvo::core {

RasterFile::~RasterFile() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

bool RasterFile::Open(const std::string& path) {
  const int descriptor = OpenRegularFileForReading(path.c_str());
  if (descriptor < 0) {
    return false;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    ::close(descriptor);
    return false;
  }
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
  descriptor_ = descriptor;
  size_ = static_cast<std::int64_t>(status.st_size);
  return true;
}

bool RasterFile::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const {
  if (descriptor_ < 0 || offset < 0) {
    return false;
  }
  auto* target = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(descriptor_, target + done, count - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    // A signal can interrupt pread before it copies a byte; the same range is asked for again.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    // Zero means end of file. Bytes copied before it stay in the buffer.
    if (got <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace zarvo::core
