#ifndef ZARVO_SAILROUTING_TESTS_ALL_WATER_MASK_H
#define ZARVO_SAILROUTING_TESTS_ALL_WATER_MASK_H

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace zarvo::sail_routing {

// A depth mask of the core's size (7501 x 18000 one-bit cells) that is water
// everywhere, removed when done.
class AllWaterMask {
 public:
  AllWaterMask() : path_(::testing::TempDir() + "/all_water.mask") {
    std::ofstream out(path_, std::ios::binary);
    const std::string row(18000 / 8, '\xff');
    for (int i = 0; i < 7501; ++i) {
      out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
  }
  ~AllWaterMask() { std::remove(path_.c_str()); }
  AllWaterMask(const AllWaterMask&) = delete;
  AllWaterMask& operator=(const AllWaterMask&) = delete;
  const char* Path() const { return path_.c_str(); }

 private:
  std::string path_;
};

}  // namespace zarvo::sail_routing

#endif
