/*
 * Serves a best time, route and history given at construction through the same interface a running
 * engine offers, reporting no routes in computation.
 */
#ifndef ZARVO_SAILROUTING_BASE_ROUTES_PROVIDER_H
#define ZARVO_SAILROUTING_BASE_ROUTES_PROVIDER_H

#include <utility>

#include "sailrouting/IRoutesProvider.h"

namespace zarvo::sail_routing {

// The fixed result kept once an engine has finished.
class BaseRoutesProvider : public IRoutesProvider {
 public:
  BaseRoutesProvider(std::int32_t bestTime, std::shared_ptr<core::IRoute> route,
                     std::shared_ptr<core::IRouteCollection> history)
      : bestTime_(bestTime), route_(std::move(route)), history_(std::move(history)) {}

  std::int32_t BestTime() override { return bestTime_; }
  // Callers share one route object, not copies, so a change made through one pointer is seen
  // through the others.
  std::shared_ptr<core::IRoute> ShortestRoute() override { return route_; }
  std::int32_t ComputingRoutesCount() override { return 0; }
  std::shared_ptr<core::IRouteCollection> ComputingRoutes(std::int32_t) override { return nullptr; }
  // A null history is allowed: it counts as 0, and HistoricalRoutes then returns null.
  std::int32_t HistoricalRoutesCount() override { return history_ ? history_->Count() : 0; }
  // The stored collection, whatever the limit.
  std::shared_ptr<core::IRouteCollection> HistoricalRoutes(std::int32_t) override { return history_; }

 private:
  const std::int32_t bestTime_;
  const std::shared_ptr<core::IRoute> route_;
  const std::shared_ptr<core::IRouteCollection> history_;
};

}  // namespace zarvo::sail_routing

#endif
