#pragma once

#include <QGeoCoordinate>

namespace skelvane {

// A position in degrees.
struct GeoPoint {
  GeoPoint() = default;
  GeoPoint(double lat, double lon) : latitude(lat), longitude(lon) {}
  double latitude = 0.0;
  double longitude = 0.0;
};

// A box of two corners: every builder puts the north-east corner first and
// the south-west corner second.
struct GeoRegion {
  GeoRegion() = default;
  GeoRegion(GeoPoint firstCorner, GeoPoint secondCorner) : first(firstCorner), second(secondCorner) {}
  GeoRegion(double firstLatitude, double firstLongitude, double secondLatitude, double secondLongitude)
      : first(firstLatitude, firstLongitude), second(secondLatitude, secondLongitude) {}

  // Overlap test; a region may cross the 180th meridian.
  bool intersects(const GeoRegion& other) const;
  // Whether the point lies inside (edges included), whatever the range its
  // longitude and the region's longitudes are written in.
  bool contains(const GeoPoint& point) const;

  GeoPoint first;
  GeoPoint second;
};

// The point as a coordinate, longitude brought into [-180, 180] and latitude
// into [-90, 90].
QGeoCoordinate toGeoCoordinate(const GeoPoint& point);

}  // namespace skelvane
