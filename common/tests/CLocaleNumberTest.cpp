/*
 * Checks that ReadCLocaleDouble gives the same numbers whatever locale the process runs in, by
 * reading one table of texts first as the process stands and then under a comma-decimal locale.
 */
#include "common/CLocaleNumber.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/tests/CommaDecimalLocale.h"

namespace zarvo {
namespace {

struct Case {
  const char* text;
  double value;
};

// What atof reads in the C locale: '.' is the only decimal separator.
const Case kCases[] = {{"34.724", 34.724}, {"-72.317", -72.317}, {"  \t12.5", 12.5}, {"+3.25", 3.25},
                       {"1e3", 1000.0},    {"2.5E-1", 0.25},     {"7.5 ft", 7.5},   {"3,5", 3.0},
                       {"abc", 0.0},       {"", 0.0},            {".5", 0.5},       {"-0", 0.0}};

TEST(CLocaleNumberTest, ReadsLikeAtofInTheCLocale) {
  for (const auto& c : kCases) {
    EXPECT_DOUBLE_EQ(ReadCLocaleDouble(c.text), c.value) << c.text;
  }
  // Null reads as zero, like text without a number.
  EXPECT_DOUBLE_EQ(ReadCLocaleDouble(nullptr), 0.0);
}

TEST(CLocaleNumberTest, CommaDecimalLocaleChangesNothing) {
  test::CommaDecimalLocale locale;
  ASSERT_TRUE(locale.active()) << test::CommaDecimalLocale::kName << " is missing: run scripts/install-deps.sh";
  // Shows that the switch took effect: atof now stops at the point, so the loop below tests
  // something real.
  ASSERT_DOUBLE_EQ(std::atof("34.724"), 34.0) << "the process locale reads a comma";
  for (const auto& c : kCases) {
    EXPECT_DOUBLE_EQ(ReadCLocaleDouble(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace zarvo
