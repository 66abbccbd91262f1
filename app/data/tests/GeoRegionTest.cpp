/*
 * Checks the longitude arithmetic behind map boxes: bringing angles into one turn, testing two
 * boxes for overlap across the date line, and turning points into coordinates that QML accepts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/GeoRegion.h"

namespace skelvane {
namespace {

// 540 - 360 = 180 and 181 - 360 = -179. 180 and -180 are the same meridian, yet each is kept as
// given, so a box from -180 to 180 keeps its width.
TEST(GeoRegionTest, LongitudesAreBroughtIntoOneTurnKeepingBothBounds) {
  EXPECT_DOUBLE_EQ(normalizeLongitude(540.0), 180.0);
  EXPECT_DOUBLE_EQ(normalizeLongitude(-540.0), -180.0);
  EXPECT_DOUBLE_EQ(normalizeLongitude(181.0), -179.0);
  EXPECT_DOUBLE_EQ(normalizeLongitude(180.0), 180.0);
  EXPECT_DOUBLE_EQ(normalizeLongitude(-180.0), -180.0);
  // 1e12 + 10 leaves 290 after its whole turns, so both sides come to -70.
  EXPECT_DOUBLE_EQ(normalizeLongitude(1e12 + 10.0), normalizeLongitude(std::fmod(1e12 + 10.0, 360.0)));
}

struct Overlap {
  const char* name;
  GeoRegion receiver;
  GeoRegion argument;
  bool overlaps;
};

// Corners are given as north, east, south, west; an east below the west means the box crosses the
// date line. Boxes that merely touch count as overlapping, also where one ends at 180 and the
// other begins at -180.
TEST(GeoRegionTest, OverlapAcrossTheDateLineAndAtEdges) {
  const Overlap cases[] = {
      {"argument across the date line", GeoRegion(10, 179, -10, 175), GeoRegion(10, -170, -10, 170), true},
      // Either box may cross the 180th meridian.
      {"receiver across the date line", GeoRegion(10, -170, -10, 170), GeoRegion(10, 178, -10, 175), true},
      {"both across", GeoRegion(10, -170, -10, 170), GeoRegion(5, -160, -5, 160), true},
      {"receiver across, argument far away", GeoRegion(10, -170, -10, 170), GeoRegion(10, 20, -10, 0), false},
      {"east lifted above 180", GeoRegion(10, 179, -10, 175), GeoRegion(10, 190, -10, 170), true},
      {"default global entry", GeoRegion(75, 180, -75, -180), GeoRegion(-70, 10, -80, 5), true},
      {"global entry, box beyond its latitudes", GeoRegion(75, 180, -75, -180), GeoRegion(-76, 10, -80, 5), false},
      {"shared edge latitude", GeoRegion(10, 20, 0, 0), GeoRegion(20, 20, 10, 0), true},
      {"shared edge longitude", GeoRegion(10, 20, 0, 0), GeoRegion(10, 40, 0, 20), true},
      {"apart in longitude", GeoRegion(10, 20, 0, 0), GeoRegion(10, 40, 0, 21), false},
      {"apart in latitude", GeoRegion(10, 20, 0, 0), GeoRegion(30, 20, 11, 0), false},
      {"near 180 and near -180", GeoRegion(10, 180, -10, 179), GeoRegion(10, -179, -10, -180), true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.receiver.intersects(c.argument), c.overlaps) << c.name;
}

// 200 - 360 = -160 and -190 + 360 = 170.
TEST(GeoRegionTest, CoordinatesForQmlClampLatitudesAndWrapLongitudes) {
  const QGeoCoordinate beyondPole = toGeoCoordinate(GeoPoint(100, 200));
  EXPECT_DOUBLE_EQ(beyondPole.latitude(), 90.0);  // never folded over to -80
  EXPECT_DOUBLE_EQ(beyondPole.longitude(), -160.0);
  const QGeoCoordinate south = toGeoCoordinate(GeoPoint(-95, -190));
  EXPECT_DOUBLE_EQ(south.latitude(), -90.0);
  EXPECT_DOUBLE_EQ(south.longitude(), 170.0);
  EXPECT_TRUE(toGeoCoordinate(GeoPoint(45.5, 180)).isValid());
  EXPECT_DOUBLE_EQ(toGeoCoordinate(GeoPoint(45.5, 180)).longitude(), 180.0);
}

}  // namespace
}  // namespace skelvane
