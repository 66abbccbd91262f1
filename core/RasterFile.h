#ifndef ZARVO_CORE_RASTER_FILE_H
#define ZARVO_CORE_RASTER_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarvo::core {

// A raster file opened read-only for positioned reads. Positioned reads share
// no file position, so any number of threads may read at once without a lock.
class RasterFile {
 public:
  RasterFile() = default;
  ~RasterFile();
  RasterFile(const RasterFile&) = delete;
  RasterFile& operator=(const RasterFile&) = delete;

  // Opens a regular file; false when it is missing, unreadable or not a
  // regular file.
  bool Open(const std::string& path);
  bool IsOpen() const { return descriptor_ >= 0; }
  std::int64_t Size() const { return size_; }

  // Reads exactly `count` bytes at `offset`; false on a short or failed read.
  bool ReadAt(std::int64_t offset, void* buffer, std::size_t count) const;

 private:
  int descriptor_ = -1;
  std::int64_t size_ = 0;
};

}  // namespace zarvo::core

#endif
