/*
 * Checks how closely IsMissingValue matches its marker.
 */
#include "common/MissingValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MissingValueTest, RecognisesTheMarkerAndNothingElse) {
  EXPECT_TRUE(zarvo::IsMissingValue(zarvo::kMissingValue));
  EXPECT_TRUE(zarvo::IsMissingValue(static_cast<float>(static_cast<double>(zarvo::kMissingValue))));
  // The neighbouring float towards zero still counts, so the match is not bit-exact.
  EXPECT_TRUE(zarvo::IsMissingValue(std::nextafter(zarvo::kMissingValue, 0.0f)));
  EXPECT_TRUE(zarvo::IsMissingValue(static_cast<float>(9.999e20)));

  // The sign matters, and nearby values, infinity and NaN are ordinary non-matches.
  for (const float other : {0.0f, -zarvo::kMissingValue, 9.998e20f, 1.0e21f, 3.4e38f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_FALSE(zarvo::IsMissingValue(other)) << other;
  }
}

}  // namespace
