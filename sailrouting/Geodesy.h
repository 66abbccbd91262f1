#ifndef ZARVO_SAILROUTING_GEODESY_H
#define ZARVO_SAILROUTING_GEODESY_H

#include <memory>

#include "core/IRoutePoint.h"

// Geodesics on the WGS-84 ellipsoid by Vincenty's formulas. Positions and
// azimuths are in degrees (azimuths clockwise from north, in (-180, 180]),
// distances in metres. Tolerances are given in degrees; the engines pass
// kGeodesyTolerance.
namespace zarvo::sail_routing {

constexpr double kGeodesyTolerance = 0.0001;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

struct GeodesicInverse {
  double azimuth1;  // initial azimuth at the first point
  double azimuth2;  // azimuth at the second point, in the direction of travel
  double distance;
};

struct GeodesicDirect {
  double latitude;
  double longitude;
  double azimuth2;  // azimuth at the destination, in the direction of travel
};

// Iterates on the auxiliary-sphere longitude until two passes differ by no
// more than the tolerance (at most 100 passes), and answers from the last
// longitude computed. Coincident points give
// distance 0 and azimuths 0. Nearly antipodal pairs, where the iteration does
// not settle, are solved by bisection on the initial azimuth instead.
GeodesicInverse vincentyInverse(double tolerance, double latitude1, double longitude1, double latitude2,
                                double longitude2);

// Iterates on the arc length until two passes differ by no more than the
// tolerance (at most 100 passes), and answers from the last arc computed.
// The direct problems give longitudes in -180 to 180.
GeodesicDirect vincentyDirect(double tolerance, double latitude1, double longitude1, double azimuth1, double distance);

// One pass of the inverse with the longitude difference as its own
// auxiliary-sphere value and small-angle sine and cosine: for short legs
// only (east-west distances come out up to the flattening, 0.34 %, short).
GeodesicInverse vincentyInverseShort(double latitude1, double longitude1, double latitude2, double longitude2);

// One pass of the direct problem with small-angle sine and cosine of the arc:
// within 3 cm of vincentyDirect for steps up to 10 km.
GeodesicDirect vincentyDirectShort(double latitude1, double longitude1, double azimuth1, double distance);

// Whether the latitudes and the longitudes (a whole number of turns apart
// counting as none) both differ by less than the tolerance.
bool samePlace(double tolerance, double latitude1, double longitude1, double latitude2, double longitude2);
// samePlace with kGeodesyTolerance.
bool samePlace(const core::IRoutePoint& a, const core::IRoutePoint& b);

// 0 at the same place, else the distance of vincentyInverse.
double geodesicDistance(double tolerance, double latitude1, double longitude1, double latitude2, double longitude2);

// geodesicDistance with kGeodesyTolerance between two route points.
double geodesicDistanceBetween(const std::shared_ptr<core::IRoutePoint>& from,
                               const std::shared_ptr<core::IRoutePoint>& to);

}  // namespace zarvo::sail_routing

#endif
