#ifndef ZARVO_RENDER_MERCATOR_H
#define ZARVO_RENDER_MERCATOR_H

#include <cmath>

// Spherical Mercator, the projection of every view and of the chart tiles:
// the one place its formulas live.
namespace zarvo::render::mercator {

constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;
// The latitude where the square world of the chart tiles ends (ordinate pi).
constexpr double kMaxTileLatitude = 85.05112877980659;

// The ordinate of a latitude in radians of the equator: 0 at the equator,
// growing northwards, infinite at the poles.
inline double OrdinateOf(double latitude) { return std::atanh(std::sin(latitude * kRadiansPerDegree)); }

// The latitude of an ordinate; the inverse of OrdinateOf.
inline double LatitudeOf(double ordinate) { return std::atan(std::sinh(ordinate)) * kDegreesPerRadian; }

// A point a view can be centred on: finite and strictly between the poles,
// whose ordinates are infinite.
inline bool IsViewCenter(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && latitude > -90.0 && latitude < 90.0;
}

}  // namespace zarvo::render::mercator

#endif
