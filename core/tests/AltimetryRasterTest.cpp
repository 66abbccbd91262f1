/*
 * Checks half-float conversion and the lookups in an altimetry raster, both on the resource class
 * and through the C interface. The fixture gives each test its own sparse file and a resource
 * already opened on it. Tests then write single nodes and read them back by position, so they rely
 * on lookups seeing writes made after the open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "core/AltimetryBinaryResource.h"
#include "core/HalfFloat.h"
#include "core/tests/RasterFixture.h"
#include "core/zarvoCore.h"

namespace zarvo::core::test {
namespace {

// 200 rows from 90 S: enough for the lookups below, sparse on disk.
constexpr std::int64_t kRowsInFile = 200;
// Nodes lie 1/240 degree apart, counted from 90 S and 180 W: -90 + 120 / 240 = -89.5, and -180 +
// 43320 / 240 = 0.5.
constexpr std::int64_t kRow = 120;       // 89.5 S
constexpr std::int64_t kColumn = 43320;  // 0.5 E

// Nodes are numbered row by row, in cells of two bytes and not in bytes.
std::int64_t Node(std::int64_t row, std::int64_t column) { return row * kAltimetryRow + column; }

class AltimetryRasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(file_.Ok());
    resource_ = std::make_unique<AltimetryBinaryResource>(file_.Path());
    ASSERT_TRUE(resource_->Open());
  }

  // The order matters: file_ takes its path from dir_, and the resource is destroyed before the
  // file and the folder.
  TempDir dir_;
  SparseFile file_{dir_.File("altimetry.data"), kRowsInFile * kAltimetryRow * 2};
  std::unique_ptr<AltimetryBinaryResource> resource_;
};

// The table includes the borders between classes: 0x0001 and 0x03FF are the smallest and largest
// subnormals, 0x0400 the smallest normal and 0x7BFF the largest finite value. For 0x3E00 the
// exponent gives 1 and the fraction 512 / 1024, so 1.5.
TEST(HalfFloat, ConvertsEveryClassOfValue) {
  const struct {
    std::uint16_t half;
    float value;
  } cases[] = {
      {0x0000, 0.0F},   {0x3C00, 1.0F},     {0x3E00, 1.5F},       {0xC000, -2.0F},
      {0x7BFF, 65504.0F}, {0x0001, 5.9604645e-8F}, {0x03FF, 6.097555e-5F}, {0x0400, 6.1035156e-5F},
      {0x7C00, std::numeric_limits<float>::infinity()}, {0xFC00, -std::numeric_limits<float>::infinity()},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(HalfToFloat(c.half), c.value) << std::hex << c.half;
  }
  // Minus zero compares equal to zero and NaN to nothing, so neither can be tested by the table.
  EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
  EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
}

TEST_F(AltimetryRasterTest, ExactNodeIsReadWithoutLookingAtItsNeighbours) {
  file_.SetHalf(Node(kRow, kColumn), 0x3E00);          // 1.5
  file_.SetHalf(Node(kRow, kColumn + 1), 0x4700);      // 7, nearer than nothing
  file_.SetHalf(Node(kRow + 1, kColumn), 0x4700);
  EXPECT_EQ(resource_->NodeIndex(-89.5, 0.5), Node(kRow, kColumn));
  EXPECT_EQ(resource_->GetValue(-89.5, 0.5), 1.5);
  EXPECT_EQ(resource_->GetValue(-89.5, 180.5), 0.0);
  file_.SetHalf(Node(kRow, 120), 0xC000);
  EXPECT_EQ(resource_->GetValue(-89.5, 180.5), -2.0);  // 180.5 E is 179.5 W
}

// The offsets are fractions of one grid step, and each axis rounds by itself: 0.6 north goes up a
// row while 0.45 east stays in its column.
TEST_F(AltimetryRasterTest, OffNodePositionsTakeTheNearestOfFourNodes) {
  const double step = 1.0 / 240.0;
  const struct {
    double north;
    double east;
    std::int64_t node;
  } cases[] = {
      {0.3, 0.3, Node(kRow, kColumn)},
      {0.7, 0.3, Node(kRow + 1, kColumn)},
      {0.3, 0.7, Node(kRow, kColumn + 1)},
      {0.7, 0.7, Node(kRow + 1, kColumn + 1)},
      {0.6, 0.45, Node(kRow + 1, kColumn)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resource_->NodeIndex(-89.5 + c.north * step, 0.5 + c.east * step), c.node) << c.north << ", " << c.east;
  }
}

TEST_F(AltimetryRasterTest, ReadsPastTheEndGiveZeroAndLaterReadsWork) {
  file_.SetHalf(Node(kRow, kColumn), 0x3C00);
  // Latitude 0 would be row 90 x 240 = 21600, far past the 200 rows in the file. The next line
  // shows that the failed read leaves the resource usable.
  EXPECT_EQ(resource_->GetValue(0.0, 0.0), 0.0);
  EXPECT_EQ(resource_->GetValue(-89.5, 0.5), 1.0);
  EXPECT_EQ(resource_->GetValue(-95.0, 0.5), 0.0);
  EXPECT_EQ(resource_->GetFloodDirection(-90.0, -180.0), 0.0);  // west of node 0 lies before the file
  EXPECT_EQ(resource_->GetValue(std::nan(""), 0.5), 0.0);
  EXPECT_EQ(resource_->GetFloodDirection(0.5, std::numeric_limits<double>::infinity()), 0.0);
}

TEST_F(AltimetryRasterTest, FloodDirectionUsesTheNorthwardSlopeEverywhere) {
  const struct {
    const char* name;
    float north;
    float east;
    double expected;
  } cases[] = {
      {"north", 1.0F, 0.0F, 360.0}, {"east", 0.0F, 1.0F, 270.0}, {"west", 0.0F, -1.0F, 90.0},
      {"south", -1.0F, 0.0F, 180.0}, {"flat", 0.0F, 0.0F, 0.0},
  };
  const std::uint16_t halves[] = {0x0000, 0x3C00, 0x4000};  // 0, 1, 2
  for (const auto& c : cases) {
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        // Gives 0, 1 or 2, an index into halves. For "east" the western column gets 0, the middle
        // 1 and the eastern 2. Rows grow northward here, so dr needs no sign change.
        const int level = 1 + static_cast<int>(c.north) * dr + static_cast<int>(c.east) * dc;
        file_.SetHalf(Node(kRow + dr, kColumn + dc), halves[level]);
      }
    }
    EXPECT_DOUBLE_EQ(resource_->GetFloodDirection(-89.5, 0.5), c.expected) << c.name;
  }
}

TEST(AltimetryOpen, RefusesMissingAndPartialFiles) {
  TempDir dir;
  LogCapture log(dir);
  SparseFile odd(dir.File("odd.data"), 3);
  SparseFile empty(dir.File("empty.data"), 0);
  EXPECT_EQ(zarvoOpenAltimetryData(dir.File("missing.data").c_str()), nullptr);
  EXPECT_EQ(log.Count("AltimetryBinaryResource: cannot open"), 1);
  // Neither 3 bytes nor an empty file makes up whole rows, so both are refused with the same
  // message, counted below.
  EXPECT_EQ(zarvoOpenAltimetryData(odd.Path().c_str()), nullptr);
  EXPECT_EQ(zarvoOpenAltimetryData(empty.Path().c_str()), nullptr);
  EXPECT_EQ(log.Count("not whole rows of 172800 bytes"), 2);

  SparseFile rows(dir.File("rows.data"), 2 * kAltimetryRow * 2);
  // Node 0 is the south-western corner, 90 S 180 W.
  rows.SetHalf(0, 0x3C00);
  BinaryResourceHandle handle = zarvoOpenAltimetryData(rows.Path().c_str());
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(zarvoGetAltimetryData(handle, -90.0, -180.0), 1.0);
  EXPECT_EQ(zarvoGetDepth(handle, -90.0, -180.0), 1.0);
  EXPECT_EQ(zarvoGetFloodDirectionByAltimetry(handle, -90.0, -180.0), zarvoGetFloodDirection(handle, -90.0, -180.0));
  zarvoCloseAltimetryData(handle);
}

}  // namespace
}  // namespace zarvo::core::test
