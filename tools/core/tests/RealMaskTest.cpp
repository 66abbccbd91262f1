/*
 * Tests the content of the built depth mask through the core's C interface. The fixture checks the
 * file's size and opens it for each test. Three tests look up tables of named places, from open
 * ocean to pairs either side of a coast, and the last compares whole columns with separately made
 * shoreline strips. A failure here points to the mask's data or to how a coordinate is turned into
 * a cell.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <zarvoCore.h>

namespace {

constexpr double kWater = 10.0;
constexpr double kLand = 0.0;

struct Place {
  const char* name;
  double latitude;
  double longitude;
  double value;
};

class RealMaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ZARVO_DEPTH_MASK)) << "build the zarvoDepthMask target first";
    // One bit per cell: 18000 columns of 0.02 degrees take 2250 bytes, and 7501 rows make
    // 16,877,250 bytes.
    ASSERT_EQ(std::filesystem::file_size(ZARVO_DEPTH_MASK), 7501U * 18000U / 8U);
    mask_ = zarvoOpenDepthData(ZARVO_DEPTH_MASK, 1);
    ASSERT_NE(mask_, nullptr);
  }
  void TearDown() override { zarvoCloseDepthData(mask_); }

  // Uses EXPECT so that one run lists each wrong place by name.
  void Check(const Place* places, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(zarvoGetDepth(mask_, places[i].latitude, places[i].longitude), places[i].value) << places[i].name;
    }
  }

  BinaryResourceHandle mask_ = nullptr;
};

TEST_F(RealMaskTest, OpenOceanAndInlandPlaces) {
  const Place places[] = {
      {"North Atlantic, 30 N 40 W", 30.0, -40.0, kWater},
      {"Equatorial Pacific, 0 N 150 W", 0.0, -150.0, kWater},
      {"Southern Ocean, 60 S 90 E", -60.0, 90.0, kWater},
      {"Paris", 48.85, 2.35, kLand},
      {"Great Plains, 40 N 100 W", 40.0, -100.0, kLand},
      {"Sahara, 23 N 10 E", 23.0, 10.0, kLand},
      {"Dronning Maud Land, 72 S 0 E", -72.0, 0.0, kLand},
      {"Ross Sea, 74.9 S 160 W", -74.9, -160.0, kWater},
  };
  Check(places, std::size(places));
}

TEST_F(RealMaskTest, NarrowWatersAndLakes) {
  const Place places[] = {
      {"Strait of Gibraltar", 35.97, -5.6, kWater},
      {"English Channel", 50.5, -0.5, kWater},
      {"Strait of Dover", 51.0, 1.45, kWater},
      {"Lake Michigan", 45.0, -87.0, kWater},
      {"Caspian Sea", 42.0, 50.0, kWater},
      {"Lake Geneva", 46.45, 6.5, kWater},
  };
  Check(places, std::size(places));
}

// The pairs lie only a few cells apart: 0.12 degrees at Cabo da Roca is 6 columns. A mask shifted
// by that much would fail, though the open ocean places would still pass.
TEST_F(RealMaskTest, CoastalCellsOnBothSidesOfKnownCoasts) {
  const Place places[] = {
      {"off Cabo da Roca", 38.78, -9.56, kWater},   {"behind Cabo da Roca", 38.78, -9.44, kLand},
      {"off Miami Beach", 25.77, -80.08, kWater},   {"Miami", 25.77, -80.25, kLand},
      {"Table Bay", -33.95, 18.35, kWater},         {"Cape Town", -33.95, 18.5, kLand},
      {"off Marseille", 43.3, 5.3, kWater},         {"Marseille", 43.3, 5.45, kLand},
      {"Gibraltar Strait, south of Tarifa", 35.95, -5.6, kWater}, {"Tarifa hills", 36.1, -5.6, kLand},
  };
  Check(places, std::size(places));
}

// The mask's first and last columns (0 and 359.98 degrees) and those around
// 180 degrees, node by node from 75 N to 75 S, against the shorelines of a
// strip two degrees wide made apart from the mask (one byte per node, rows
// from the north). The mask once read land at 0 degrees in the Gulf of
// Guinea and on other water beside Greenwich.
TEST_F(RealMaskTest, SeamColumnsFollowTheShorelines) {
  // 75 N to 75 S in steps of 0.02 degrees, both ends included: 150 / 0.02 + 1.
  constexpr int kRows = 7501;
  constexpr int kStripColumns = 101;  // 1 degree either side of the centre
  constexpr int kChecked = 5;         // columns either side of the centre
  for (const int centre : {0, 180}) {
    const std::string path = std::string(ZARVO_SHORELINE_STRIPS) + "/shoreline_strip_" + std::to_string(centre) +
                             ".bytes";
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> strip{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // 7501 rows of 101 bytes are 757,601; a strip of another size would put each later row out of
    // step.
    ASSERT_EQ(strip.size(), std::size_t{kRows} * kStripColumns) << path;
    int wrong = 0;
    std::ostringstream where;
    for (int row = 0; row < kRows; ++row) {
      const double latitude = 75.0 - row * 0.02;
      for (int offset = -kChecked; offset <= kChecked; ++offset) {
        // Runs to either side of the seam: -0.02 has to find the column at 359.98, and 180.02 lies
        // just past 180.
        const double longitude = centre + offset * 0.02;
        // Column 50 of the strip is the centre, so offsets -5 to 5 read columns 45 to 55.
        const double expected = strip[std::size_t(row) * kStripColumns + kStripColumns / 2 + offset] != 0 ? kWater
                                                                                                          : kLand;
        // Each mismatch is counted, but only the first ten are written out, which keeps the
        // message short if a whole column is wrong.
        if (zarvoGetDepth(mask_, latitude, longitude) != expected && ++wrong <= 10) {
          where << " " << latitude << "/" << longitude << (expected == kWater ? " (water)" : " (land)");
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "nodes the mask reads wrong around " << centre << " degrees:" << where.str();
  }
}

}  // namespace
