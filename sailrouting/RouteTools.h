#ifndef ZARVO_SAILROUTING_ROUTE_TOOLS_H
#define ZARVO_SAILROUTING_ROUTE_TOOLS_H

#include <memory>

#include "core/IRoute.h"

// Small operations on the core's routes that the engines share.
namespace zarvo::sail_routing {

std::shared_ptr<core::IRoute> newRoute();
std::shared_ptr<core::IRoutePoint> newPoint(double latitude, double longitude);
// New points at the positions of a route's points (an empty route for null),
// their longitudes brought into -180 to 180: what the engines work on, so
// that a caller's later changes to the route cannot reach a running engine.
std::shared_ptr<core::IRoute> copyPositions(const std::shared_ptr<core::IRoute>& route);
// The same, keeping each point's time and type.
std::shared_ptr<core::IRoute> copyTimedPoints(const std::shared_ptr<core::IRoute>& route);
// Gives each point the next one as its child, so the route can be walked
// from any point back to its start.
void linkPoints(const core::IRoute& route);

}  // namespace zarvo::sail_routing

#endif
