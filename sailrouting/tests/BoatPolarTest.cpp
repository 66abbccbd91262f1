#include "sailrouting/BoatPolar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace zarvo::sail_routing {
namespace {

constexpr double K = kKnotsToMetresPerSecond;

BoatPolar examplePolar() {
  BoatPolar polar;
  EXPECT_TRUE(polar.ParsePolar("TWA\\TWS\t6\t10\n45\t4\t6\n90\t6\t8\n")) << polar.Error();
  return polar;
}

TEST(BoatPolar, TwoByTwoTableInterpolatesAsCatmullRomPatches) {
  const BoatPolar polar = examplePolar();
  EXPECT_DOUBLE_EQ(polar.boatSpeed(45, 6 * K), 4 * K);
  EXPECT_NEAR(polar.boatSpeed(90, 10 * K), 8 * K, 1e-12);
  EXPECT_DOUBLE_EQ(polar.boatSpeed(-45, 6 * K), polar.boatSpeed(45, 6 * K));
  EXPECT_DOUBLE_EQ(polar.boatSpeed(405, 6 * K), polar.boatSpeed(45, 6 * K));
  EXPECT_NEAR(polar.boatSpeed(67.5, 8 * K), 6.1875 * K, 1e-12);
  EXPECT_NEAR(polar.boatSpeed(45, 8 * K), 5.125 * K, 1e-12);
  EXPECT_NEAR(polar.boatSpeed(67.5, 6 * K), 5 * K, 1e-12);
  EXPECT_DOUBLE_EQ(polar.boatSpeed(45, 2 * K), 4 * K);
  EXPECT_NEAR(polar.boatSpeed(90, 14 * K), 14 * K, 1e-12);
  EXPECT_EQ(polar.boatSpeed(120, 8 * K), 0.0);
  EXPECT_DOUBLE_EQ(polar.boatSpeed(30, 6 * K), 4 * K);  // below the first row: the first row
  EXPECT_DOUBLE_EQ(polar.boatSpeed(315, 6 * K), 4 * K);  // 315 folds to 45
  EXPECT_EQ(polar.LargestAngle(), 90.0);
  EXPECT_TRUE(polar.HasSpeedAbove(9.9 * K));
  EXPECT_FALSE(polar.HasSpeedAbove(10 * K));
  // Huge and non-finite arguments end at once with a number.
  EXPECT_EQ(polar.boatSpeed(1e300, 6 * K), polar.boatSpeed(std::fmod(1e300, 360.0), 6 * K));
  EXPECT_EQ(polar.boatSpeed(std::nan(""), 6 * K), 0.0);
  EXPECT_EQ(polar.boatSpeed(45, HUGE_VAL), 0.0);
}

TEST(BoatPolar, EveryTablePointOfTheShippedPolarIsReproduced) {
  BoatPolar polar;
  ASSERT_TRUE(polar.loadPolar(ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol")) << polar.Error();
  const double speeds[] = {4, 6, 8, 10, 12, 14, 16, 20, 25, 30};
  std::ifstream file(ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol");
  std::string line;
  std::getline(file, line);
  int rows = 0;
  while (std::getline(file, line)) {
    double angle;
    double knots[10];
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &angle, &knots[0], &knots[1],
                          &knots[2], &knots[3], &knots[4], &knots[5], &knots[6], &knots[7], &knots[8], &knots[9]),
              11);
    for (int c = 0; c < 10; ++c) {
      EXPECT_NEAR(polar.boatSpeed(angle, speeds[c] * K), knots[c] * K, 1e-9) << angle << " " << speeds[c];
    }
    ++rows;
  }
  EXPECT_EQ(rows, 16);
  EXPECT_EQ(polar.LargestAngle(), 180.0);
  // Between table points the surface stays between sensible bounds.
  for (double angle = 0; angle <= 180; angle += 2.5) {
    for (double knots = 0; knots <= 35; knots += 0.5) {
      const double v = polar.boatSpeed(angle, knots * K) / K;
      EXPECT_GE(v, -0.5) << angle << " " << knots;
      EXPECT_LE(v, 9.0) << angle << " " << knots;
    }
  }
}

TEST(BoatPolar, RealWorldLayoutsRead) {
  const char* layouts[] = {
      // semicolon-separated with CR LF and a trailing blank line
      "twa/tws;6;10\r\n45;4;6\r\n90;6;8\r\n\r\n",
      // TAB runs, trailing TAB, spaces around fields
      "TWA\\TWS\t\t6\t 10 \t\n45\t4\t6\n90 \t6\t8\t\n",
      // no newline at the end, explicit plus signs
      "x\t+6\t10\n45\t4.0\t6e0\n90\t6\t8",
  };
  for (const char* text : layouts) {
    BoatPolar polar;
    ASSERT_TRUE(polar.ParsePolar(text)) << text << ": " << polar.Error();
    EXPECT_NEAR(polar.boatSpeed(67.5, 8 * K), 6.1875 * K, 1e-12) << text;
  }
  // A leading TAB before the first speed makes it the ignored corner field.
  BoatPolar shifted;
  ASSERT_TRUE(shifted.ParsePolar("\t4\t6\t10\n45\t4\t6\n90\t6\t8\n")) << shifted.Error();
  EXPECT_FALSE(shifted.HasSpeedAbove(10 * K));
  EXPECT_DOUBLE_EQ(shifted.boatSpeed(45, 6 * K), 4 * K);
}

TEST(BoatPolar, ParsingIgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  BoatPolar polar;
  EXPECT_TRUE(polar.ParsePolar("x\t6.5\t10\n45\t4.25\t6\n90\t6\t8\n")) << polar.Error();
  EXPECT_DOUBLE_EQ(polar.boatSpeed(45, 6.5 * K), 4.25 * K);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(BoatPolar, MalformedTablesAreRefusedAndLeaveThePolarEmpty) {
  const char* tables[] = {
      "",
      "\n\n\r\n",
      "TWA\\TWS\t6\t10\n",                    // no rows
      "TWA\\TWS\t6\t10\n45\t4\t6\n",          // one row
      "TWA\\TWS\t6\n45\t4\n90\t6\n",          // one column
      "TWA\\TWS\t6\t10\n45\t4\t6\n90\t6\n",   // ragged: short row
      "TWA\\TWS\t6\t10\n45\t4\t6\t7\n90\t6\t8\n",  // ragged: long row
      "TWA\\TWS\t6\t10\n45\t4\t-6\n90\t6\t8\n",    // negative boat speed
      "TWA\\TWS\t-6\t10\n45\t4\t6\n90\t6\t8\n",    // negative wind speed
      "TWA\\TWS\t6\t10\n-45\t4\t6\n90\t6\t8\n",    // negative angle
      "TWA\\TWS\t6\t10\n45\t4\tfast\n90\t6\t8\n",  // not a number
      "TWA\\TWS\t6\t10\n45\t4\t6x\n90\t6\t8\n",    // trailing junk
      "TWA\\TWS\t6\tten\n45\t4\t6\n90\t6\t8\n",    // header not a number
      "TWA\\TWS\t10\t6\n45\t4\t6\n90\t6\t8\n",     // speeds descending
      "TWA\\TWS\t6\t6\n45\t4\t6\n90\t6\t8\n",      // speeds repeated
      "TWA\\TWS\t6\t10\n90\t4\t6\n45\t6\t8\n",     // angles descending
      "TWA\\TWS\t6\t10\n45\t4\t6\n200\t6\t8\n",    // angle beyond 180
      "TWA\\TWS\t6\t10\n45\t4\tnan\n90\t6\t8\n",   // not finite
      "TWA\\TWS\t6\t10\n45\t4\tinf\n90\t6\t8\n",
      "TWA\\TWS\t6\t1e999\n45\t4\t6\n90\t6\t8\n",  // out of range
      "TWA\\TWS\t6,5\t10\n45\t4\t6\n90\t6\t8\n",   // decimal comma
  };
  for (const char* text : tables) {
    BoatPolar polar;
    EXPECT_FALSE(polar.ParsePolar(text)) << text;
    EXPECT_TRUE(polar.Empty()) << text;
    EXPECT_FALSE(polar.Error().empty()) << text;
    EXPECT_EQ(polar.boatSpeed(45, 6 * K), 0.0) << text;
    EXPECT_FALSE(polar.HasSpeedAbove(0.0)) << text;
    EXPECT_EQ(polar.LargestAngle(), 0.0) << text;
  }
  BoatPolar missing;
  EXPECT_FALSE(missing.loadPolar("/nonexistent/boat.pol"));
  EXPECT_TRUE(missing.Empty());
  // A refused file also drops an earlier good table.
  BoatPolar reused = examplePolar();
  EXPECT_FALSE(reused.ParsePolar("garbage"));
  EXPECT_TRUE(reused.Empty());
}

}  // namespace
}  // namespace zarvo::sail_routing
