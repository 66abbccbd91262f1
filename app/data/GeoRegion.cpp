/*
 * Compares boxes and points in degrees, where one meridian can be written as several longitudes.
 * intersects() and toGeoCoordinate() fold longitudes into one turn, while contains() keeps the
 * region's western edge as written and tries the point at several whole turns.
 */
#include "data/GeoRegion.h"

#include <algorithm>
#include <cmath>

namespace skelvane {

namespace {

// 190 becomes -170, while 180 and -180 both stay as they are.
double wrapLongitude(double longitude) {
  while (longitude > 180.0) longitude -= 360.0;
  while (longitude < -180.0) longitude += 360.0;
  return longitude;
}

double wrapLatitude(double latitude) {
  while (latitude > 90.0) latitude -= 180.0;
  while (latitude < -90.0) latitude += 180.0;
  return latitude;
}

}  // namespace

bool GeoRegion::intersects(const GeoRegion& other) const {
  const double east = wrapLongitude(first.longitude);
  const double west = wrapLongitude(second.longitude);
  double otherEast = wrapLongitude(other.first.longitude);
  const double otherWest = wrapLongitude(other.second.longitude);
  if (otherEast < otherWest) otherEast += 360.0;
  const bool longitudes = std::min(east, otherEast) >= std::max(west, otherWest) || std::fabs(west) >= 180.0 ||
                          std::fabs(otherWest) >= 180.0;
  // Edges count, so boxes that only touch in latitude pass this test.
  const bool latitudes =
      std::min(first.latitude, other.first.latitude) >= std::max(second.latitude, other.second.latitude);
  return longitudes && latitudes;
}

QGeoCoordinate toGeoCoordinate(const GeoPoint& point) {
  return QGeoCoordinate(wrapLatitude(point.latitude), wrapLongitude(point.longitude));
}

bool GeoRegion::contains(const GeoPoint& point) const {
  const double north = first.latitude, south = second.latitude;
  if (point.latitude > north || point.latitude < south) return false;
  const double west = second.longitude;
  double east = first.longitude;
  // With west 170 and east -170 the east edge becomes 190; a point at -175 misses unshifted and
  // matches as 185.
  if (east < west) east += 360.0;
  for (const double shift : {0.0, 360.0, -360.0, 720.0}) {
    const double longitude = point.longitude + shift;
    if (longitude >= west && longitude <= east) return true;
  }
  return false;
}

}  // namespace skelvane
