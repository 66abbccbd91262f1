#ifndef ZARVO_CORE_TESTS_RASTER_FIXTURE_H
#define ZARVO_CORE_TESTS_RASTER_FIXTURE_H

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "common/testing/TemporaryFolder.h"

namespace zarvo::core::test {

constexpr std::int64_t kRows = 7501;
constexpr std::int64_t kColumns = 18000;
constexpr std::int64_t kMaskBytes = kRows * kColumns / 8;
constexpr std::int64_t kFloatBytes = kRows * kColumns * 4;
constexpr std::int64_t kAltimetryRow = 86400;

// A temporary folder removed with everything in it.
using TempDir = zarvo::test_support::TemporaryFolder;

// A file of a given size whose unwritten parts are holes (read as zeros).
class SparseFile {
 public:
  SparseFile(const std::string& path, std::int64_t size) : path_(path) {
    descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (descriptor_ >= 0 && ::ftruncate(descriptor_, size) != 0) {
      ::close(descriptor_);
      descriptor_ = -1;
    }
  }
  ~SparseFile() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  bool Ok() const { return descriptor_ >= 0; }
  const std::string& Path() const { return path_; }

  void Write(std::int64_t offset, const void* data, std::size_t size) const {
    if (::pwrite(descriptor_, data, size, offset) != static_cast<ssize_t>(size)) {
      std::abort();
    }
  }
  std::uint8_t ReadByte(std::int64_t offset) const {
    std::uint8_t value = 0;
    return ::pread(descriptor_, &value, 1, offset) == 1 ? value : 0;
  }
  void Resize(std::int64_t size) const {
    if (::ftruncate(descriptor_, size) != 0) {
      std::abort();
    }
  }

  // The depth mask: sets or clears the bit of a cell.
  void SetBit(std::int64_t row, std::int64_t column, bool set = true) const {
    const std::int64_t cell = row * kColumns + column;
    std::uint8_t byte = ReadByte(cell / 8);
    const auto bit = static_cast<std::uint8_t>(0x80 >> (cell % 8));
    byte = static_cast<std::uint8_t>(set ? byte | bit : byte & ~bit);
    Write(cell / 8, &byte, 1);
  }
  // The 32-bit depth raster: a little-endian float per cell.
  void SetFloat(std::int64_t row, std::int64_t column, float value) const {
    Write((row * kColumns + column) * 4, &value, sizeof value);
  }
  // The altimetry raster: a little-endian half per node.
  void SetHalf(std::int64_t node, std::uint16_t half) const { Write(node * 2, &half, sizeof half); }

 private:
  std::string path_;
  int descriptor_ = -1;
};

// Sends the library's debug log to a file for the life of the object.
class LogCapture {
 public:
  explicit LogCapture(const TempDir& dir) : path_(dir.File("debug.log")) {
    ::setenv("ZARVO_DEBUG_LOG", path_.c_str(), 1);
  }
  ~LogCapture() { ::unsetenv("ZARVO_DEBUG_LOG"); }
  std::string Text() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  int Count(const std::string& needle) const {
    const std::string text = Text();
    int count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
      ++count;
    }
    return count;
  }

 private:
  std::string path_;
};

}  // namespace zarvo::core::test

#endif
