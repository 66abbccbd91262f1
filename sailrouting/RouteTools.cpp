/*
 * Makes and copies core routes for the engines: routes and points come from the core's factories,
 * and the two copying functions share one loop that differs only in whether times and types are
 * carried over.
 */
#include "sailrouting/RouteTools.h"

#include "common/Longitude.h"
#include "core/CoreFactoryRegistry.h"

namespace zarvo::sail_routing {

std::shared_ptr<core::IRoute> newRoute() { return core::CoreFactoryRegistry::Instance().GetRouteFactory()->Create(); }

std::shared_ptr<core::IRoutePoint> newPoint(double latitude, double longitude) {
  return core::CoreFactoryRegistry::Instance().GetRoutePointFactory()->Create(latitude, longitude);
}

namespace {

// Null points are dropped, so a copy can be shorter than its source and an index in one need not
// match the other.
std::shared_ptr<core::IRoute> copyOf(const std::shared_ptr<core::IRoute>& route, bool withTimesAndTypes) {
  std::shared_ptr<core::IRoute> copy = newRoute();
  const std::int32_t count = route ? route->Count() : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (const std::shared_ptr<core::IRoutePoint> point = route->Get(i)) {
      std::shared_ptr<core::IRoutePoint> own = newPoint(point->Latitude(), NormalizeLongitude(point->Longitude()));
      if (withTimesAndTypes) {
        own->SetTime(point->Time());
        own->SetType(point->Type());
      }
      copy->Add(std::move(own));
    }
  }
  return copy;
}

}  // namespace

std::shared_ptr<core::IRoute> copyPositions(const std::shared_ptr<core::IRoute>& route) {
  return copyOf(route, false);
}

std::shared_ptr<core::IRoute> copyTimedPoints(const std::shared_ptr<core::IRoute>& route) {
  return copyOf(route, true);
}

// A null entry breaks the chain: for A, null, B no link is made, because previous is null by the
// time B is reached. Routes of zero or one point get no links.
void linkPoints(const core::IRoute& route) {
  std::shared_ptr<core::IRoutePoint> previous;
  const std::int32_t count = route.Count();
  for (std::int32_t i = 0; i < count; ++i) {
    std::shared_ptr<core::IRoutePoint> point = route.Get(i);
    if (previous && point) {
      previous->AddChild(point);
    }
    previous = std::move(point);
  }
}

}  // namespace zarvo::sail_routing
