/*
 * Creates points with std::make_shared, which they need because linking calls shared_from_this.
 * The shorter overloads forward to the full one, and time starts at 0.
 */
#include "core/RoutePointFactory.h"

#include "core/RoutePoint.h"

namespace zarvo::core {

std::shared_ptr<IRoutePoint> RoutePointFactory::Create(double latitude, double longitude, double course) {
  return std::make_shared<RoutePoint>(latitude, longitude, course, 0);
}

std::shared_ptr<IRoutePoint> RoutePointFactory::Create(double latitude, double longitude) {
  return Create(latitude, longitude, 0.0);
}

std::shared_ptr<IRoutePoint> RoutePointFactory::Create() { return Create(0.0, 0.0, 0.0); }

}  // namespace zarvo::core
