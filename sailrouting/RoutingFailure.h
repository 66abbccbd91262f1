#ifndef ZARVO_SAILROUTING_ROUTING_FAILURE_H
#define ZARVO_SAILROUTING_ROUTING_FAILURE_H

#include <cstdint>

namespace zarvo::sail_routing {

// Why a computation could not give a full answer; the code the failed
// callback of the C interface receives.
enum RoutingFailure : std::int32_t {
  kNoFailure = 0,
  // No wind forecast with both 10-metre components, or no usable boat polar.
  kNoWindOrPolar = 1,
  // A leg reaches beyond the forecast's time steps or outside its grid.
  kOutsideForecast = 2,
  // A leg cannot be sailed: the polar gives no speed for the wind until the
  // forecast ends.
  kNoBoatSpeed = 3,
  // A waypoint lies on land.
  kWaypointOnLand = 4,
  // No way over water joins two waypoints.
  kNoWaterPath = 5,
  // The route to work on is missing or has fewer points than the waypoints.
  kRouteMissing = 6,
  // No thread could be started for the computation.
  kNoThread = 7,
  // The computation failed for a reason of its own (an exception).
  kInternalError = 8,
  // This build has no engine for the computation asked for.
  kNotAvailable = 9,
};

}  // namespace zarvo::sail_routing

#endif
