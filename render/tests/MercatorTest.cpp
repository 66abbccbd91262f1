/*
 * Checks the conversion between geographic positions and the pixels of a Mercator view, in both
 * directions. The converters come from the factory through Make and are compared with fixed cases,
 * with an independently written oracle, with their own round trips and with freshly made
 * converters. Other tests cover poles, NaN, extreme pixel numbers and the views the factory
 * refuses. Calls take latitude before longitude but x before y, so swapped arguments compile
 * without complaint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "render/projection/ConvertCoordinateFactory.h"
#include "render/projection/MercatorConvertCoordinate.h"

namespace zarvo::render {
namespace {

// The oracle: spherical Mercator written out independently, in float32 where
// the precision of the result allows it.
struct Oracle {
  int width;
  int height;
  // A quarter of the world's width in pixels: 360 degrees of longitude span 4 * radius, so 512
  // gives a world of 2048 pixels.
  int radius;
  double centerLatitude;
  double centerLongitude;

  static constexpr double kPi = 3.141592653589793;
  double pixelsPerDegree() const { return 2.0 * radius / 180.0; }
  double pixelsPerUnit() const { return 2.0 * radius / kPi; }
  // Zero at the equator and unbounded towards the poles, which is why the random latitudes below
  // stop at 85 degrees.
  double ordinate(double latitude) const { return std::atanh(std::sin(latitude * kPi / 180.0)); }
  int column(double longitude) const {
    // The offset is cut toward zero before the half width is added. At radius 512 and centre 0,
    // longitude -200 gives -1137.8, hence -1137 + 400 = -737.
    int x = static_cast<int>((longitude - centerLongitude) * pixelsPerDegree()) + width / 2;
    while (x < 0) x += 4 * radius;
    while (x > width) x -= 4 * radius;
    // The second loop may undo the first, so when the world is wider than the view the column can
    // be negative, down to just above width - 4 * radius.
    return x;
  }
  int row(double latitude) const {
    return static_cast<int>((ordinate(centerLatitude) - ordinate(latitude)) * pixelsPerUnit()) + height / 2;
  }
  float latitudeOf(int y) const {
    // The equator's row is cut to a whole pixel here, while row() cuts the distance from the
    // centre, so the two can differ by a pixel.
    const int equator = static_cast<int>(height / 2 + ordinate(centerLatitude) * pixelsPerUnit());
    const float radians = static_cast<float>((equator - y) * kPi / (2.0 * radius));
    return std::atan(std::sinh(radians)) * 180.0f / static_cast<float>(kPi);
  }
  float longitudeOf(int x) const {
    float longitude = static_cast<float>((x - width / 2) * 180.0 / (2.0 * radius) + centerLongitude);
    while (longitude > 180.0f) longitude -= 360.0f;
    while (longitude < -180.0f) longitude += 360.0f;
    return longitude;
  }
};

std::shared_ptr<IConvertCoordinate> Make(int width, int height, int radius, double latitude, double longitude) {
  return ConvertCoordinateFactory().create(width, height, radius, latitude, longitude);
}

TEST(MercatorConvertCoordinate, Geo2ScreenCases) {
  auto view = Make(800, 600, 512, 0.0, 0.0);
  ASSERT_NE(view, nullptr);
  struct Case {
    double latitude;
    double longitude;
    int x;
    int y;
    bool inside;
  };
  // At radius 512 a degree is 1024 / 180 = 5.689 pixels: longitude 180 gives 1024 + 400 = 1424,
  // and 70.32 gives 400.04, cut to 400, plus 400 = 800.
  const Case cases[] = {
      {0.0, 0.0, 400, 300, true},
      {0.0, 180.0, -624, 300, false},  // 1424 wrapped back by a world width
      {0.0, -200.0, -737, 300, false}, // -737 -> 1311 -> -737
      {0.0, 360.0, 400, 300, true},
      {0.0, 70.32, 800, 300, false},  // x equal to the width is left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude);
    int32_t x = 0;
    int32_t y = 0;
    // The pixel is written for positions outside the view as well; only the return value tells
    // inside from outside.
    EXPECT_EQ(view->Geo2Screen(c.latitude, c.longitude, x, y), c.inside);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(MercatorConvertCoordinate, Screen2GeoCases) {
  auto view = Make(800, 600, 512, 0.0, 0.0);
  double latitude = 1.0;
  double longitude = 1.0;
  EXPECT_TRUE(view->Screen2Geo(400, 300, latitude, longitude));
  EXPECT_DOUBLE_EQ(latitude, 0.0);
  EXPECT_DOUBLE_EQ(longitude, 0.0);
  EXPECT_FALSE(view->Screen2Geo(400, -10, latitude, longitude));
  EXPECT_GT(latitude, 0.0);
  // A column outside the view does not make the call fail, only a row does. Here -500 pixels * 180
  // / 1024 = -87.890625 degrees.
  EXPECT_TRUE(view->Screen2Geo(-100, 300, latitude, longitude));
  EXPECT_DOUBLE_EQ(longitude, -87.890625);

  auto dateLine = Make(800, 600, 512, 0.0, 179.0);
  EXPECT_TRUE(dateLine->Screen2Geo(409, 300, latitude, longitude));  // 180.58 degrees east
  // 180.58 has to come back as 180.58 - 360 = -179.42.
  EXPECT_GT(longitude, -180.0);
  EXPECT_LT(longitude, -179.0);
}

TEST(MercatorConvertCoordinate, OddWidthLosesItsHalfPixel) {
  auto view = Make(801, 601, 512, 0.0, 0.0);
  int32_t x = 0;
  int32_t y = 0;
  EXPECT_TRUE(view->Geo2Screen(0.0, 0.0, x, y));
  // 801 / 2 is 400 in integer division, and the centre lands on that column.
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
}

TEST(MercatorConvertCoordinate, TablesAndConversionsMatchTheOracle) {
  const Oracle views[] = {{800, 600, 512, 0.0, 0.0},
                          {1024, 768, 2048, 45.5, -30.25},
                          {640, 480, 1 << 20, -60.0, 170.0},
                          {300, 200, 64, 10.0, -179.5}};
  for (const Oracle& o : views) {
    SCOPED_TRACE(testing::Message() << o.radius << " at " << o.centerLatitude << ", " << o.centerLongitude);
    auto view = Make(o.width, o.height, o.radius, o.centerLatitude, o.centerLongitude);
    for (int y = -50; y < o.height + 50; y += 7) {
      for (int x = -50; x < o.width + 50; x += 13) {
        double latitude = 0;
        double longitude = 0;
        EXPECT_EQ(view->Screen2Geo(x, y, latitude, longitude), y >= 0 && y < o.height);
        ASSERT_NEAR(latitude, o.latitudeOf(y), 1e-4);
        // The remainder folds the difference into -180 to 180, so longitudes just either side of
        // the date line compare as close instead of 360 degrees apart.
        const double dLon = std::remainder(longitude - o.longitudeOf(x), 360.0);
        ASSERT_NEAR(dLon, 0.0, 1e-3);
      }
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> latitudes(-85.0, 85.0);
    std::uniform_real_distribution<double> longitudes(-540.0, 540.0);
    for (int i = 0; i < 2000; ++i) {
      const double latitude = latitudes(random);
      const double longitude = longitudes(random);
      int32_t x = 0;
      int32_t y = 0;
      const bool inside = view->Geo2Screen(latitude, longitude, x, y);
      // Pixels are compared exactly, so the converter has to truncate at the same steps as the
      // oracle; one rounding moved elsewhere shows up here.
      ASSERT_EQ(x, o.column(longitude)) << latitude << ", " << longitude;
      ASSERT_EQ(y, o.row(latitude)) << latitude << ", " << longitude;
      EXPECT_EQ(inside, x >= 0 && x < o.width && y >= 0 && y < o.height);
    }
  }
}

// Positions and pixels taken there and back land within a pixel of where they
// started (truncation toward zero of the table values can move a pixel by one).
TEST(MercatorConvertCoordinate, RandomRoundTrips) {
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  constexpr int kRadius = 4096;
  auto view = Make(kWidth, kHeight, kRadius, 38.7, -9.1);
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> columns(0, kWidth - 1);
  std::uniform_int_distribution<int> rows(0, kHeight - 1);
  // One pixel is 180 / 8192 = 0.022 degrees of longitude. It bounds the latitude error too, since
  // a row spans fewer degrees away from the equator. The view is about 42 degrees wide around
  // -9.1, so it stays clear of the date line and plain differences are enough.
  const double degreesPerPixel = 180.0 / (2.0 * kRadius);
  for (int i = 0; i < 100000; ++i) {
    const int x = columns(random);
    const int y = rows(random);
    double latitude = 0;
    double longitude = 0;
    ASSERT_TRUE(view->Screen2Geo(x, y, latitude, longitude));
    int32_t backX = 0;
    int32_t backY = 0;
    view->Geo2Screen(latitude, longitude, backX, backY);
    ASSERT_LE(std::abs(backX - x), 1) << x << ", " << y;
    ASSERT_LE(std::abs(backY - y), 1) << x << ", " << y;

    double backLatitude = 0;
    double backLongitude = 0;
    view->Screen2Geo(backX, backY, backLatitude, backLongitude);
    ASSERT_LE(std::fabs(backLongitude - longitude), degreesPerPixel * 1.000001);
    ASSERT_LE(std::fabs(backLatitude - latitude), degreesPerPixel * 1.000001);
  }
}

TEST(MercatorConvertCoordinate, SameLatitudeTwiceReusesTheRow) {
  auto view = Make(800, 600, 512, 20.0, 0.0);
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  view->Geo2Screen(33.3, 1.0, x1, y1);
  view->Geo2Screen(33.3, 2.0, x2, y2);
  // What is observable is the equal row; the columns differ, 400 + 5 = 405 against 400 + 11 = 411.
  EXPECT_EQ(y1, y2);
  EXPECT_LT(x1, x2);
}

// Each direction answers as a fresh converter would, whatever the other
// direction converted just before.
TEST(MercatorConvertCoordinate, ConversionsDoNotDependOnThePreviousCall) {
  auto view = Make(800, 600, 512, 20.0, 0.0);
  for (int32_t row = -400; row < 0; ++row) {
    double latitude = 0, longitude = 0;
    EXPECT_FALSE(view->Screen2Geo(0, row, latitude, longitude));
    int32_t x = 0, y = 0, freshX = 0, freshY = 0;
    view->Geo2Screen(latitude, 0.0, x, y);
    Make(800, 600, 512, 20.0, 0.0)->Geo2Screen(latitude, 0.0, freshX, freshY);
    ASSERT_EQ(y, freshY) << "after Screen2Geo of row " << row;
  }
  // With the centre at latitude 20, latitude 60 already lies above the view, at row 300 - 313 =
  // -13, so this loop too works on rows outside it.
  for (double latitude = 60.0; latitude < 85.0; latitude += 0.37) {
    int32_t x = 0, y = 0;
    view->Geo2Screen(latitude, 0.0, x, y);
    double back = 0, longitude = 0, fresh = 0;
    view->Screen2Geo(0, y, back, longitude);
    Make(800, 600, 512, 20.0, 0.0)->Screen2Geo(0, y, fresh, longitude);
    // The doubles must be identical, not merely near: any state carried over from the other
    // direction would show as a difference.
    ASSERT_EQ(back, fresh) << "after Geo2Screen of latitude " << latitude;
  }
}

TEST(MercatorConvertCoordinate, PolesAndStrayInputsStayDefined) {
  auto view = Make(800, 600, 512, 0.0, 0.0);
  int32_t x = 0;
  int32_t y = 0;
  EXPECT_FALSE(view->Geo2Screen(90.0, 0.0, x, y));
  // The ordinate is infinite at a pole, so the row is pinned to the end of the int32 range. Rows
  // grow southwards, hence the minimum for the north pole.
  EXPECT_EQ(y, std::numeric_limits<int32_t>::min());
  EXPECT_FALSE(view->Geo2Screen(-90.0, 0.0, x, y));
  EXPECT_EQ(y, std::numeric_limits<int32_t>::max());
  EXPECT_FALSE(view->Geo2Screen(123.0, 0.0, x, y));  // beyond the pole: not folded back into the view
  EXPECT_LT(y, 0);
  EXPECT_FALSE(view->Geo2Screen(std::nan(""), 0.0, x, y));
  EXPECT_FALSE(view->Geo2Screen(0.0, std::nan(""), x, y));
  EXPECT_FALSE(view->Geo2Screen(0.0, std::numeric_limits<double>::infinity(), x, y));
  view->Geo2Screen(0.0, 1e300, x, y);  // saturates, then wraps at once
  // Wrapping takes 2048 off only while the column is above 800, so the result stays above 800 -
  // 2048 = -1248.
  EXPECT_GT(x, 800 - 2048);
  EXPECT_LE(x, 800);
  EXPECT_FALSE(view->Geo2Screen(89.9999999999, 0.0, x, y));
  EXPECT_LT(y, 0);

  double latitude = 0;
  double longitude = 0;
  EXPECT_FALSE(view->Screen2Geo(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                                latitude, longitude));
  EXPECT_NEAR(latitude, 90.0, 1e-9);
  EXPECT_GE(longitude, -180.0);
  EXPECT_LE(longitude, 180.0);

  // The smallest world (radius 1, four pixels wide) still wraps at once.
  auto tiny = Make(800, 600, 1, 0.0, 0.0);
  ASSERT_NE(tiny, nullptr);
  tiny->Geo2Screen(0.0, -1e9, x, y);
  // The whole 4 pixel world fits into the view, so a negative column is lifted to 0..3 and stays
  // there.
  EXPECT_GE(x, 0);
  EXPECT_LT(x, 4);
  EXPECT_FALSE(tiny->Screen2Geo(std::numeric_limits<int32_t>::min(), -1, latitude, longitude));
  EXPECT_GE(longitude, -180.0);
  EXPECT_LE(longitude, 180.0);
}

TEST(ConvertCoordinateFactory, RefusesViewsItCannotConvert) {
  const double nan = std::nan("");
  EXPECT_EQ(Make(800, 600, 0, 0.0, 0.0), nullptr);
  EXPECT_EQ(Make(800, 600, -512, 0.0, 0.0), nullptr);  // a negative world width never ends the wrap loop
  EXPECT_EQ(Make(800, 600, MercatorConvertCoordinate::kMaxRadius + 1, 0.0, 0.0), nullptr);  // 4 x radius overflows
  EXPECT_EQ(Make(800, 600, std::numeric_limits<int32_t>::max(), 0.0, 0.0), nullptr);
  EXPECT_EQ(Make(-1, 600, 512, 0.0, 0.0), nullptr);
  EXPECT_EQ(Make(800, -1, 512, 0.0, 0.0), nullptr);
  // At a pole the centre's ordinate is infinite, which leaves no row to measure the others from.
  EXPECT_EQ(Make(800, 600, 512, 90.0, 0.0), nullptr);
  EXPECT_EQ(Make(800, 600, 512, -90.0, 0.0), nullptr);
  EXPECT_EQ(Make(800, 600, 512, nan, 0.0), nullptr);
  EXPECT_EQ(Make(800, 600, 512, 0.0, nan), nullptr);
  EXPECT_NE(Make(800, 600, MercatorConvertCoordinate::kMaxRadius, 85.0, 0.0), nullptr);
  EXPECT_NE(Make(0, 0, 512, 0.0, 0.0), nullptr);
  // Built directly, the converter refuses a bad view by throwing; the factory answers the same
  // radius sign with a null pointer.
  EXPECT_THROW(MercatorConvertCoordinate(800, 600, -1, 0.0, 0.0), std::invalid_argument);
}

}  // namespace
}  // namespace zarvo::render
