/*
 * Pins down the two ways of wrapping longitudes: degrees into -180 to 180, and whole thousandths
 * of a degree into 0 to 359999.
 */
#include "common/Longitude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Both ends of the range are kept with their sign: 540 gives 180 and -540 gives -180.
TEST(LongitudeTest, NormalizeBringsDegreesIntoHalfCircles) {
  const struct {
    double in, out;
  } cases[] = {{0.0, 0.0},     {180.0, 180.0},   {-180.0, -180.0}, {181.0, -179.0},  {-181.0, 179.0},
               {540.0, 180.0}, {-540.0, -180.0}, {359.5, -0.5},    {720.25, 0.25},   {-3600.0, -0.0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(zarvo::NormalizeLongitude(c.in), c.out) << c.in;
  }
}

// Subtracting 360 until a huge value lies in range would never end.
TEST(LongitudeTest, NormalizeEndsOnHugeAndKeepsNonFiniteValues) {
  // Only the range is checked, not the exact remainder.
  EXPECT_LE(std::fabs(zarvo::NormalizeLongitude(1e308)), 180.0);
  EXPECT_LE(std::fabs(zarvo::NormalizeLongitude(-3.4e38)), 180.0);
  EXPECT_TRUE(std::isinf(zarvo::NormalizeLongitude(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(zarvo::NormalizeLongitude(std::numeric_limits<double>::quiet_NaN())));
}

// Negative input wraps upwards: -360001 leaves -1 after a full turn, which becomes 359999.
TEST(LongitudeTest, WrapThousandthsGivesOneTurnFromZero) {
  const struct {
    int64_t in, out;
  } cases[] = {{0, 0},          {359999, 359999}, {360000, 0},       {-1, 359999},
               {-360000, 0},    {-360001, 359999}, {725000, 5000},   {INT32_MIN, 276352}};
  for (const auto& c : cases) {
    EXPECT_EQ(zarvo::WrapThousandths(c.in), c.out) << c.in;
  }
}

}  // namespace
