#ifndef ZARVO_COMMON_TESTING_TEMPORARY_FOLDER_H
#define ZARVO_COMMON_TESTING_TEMPORARY_FOLDER_H

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace zarvo::test_support {

// A folder of a test's own: made under the system's temporary folder with a
// name no other process can hold (mkdtemp), removed with everything in it
// when the object goes. Tests write nothing outside such a folder, so any
// number of test runs can share one host.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& stem = "zarvo-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of an entry of the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace zarvo::test_support

#endif
