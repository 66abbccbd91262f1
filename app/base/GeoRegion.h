#pragma once

#include <QGeoCoordinate>

namespace skelvane {

// A position in degrees, north and east positive. No range is enforced.
struct GeoPoint {
  GeoPoint() = default;
  GeoPoint(double lat, double lon) : latitude(lat), longitude(lon) {}
  double latitude = 0.0;
  double longitude = 0.0;
};

// A box of two corners, north-east first. An eastern longitude west of the
// western one (or above 180) marks a box across the 180th meridian.
struct GeoRegion {
  GeoRegion() = default;
  GeoRegion(GeoPoint northEastCorner, GeoPoint southWestCorner)
      : northEast(northEastCorner), southWest(southWestCorner) {}
  GeoRegion(double latNE, double lonNE, double latSW, double lonSW) : northEast(latNE, lonNE), southWest(latSW, lonSW) {}

  // True when the boxes share at least one point (touching edges count).
  // Either box may cross the 180th meridian; a box a full turn wide overlaps
  // every box in longitude.
  bool intersects(const GeoRegion& other) const;
  // Whether the point lies inside (edges included), whatever the range its
  // longitude and the region's longitudes are written in.
  bool contains(const GeoPoint& point) const;

  GeoPoint northEast;
  GeoPoint southWest;
};

// The longitude brought into [-180, 180]; both bounds are kept as they are.
double normalizeLongitude(double longitude);

// The point as a coordinate for QML: longitude brought into [-180, 180],
// latitude clamped to [-90, 90] (a latitude beyond a pole is not folded over).
QGeoCoordinate toGeoCoordinate(const GeoPoint& point);

}  // namespace skelvane
