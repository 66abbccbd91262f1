/*
 * Tests the unit conversions and number formats that MeasureEntryFactory hands out by unit code.
 * UnitCases holds an independent table of expected conversions, and one test runs each row of it
 * against the factory's entry over a set of sample values. The others pin down what such a
 * comparison could miss: codes that must give null, literal results worked out beforehand, and
 * fractional units whose factor depends on the base unit passed as the second argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "render/style/MeasureEntryFactory.h"

namespace zarvo::render {
namespace {

// The oracle: each unit's factors written as single-precision literals and
// widened, with the direction of each operation (multiply or divide) as the
// unit table gives it.
double F(float value) { return static_cast<double>(value); }

// One row of the expected table. Both functions are written out, not derived from each other,
// because multiplying by a factor and dividing by its reciprocal can round differently.
struct UnitCase {
  uint32_t code;
  // In names such as "\xF8" "C" the literal is split because C and F are hex digits and would
  // otherwise be read as part of the escape.
  const char* name;
  const char* format;  // "%d" prints the value truncated toward zero
  std::function<double(double)> fromBase;
  std::function<double(double)> toBase;
};

// Factors that a float can't hold exactly go through F, so they carry single-precision error;
// whole-number factors such as 1000.0 are exact and need no F.
std::vector<UnitCase> UnitCases() {
  return {
      {1, "ft/s", "%.1f", [](double v) { return v * F(3.28084f); }, [](double v) { return v / F(3.28084f); }},
      {2, "m/s", "%.1f", [](double v) { return v; }, [](double v) { return v; }},
      {3, "km/h", "%.1f", [](double v) { return v * F(3.6f); }, [](double v) { return v / F(3.6f); }},
      {4, "mph", "%.1f", [](double v) { return v * F(2.236936f); }, [](double v) { return v / F(2.236936f); }},
      {5, "knots", "%.1f", [](double v) { return v * F(1.943844f); }, [](double v) { return v / F(1.943844f); }},
      {17, "hPa", "%d", [](double v) { return v; }, [](double v) { return v; }},
      {18, "kPa", "%.2f", [](double v) { return v / 10.0; }, [](double v) { return v * 10.0; }},
      {19, "mbar", "%d", [](double v) { return v; }, [](double v) { return v; }},
      {20, "bar", "%.2f", [](double v) { return v / 1000.0; }, [](double v) { return v * 1000.0; }},
      {21, "mmHg", "%d", [](double v) { return v / F(1.3332238f); }, [](double v) { return v * F(1.3332238f); }},
      {22, "inHg", "%.2f", [](double v) { return v / F(33.86389f); }, [](double v) { return v * F(33.86389f); }},
      {33, "\xF8" "C", "%d", [](double v) { return v - F(273.15f); }, [](double v) { return v + F(273.15f); }},
      {34, "\xF8" "F", "%d", [](double v) { return v * F(1.8f) - F(459.67f); },
       [](double v) { return (v + F(459.67f)) / F(1.8f); }},
      {49, "mm", "%.2f", [](double v) { return v; }, [](double v) { return v; }},
      {50, "in", "%.2f", [](double v) { return v / F(25.4f); }, [](double v) { return v * F(25.4f); }},
      {51, "m", "%.1f", [](double v) { return v; }, [](double v) { return v; }},
      {52, "ft", "%.1f", [](double v) { return v / F(0.3048f); }, [](double v) { return v * F(0.3048f); }},
      {53, "ftm", "%.1f", [](double v) { return v / F(1.8288f); }, [](double v) { return v * F(1.8288f); }},
      {65, "mm/h", "%.2f", [](double v) { return v; }, [](double v) { return v; }},
      {66, "in/h", "%.2f", [](double v) { return v / F(25.4f); }, [](double v) { return v * F(25.4f); }},
      {67, "km", "%.2f", [](double v) { return v / 1000.0; }, [](double v) { return v * 1000.0; }},
      {68, "mi", "%.2f", [](double v) { return v / F(1609.344f); }, [](double v) { return v * F(1609.344f); }},
      {69, "nmi", "%.2f", [](double v) { return v / 1852.0; }, [](double v) { return v * 1852.0; }},
      {70, "", "%.4f", [](double v) { return v; }, [](double v) { return v; }},
      {71, "%", "%.1f", [](double v) { return v * 100.0; }, [](double v) { return v / 100.0; }},
      {72, "permil", "%.0f", [](double v) { return v * 1000.0; }, [](double v) { return v / 1000.0; }},
  };
}

// Takes a value already converted to the unit, unlike the entry's own format, which takes a base
// value. The "%d" case needs its own branch because passing a double to snprintf for "%d" is
// undefined; the cast also does the truncation, so 26.85 becomes "26".
std::string OracleFormat(const char* format, double value) {
  char text[100];
  if (std::string(format) == "%d") {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, format, value);
  }
  return text;
}

TEST(MeasureEntry, EveryUnitConvertsFormatsAndNamesLikeTheOracle) {
  MeasureEntryFactory factory;
  // Includes zero, a negative, a value half a degree above 273.15, and 99.95, which lies on a
  // rounding edge for one decimal.
  const double values[] = {0.0, 1.0, -3.25, 10.0, 273.65, 1013.25, 0.035, 12345.678, 99.95};
  const auto cases = UnitCases();
  ASSERT_EQ(cases.size(), 26u);  // every code of the unit table
  for (const UnitCase& unit : cases) {
    SCOPED_TRACE(unit.code);
    auto entry = factory.create(unit.code, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->unitCode(), unit.code);
    EXPECT_EQ(entry->unitName(), unit.name);
    // EXPECT_DOUBLE_EQ allows 4 units in the last place, so a factor widened from float and the
    // same factor as a double literal are told apart.
    for (double value : values) {
      SCOPED_TRACE(value);
      EXPECT_DOUBLE_EQ(entry->fromBase(value), unit.fromBase(value));
      EXPECT_DOUBLE_EQ(entry->toBase(value), unit.toBase(value));
      // The round trip gets a looser bound, since offsets such as 459.67 cost low digits. It is
      // absolute up to 1 and relative above: for 12345.678 about 1.2e-5 is allowed.
      EXPECT_NEAR(entry->toBase(entry->fromBase(value)), value, 1e-9 * std::max(1.0, std::fabs(value)));
      EXPECT_EQ(entry->format(value), OracleFormat(unit.format, unit.fromBase(value)));
    }
  }
}

TEST(MeasureEntry, CodesWithoutAUnitGiveNothing) {
  MeasureEntryFactory factory;
  // Mostly the codes just outside the runs 1-5, 17-22, 33-34, 49-53 and 65-72, then a far one and
  // the largest 32-bit value.
  for (uint32_t code : {0u, 6u, 16u, 23u, 32u, 35u, 48u, 54u, 64u, 73u, 1000u, 0xFFFFFFFFu}) {
    EXPECT_EQ(factory.create(code, 0), nullptr) << code;
  }
}

TEST(MeasureEntry, KnownValues) {
  MeasureEntryFactory factory;
  const double fathom = 1.8288;
  // The result isn't exactly 1 because 1.8288f widened is slightly below 1.8288. A
  // double-precision factor would give 1 and miss by 2e-8, far over the tolerance.
  EXPECT_NEAR(factory.create(53, 0)->fromBase(fathom), 1.0000000202, 1e-10);
  EXPECT_EQ(factory.create(53, 0)->format(fathom), "1.0");
  // "%d" truncates toward zero: +0.5 and -0.5 both print 0.
  EXPECT_EQ(factory.create(33, 0)->format(273.65), "0");
  EXPECT_EQ(factory.create(33, 0)->format(272.65), "0");
  // 300 - 273.15 is about 26.85, so rounding would print 27.
  EXPECT_EQ(factory.create(33, 0)->format(300.0), "26");
  const double pressure = 1013.25;
  EXPECT_EQ(factory.create(17, 0)->format(pressure), "1013");
  EXPECT_EQ(factory.create(18, 0)->format(pressure), "101.33");
  EXPECT_EQ(factory.create(22, 0)->format(pressure), "29.92");
  const double speed = 10.0;
  // Compared exactly: a double factor of 1.943844 would give 19.43844 instead.
  EXPECT_EQ(factory.create(5, 0)->fromBase(speed), 19.43843960762024);
  EXPECT_EQ(factory.create(5, 0)->format(speed), "19.4");
  // A NaN prints like the processor's truncation of NaN.
  const double nan = std::nan("");
  // This is the smallest 32-bit int, which x86 conversion instructions return for a NaN.
  EXPECT_EQ(factory.create(17, 0)->format(nan), "-2147483648");
}

// Codes 70, 71 and 72 stand for a plain fraction, percent and permil. Their factor is the unit's
// scale over that of the base, so permil over percent is 1000 / 100 = 10.
TEST(MeasureEntry, FractionalUnitsFollowTheirBaseUnit) {
  MeasureEntryFactory factory;
  struct Case {
    uint32_t unit;
    int32_t base;
    double factor;
  };
  // Base 0 and base 5, which is no fractional unit, both count as a plain fraction. Factors below
  // 1 are widened floats, the others exact.
  const Case cases[] = {{70, 0, 1.0},      {70, 71, F(0.01f)}, {70, 72, F(0.001f)}, {71, 70, 100.0}, {71, 71, 1.0},
                        {71, 72, F(0.1f)}, {72, 5, 1000.0},    {72, 71, 10.0},      {72, 72, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " over " << c.base);
    auto entry = factory.create(c.unit, c.base);
    const double value = 3.5;
    EXPECT_DOUBLE_EQ(entry->fromBase(value), value * c.factor);
    EXPECT_DOUBLE_EQ(entry->toBase(value), value / c.factor);
  }
  const double percent = 3.5;
  // 3.5 percent and the fraction 0.035 are the same amount, so both must come out as 35 permil.
  // 3.5 * 10 is exact in binary, while 0.035 is not, hence the tolerant comparison for the
  // fraction.
  EXPECT_EQ(factory.create(72, 71)->fromBase(percent), 35.0);
  EXPECT_EQ(factory.create(72, 71)->format(percent), "35");
  const double fraction = 0.035;
  EXPECT_DOUBLE_EQ(factory.create(72, 0)->fromBase(fraction), 35.0);
}

}  // namespace
}  // namespace zarvo::render
