/*
 * Checks depth rasters with 1-bit and 32-bit cells, through the factory and through the C
 * interface. Tests write a few cells into a sparse file, open it and compare values or flood
 * bearings at chosen positions. Rows run south from 75 N and columns east from 0 E, 0.02 degrees
 * apart, so 10 N 20 E is row 65 / 0.02 = 3250 and column 1000. The last test covers a file that
 * shrinks while it is open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CoreFactoryRegistry.h"
#include "core/tests/RasterFixture.h"
#include "core/zarvoCore.h"

namespace zarvo::core::test {
namespace {

// What a set mask bit reads as; a clear one reads as 0.
constexpr double kWater = 10.0;

std::shared_ptr<IBinaryResource> OpenDepth(const std::string& path, int bits) {
  return CoreFactoryRegistry::Instance().GetBinaryResourceFactory()->Create(path.c_str(), bits);
}

// A position and the cell that must answer for it.
struct NodeCase {
  double latitude;
  double longitude;
  std::int64_t row;
  std::int64_t column;
};

class DepthRasterTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(DepthRasterTest, PositionsRoundToTheNearestNodeAndWrapAtTheMeridian) {
  // Halves round away from the equator in latitude: 0.01 gives row 3749 and -0.01 row 3751. In
  // longitude, -0.005 is 359.995, or column 17999.75, which rounds to 18000 and wraps to 0.
  // Likewise -179.99 is 180.01, or 9000.5, hence column 9001.
  const std::vector<NodeCase> cases = {
      {0.0, 0.0, 3750, 0},          // bit 0x80 of byte 3750 x 2250
      {0.0099, 0.0, 3750, 0},       {0.01, 0.0, 3749, 0},        {-0.01, 0.0, 3751, 0},
      {-0.0099, 0.0, 3750, 0},      {0.0, -0.005, 3750, 0},      {0.0, -0.011, 3750, 17999},
      {0.0, 0.009, 3750, 0},        {0.0, 0.01, 3750, 1},        {0.0, 359.99, 3750, 0},
      {10.0, -179.99, 3250, 9001},  {75.0, 0.0, 0, 0},           {75.0099, 10.0, 0, 500},
      {-75.0, 0.0, 7500, 0},        {-74.0, 100.0, 7450, 5000},  {-74.995, 359.98, 7500, 17999},
      {-73.48, 5.12, 7424, 256},    {-73.475, 5.115, 7424, 256},
      // The same places written a turn or more away, as grids from 340 to
      // 380 degrees and routes across the seam write them.
      {10.0, 380.0, 3250, 1000},    {10.0, -340.0, 3250, 1000},  {0.0, 360.0, 3750, 0},
      {0.0, -360.0, 3750, 0},       {0.0, 719.99, 3750, 0},      {-74.0, 460.0, 7450, 5000},
      {10.0, -539.99, 3250, 9001},
  };
  SparseFile mask(dir_.File("mask.data"), kMaskBytes);
  ASSERT_TRUE(mask.Ok());
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
    mask.SetBit(c.row, c.column);
    // Opened anew for each case, so that nothing kept from an earlier one can answer.
    auto depth = OpenDepth(mask.Path(), 1);
    ASSERT_TRUE(depth);
    EXPECT_EQ(depth->GetValue(c.latitude, c.longitude), kWater);
    // The neighbours one row north and one column east must stay dry, which pins the hit to a
    // single cell.
    EXPECT_EQ(depth->GetValue(c.latitude + 0.02, c.longitude), 0.0);
    EXPECT_EQ(depth->GetValue(c.latitude, c.longitude + 0.02), 0.0);
    mask.SetBit(c.row, c.column, false);
  }
}

TEST_F(DepthRasterTest, AllWaterMaskReadsTenInsideAndZeroBeyondSeventyFiveDegrees) {
  SparseFile mask(dir_.File("water.data"), kMaskBytes);
  ASSERT_TRUE(mask.Ok());
  // The temporary vector lives until the end of the full expression, so its data stays valid
  // during the write.
  mask.Write(0, std::vector<std::uint8_t>(kMaskBytes, 0xFF).data(), kMaskBytes);
  auto depth = OpenDepth(mask.Path(), 1);
  ASSERT_TRUE(depth);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double latitude;
    double longitude;
    double value;
  } cases[] = {
      {75.0099, 0.0, kWater}, {75.01, 0.0, 0.0},    {-75.0099, 0.0, kWater}, {-75.01, 0.0, 0.0},
      {90.0, 0.0, 0.0},       {-90.0, 0.0, 0.0},    {0.0, 359.98, kWater},   {-74.99, 359.99, kWater},
      {nan, 0.0, 0.0},        {0.0, nan, 0.0},      {inf, 0.0, 0.0},         {1e300, -1e300, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(depth->GetValue(c.latitude, c.longitude), c.value) << c.latitude << ", " << c.longitude;
  }
  // A mask that is water everywhere has no slope, which reads as 0.
  for (const double latitude : {60.0, 0.0, -60.0, -74.9}) {
    EXPECT_EQ(depth->GetFloodDirection(latitude, 123.45), 0.0) << latitude;
  }
  EXPECT_EQ(depth->GetFloodDirection(nan, 0.0), 0.0);
}

TEST_F(DepthRasterTest, FloatRasterUsesSixtyFourBitOffsets) {
  // 540 MB: cells past the first 2^32 bits only come out right with 64-bit
  // file offsets. The file is sparse, so it costs next to no disk.
  SparseFile raster(dir_.File("depth32.data"), kFloatBytes);
  ASSERT_TRUE(raster.Ok());
  // 7501 rows x 18000 columns x 4 bytes.
  ASSERT_EQ(kFloatBytes, 540072000);
  raster.SetFloat(3750, 0, 7.0F);
  raster.SetFloat(7424, 0, 42.25F);
  // The last cell of the raster, number 135017999: it starts at bit 4320575968, beyond 2^32 =
  // 4294967296. Row 7424 above is 29 x 256, the first of the last tile row.
  raster.SetFloat(7500, 17999, -1234.5F);
  raster.SetFloat(7499, 17998, 3.5e-3F);

  BinaryResourceHandle handle = zarvoOpenDepthData(raster.Path().c_str(), 32);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(zarvoGetDepth(handle, 0.0, 0.0), 7.0);
  EXPECT_EQ(zarvoGetDepth(handle, -73.48, 0.0), 42.25);
  EXPECT_EQ(zarvoGetDepth(handle, -75.0, -0.02), -1234.5);
  // The expected value is the float widened to double, because the double literal 3.5e-3 is a
  // slightly different number.
  EXPECT_EQ(zarvoGetDepth(handle, -74.98, 359.96), static_cast<double>(3.5e-3F));
  EXPECT_EQ(zarvoGetDepth(handle, -74.98, 359.98), 0.0);
  zarvoCloseDepthData(handle);
}

// Values around one node: centre 1, rising by `north` per row northward and
// by `east` per column eastward.
void WriteRamp(const SparseFile& raster, std::int64_t row, std::int64_t column, float north, float east) {
  for (std::int64_t dr = -1; dr <= 1; ++dr) {
    for (std::int64_t dc = -1; dc <= 1; ++dc) {
      // Adding kColumns first keeps the remainder from going negative: column -1 becomes 17999.
      // Rows do not wrap, so the centre must not be in the first or last one.
      const std::int64_t c = (column + dc + kColumns) % kColumns;
      // Row numbers grow southward, hence the minus: with north = 1 the row above the centre gets
      // 2 and the row below 0.
      raster.SetFloat(row + dr, c, 1.0F - north * static_cast<float>(dr) + east * static_cast<float>(dc));
    }
  }
}

// A rise to the north gives 360 in the northern hemisphere but 180 in the southern, while a rise
// to the east gives 270 in both. Equal rises to north and east give 315, halfway between 270 and
// 360. Flat ground gives 0, which keeps it apart from 360.
TEST_F(DepthRasterTest, FloodDirectionPointsAwayFromTheRisingSide) {
  const struct {
    const char* name;
    double latitude;
    double longitude;
    std::int64_t row;
    std::int64_t column;
    float north;
    float east;
    double expected;
  } cases[] = {
      {"north, northern hemisphere", 10.0, 20.0, 3250, 1000, 1.0F, 0.0F, 360.0},
      {"north, southern hemisphere (step reversed)", -10.0, 20.0, 4250, 1000, 1.0F, 0.0F, 180.0},
      {"east", 10.0, 20.0, 3250, 1000, 0.0F, 1.0F, 270.0},
      {"east, southern hemisphere", -10.0, 20.0, 4250, 1000, 0.0F, 1.0F, 270.0},
      {"west", 10.0, 20.0, 3250, 1000, 0.0F, -1.0F, 90.0},
      {"north and east", 10.0, 20.0, 3250, 1000, 1.0F, 1.0F, 315.0},
      {"flat", 10.0, 20.0, 3250, 1000, 0.0F, 0.0F, 0.0},
      // The node at or west of the position, not the nearest: 0.019 E uses
      // column 0, whose west neighbour wraps to column 17999.
      {"unrounded longitude", 10.0, 0.019, 3250, 0, 0.0F, 1.0F, 270.0},
      {"negative longitude", 10.0, -0.001, 3250, 17999, 0.0F, -1.0F, 90.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SparseFile raster(dir_.File("ramp.data"), kFloatBytes);
    ASSERT_TRUE(raster.Ok());
    WriteRamp(raster, c.row, c.column, c.north, c.east);
    auto depth = OpenDepth(raster.Path(), 32);
    ASSERT_TRUE(depth);
    EXPECT_NEAR(depth->GetFloodDirection(c.latitude, c.longitude), c.expected, 1e-5);
  }
}

TEST_F(DepthRasterTest, MaskStepGivesTheBearingAwayFromTheWater) {
  SparseFile mask(dir_.File("coast.data"), kMaskBytes);
  ASSERT_TRUE(mask.Ok());
  // The node is row 3250, so row 3249 is its northern neighbour. The step from 0 to 10 acts like
  // the northward ramp above.
  mask.SetBit(3249, 1000);  // water just north of the node at 10 N 20 E
  auto depth = OpenDepth(mask.Path(), 1);
  ASSERT_TRUE(depth);
  EXPECT_DOUBLE_EQ(depth->GetFloodDirection(10.0, 20.0), 360.0);
}

TEST_F(DepthRasterTest, OpenRefusesRastersThatCannotServe) {
  LogCapture log(dir_);
  // One byte short of 7501 x 2250, to show that the size must match exactly.
  SparseFile shortMask(dir_.File("short.data"), kMaskBytes - 1);
  SparseFile mask(dir_.File("mask.data"), kMaskBytes);
  const struct {
    std::string path;
    int bits;
    std::string logged;
  } cases[] = {
      {dir_.File("missing.data"), 1, "DepthBinaryResource: cannot open " + dir_.File("missing.data") + "\n"},
      {dir_.File(""), 1, "DepthBinaryResource: cannot open " + dir_.File("") + "\n"},  // a folder
      {shortMask.Path(), 1, "holds 16877249 bytes instead of 16877250"},
      {mask.Path(), 32, "holds 16877250 bytes instead of 540072000"},
      {mask.Path(), 8, "DepthBinaryResource: 8 bits per cell are not supported"},
      {mask.Path(), 0, "DepthBinaryResource: 0 bits per cell are not supported"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zarvoOpenDepthData(c.path.c_str(), c.bits), nullptr) << c.path;
    // The log gathers the messages of all cases, so each text must be specific enough to occur
    // once.
    EXPECT_EQ(log.Count(c.logged), 1) << c.logged;
  }
  EXPECT_EQ(zarvoOpenDepthData(nullptr, 1), nullptr);
  EXPECT_EQ(zarvoOpenAltimetryData(nullptr), nullptr);
  // One entry for each of the six table cases: the calls with a null path return before they reach
  // the factory.
  EXPECT_EQ(log.Count("BinaryResourceFactory::Create enter \n"), 6);
}

TEST(DepthCInterface, NullHandlesGiveZeroAndBothNamesAreOneRoutine) {
  EXPECT_EQ(zarvoGetDepth(nullptr, 0, 0), 0.0);
  EXPECT_EQ(zarvoGetAltimetryData(nullptr, 0, 0), 0.0);
  EXPECT_EQ(zarvoGetFloodDirection(nullptr, 0, 0), 0.0);
  EXPECT_EQ(zarvoGetFloodDirectionByAltimetry(nullptr, 0, 0), 0.0);
  zarvoCloseDepthData(nullptr);
  zarvoCloseAltimetryData(nullptr);

  TempDir dir;
  SparseFile mask(dir.File("mask.data"), kMaskBytes);
  mask.SetBit(3250, 1000);
  BinaryResourceHandle handle = zarvoOpenDepthData(mask.Path().c_str(), 1);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(zarvoGetDepth(handle, 10.0, 20.0), kWater);
  EXPECT_EQ(zarvoGetAltimetryData(handle, 10.0, 20.0), kWater);
  // 10.02 N is row 3249, just north of the water in row 3250, so the bearing is the opposite of
  // the one in the coast test.
  EXPECT_EQ(zarvoGetFloodDirectionByAltimetry(handle, 10.02, 20.0), zarvoGetFloodDirection(handle, 10.02, 20.0));
  EXPECT_DOUBLE_EQ(zarvoGetFloodDirection(handle, 10.02, 20.0), 180.0);
  zarvoCloseAltimetryData(handle);
}

TEST_F(DepthRasterTest, TileThatCannotBeReadIsReportedOnceAndNotReadAgain) {
  LogCapture log(dir_);
  SparseFile mask(dir_.File("mask.data"), kMaskBytes);
  mask.SetBit(100, 100);
  mask.SetBit(5000, 100);
  auto depth = OpenDepth(mask.Path(), 1);
  ASSERT_TRUE(depth);

  // Half the file ends at byte 8438625. Row 5000 starts at 5000 x 2250 = 11250000 and is gone,
  // while row 100 starts at 225000 and remains.
  mask.Resize(kMaskBytes / 2);  // the file loses its southern half after the open
  EXPECT_EQ(depth->GetValue(75.0 - 5000 * 0.02, 2.0), 0.0);
  EXPECT_EQ(depth->GetValue(75.0 - 5000 * 0.02, 2.0), 0.0);
  EXPECT_EQ(log.Count("could not be read"), 1);

  mask.Resize(kMaskBytes);
  // Growing the file again fills it with zeros, so the bit has to be set anew. The lookup still
  // gives 0, because a tile that failed once stays failed for this resource.
  mask.SetBit(5000, 100);
  EXPECT_EQ(depth->GetValue(75.0 - 5000 * 0.02, 2.0), 0.0);
  EXPECT_EQ(log.Count("could not be read"), 1);
  // Row 100 lies in another tile, which the failure does not affect.
  EXPECT_EQ(depth->GetValue(75.0 - 100 * 0.02, 2.0), kWater);
}

}  // namespace
}  // namespace zarvo::core::test
