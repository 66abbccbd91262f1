/*
 * Compares boxes and points on a globe where longitudes repeat every 360 degrees. intersects()
 * normalises both boxes into spans and compares them under shifts of a turn, while contains()
 * keeps the range the box is written in and shifts the point instead. Latitudes do not wrap and
 * are compared directly.
 */
#include "base/GeoRegion.h"

#include <algorithm>
#include <cmath>

namespace skelvane {

namespace {

constexpr double kTurn = 360.0;

struct LongitudeSpan {
  double west;
  double east;
};

// West and east normalised, east lifted by a turn when the span crosses the
// 180th meridian, so that west <= east.
LongitudeSpan spanOf(const GeoRegion& region) {
  LongitudeSpan span{normalizeLongitude(region.southWest.longitude), normalizeLongitude(region.northEast.longitude)};
  // A box from 170 to -170 becomes 170 to 190.
  if (span.west > span.east) span.east += kTurn;
  return span;
}

bool longitudesOverlap(const LongitudeSpan& a, const LongitudeSpan& b) {
  if (a.east - a.west >= kTurn || b.east - b.west >= kTurn) return true;
  // Spans 170 to 190 and -175 to -160 meet only once the second is shifted to 185 to 200.
  for (const double shift : {-kTurn, 0.0, kTurn})
    if (std::min(a.east, b.east + shift) >= std::max(a.west, b.west + shift)) return true;
  return false;
}

}  // namespace

double normalizeLongitude(double longitude) {
  // Adding or subtracting turns never brings an infinity into range, so the loops below would not
  // end.
  if (!std::isfinite(longitude)) return longitude;
  // Shortens the loops for large values; for huge ones, subtracting 360 would no longer change the
  // double at all.
  if (std::fabs(longitude) > 1e6) longitude = std::fmod(longitude, kTurn);
  while (longitude > 180.0) longitude -= kTurn;
  while (longitude < -180.0) longitude += kTurn;
  return longitude;
}

bool GeoRegion::intersects(const GeoRegion& other) const {
  const bool latitudes = std::min(northEast.latitude, other.northEast.latitude) >=
                         std::max(southWest.latitude, other.southWest.latitude);
  return latitudes && longitudesOverlap(spanOf(*this), spanOf(other));
}

QGeoCoordinate toGeoCoordinate(const GeoPoint& point) {
  // Clamping an infinity would turn it into a pole; passed on as it is, it makes the coordinate
  // invalid.
  const double latitude = std::isfinite(point.latitude) ? std::clamp(point.latitude, -90.0, 90.0) : point.latitude;
  return QGeoCoordinate(latitude, normalizeLongitude(point.longitude));
}

bool GeoRegion::contains(const GeoPoint& point) const {
  const double north = northEast.latitude, south = southWest.latitude;
  if (point.latitude > north || point.latitude < south) return false;
  const double west = southWest.longitude;
  double east = northEast.longitude;
  if (east < west) east += 360.0;
  // In a box from 170 to -170, east is lifted to 190, and a point at -175 is found as 185.
  for (const double shift : {0.0, 360.0, -360.0, 720.0}) {
    const double longitude = point.longitude + shift;
    if (longitude >= west && longitude <= east) return true;
  }
  return false;
}

}  // namespace skelvane
