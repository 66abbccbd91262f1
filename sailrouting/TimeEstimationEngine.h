#ifndef ZARVO_SAILROUTING_TIME_ESTIMATION_ENGINE_H
#define ZARVO_SAILROUTING_TIME_ESTIMATION_ENGINE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "sailrouting/IOperator.h"
#include "sailrouting/IRoutesProvider.h"
#include "sailrouting/ISettingsStorage.h"
#include "sailrouting/IWeatherStorage.h"
#include "sailrouting/RoutingFailure.h"

namespace zarvo::sail_routing {

// Gives every point of a route the time the boat reaches it from the start
// time, sailing each leg on its initial geodesic bearing at the polar speed
// for the forecast wind at the leg's start, in steps of 600 s. A leg that
// cannot be estimated (no forecast or polar, beyond the forecast, no speed
// until the forecast ends) ends the run: the result holds the points reached
// so far and Failure() says why.
class TimeEstimationEngine : public IRoutesProvider {
 public:
  static constexpr std::int32_t kTimeStep = 600;

  TimeEstimationEngine(const std::shared_ptr<core::IRoute>& route, std::shared_ptr<ISettingsStorage> settings,
                       std::int64_t startTime);

  // Makes the wind storage and operator from the settings; false without them.
  bool Prepare();
  // Estimates on the caller's thread until done or the predicate holds.
  void Run(const std::function<bool()>& shouldStop);
  RoutingFailure Failure() const { return failure_.load(); }

  std::int32_t BestTime() override;
  std::shared_ptr<core::IRoute> ShortestRoute() override;
  std::int32_t ComputingRoutesCount() override { return 0; }
  std::shared_ptr<core::IRouteCollection> ComputingRoutes(std::int32_t) override { return nullptr; }
  std::int32_t HistoricalRoutesCount() override { return 0; }
  std::shared_ptr<core::IRouteCollection> HistoricalRoutes(std::int32_t) override { return nullptr; }

 private:
  // Seconds from a (its time set) to b, or a failure.
  RoutingFailure LegDuration(const core::IRoutePoint& a, const core::IRoutePoint& b, std::int64_t& seconds) const;

  std::shared_ptr<core::IRoute> route_;
  std::shared_ptr<ISettingsStorage> settings_;
  std::recursive_mutex lock_;
  std::shared_ptr<IWeatherStorage> wind_;
  std::shared_ptr<IOperator> polar_;
  std::shared_ptr<core::IRoute> result_;
  std::int64_t total_ = 0;
  std::int64_t startTime_;
  std::atomic<RoutingFailure> failure_{kNoFailure};
};

}  // namespace zarvo::sail_routing

#endif
