#ifndef ZARVO_SAILROUTING_IROUTES_PROVIDER_H
#define ZARVO_SAILROUTING_IROUTES_PROVIDER_H

#include <cstdint>
#include <memory>

#include "core/IRoute.h"
#include "core/IRouteCollection.h"

namespace zarvo::sail_routing {

// The results of an engine, asked for while it runs and after it ends. Routes
// handed out belong to the caller.
class IRoutesProvider {
 public:
  virtual ~IRoutesProvider() = default;
  // Seconds from the start to the end of the best route.
  virtual std::int32_t BestTime() = 0;
  virtual std::shared_ptr<core::IRoute> ShortestRoute() = 0;
  virtual std::int32_t ComputingRoutesCount() = 0;
  virtual std::shared_ptr<core::IRouteCollection> ComputingRoutes(std::int32_t limit) = 0;
  virtual std::int32_t HistoricalRoutesCount() = 0;
  virtual std::shared_ptr<core::IRouteCollection> HistoricalRoutes(std::int32_t limit) = 0;
};

}  // namespace zarvo::sail_routing

#endif
