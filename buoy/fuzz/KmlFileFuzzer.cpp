// Writes arbitrary bytes to a file and reads it through the C interface the
// way the program does: open, walk every placemark, read every getter and
// every observation, search, close.
#include "buoy/zarvoBuoy.h"
#include "buoy/tests/ReadPlacemark.h"
#include "common/testing/TemporaryFolder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>


namespace {

// One scratch file per process, in a folder removed when the fuzzer exits.
const std::string& InputPath() {
  static const zarvo::test_support::TemporaryFolder folder("zarvo-buoy-fuzz");
  static const std::string path = folder.File("input.kml");
  return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteInput(data, size)) {
    return 0;
  }
  BuoyFileHandle* handle = zarvoOpenBuoyFile(InputPath().c_str());
  if (handle == nullptr) {
    return 0;
  }
  const int32_t count = zarvoGetBuoysCount(handle);
  if (zarvoFindFirstBuoy(handle) == 1) {
    do {
      zarvo::buoy::test::ReadCurrentPlacemark(handle, 512);
    } while (zarvoFindNextBuoy(handle) == 1);
  }
  zarvoFindPreviousBuoy(handle);
  zarvoFindLastBuoy(handle);
  zarvoFindBuoyByIndex(handle, count / 2);
  zarvoFindBuoyByName(handle, "41001");
  zarvoFindBuoyByLocation(handle, 34.7f, -72.3f);
  zarvoCloseBuoyFile(handle);
  return 0;
}
