/*
 * Works out how long a given route takes at the polar speed for the forecast wind. Prepare fetches
 * wind and polar and has to come before Run for any route with a leg to sail. Run times the legs
 * in order, each starting at the arrival time of the one before, and ends at the first leg that
 * fails. The running total is kept under lock_, so BestTime can be asked during a run and covers
 * the legs finished so far.
 */
#include "sailrouting/TimeEstimationEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "sailrouting/BaseData.h"
#include "sailrouting/Geodesy.h"
#include "sailrouting/IFactories.h"
#include "sailrouting/RouteTools.h"
#include "sailrouting/SailRoutingRegistry.h"
#include "sailrouting/WindOperator.h"

namespace zarvo::sail_routing {
namespace {

// A leg of more than about two years is no leg of this forecast.
constexpr std::int64_t kMaxSteps = 100000;

// Truncates toward zero: 12.3456 gives 12345 and -12.3456 gives -12345. Clamping comes before the
// cast because converting an out-of-range double is undefined.
std::int32_t thousandths(double degrees) {
  const double scaled = std::trunc(degrees * 1000.0);
  return static_cast<std::int32_t>(std::clamp(scaled, -2147483648.0, 2147483647.0));
}

// The order is highest latitude and longitude, then lowest: a leg from (54, 10) to (55, 12) gives
// 55000, 12000, 54000, 10000.
MapArea legArea(const core::IRoutePoint& a, const core::IRoutePoint& b) {
  return {thousandths(std::max(a.Latitude(), b.Latitude())), thousandths(std::max(a.Longitude(), b.Longitude())),
          thousandths(std::min(a.Latitude(), b.Latitude())), thousandths(std::min(a.Longitude(), b.Longitude()))};
}

}  // namespace

TimeEstimationEngine::TimeEstimationEngine(const std::shared_ptr<core::IRoute>& route,
                                           std::shared_ptr<ISettingsStorage> settings, std::int64_t startTime)
    : route_(copyPositions(route)), settings_(std::move(settings)), startTime_(startTime) {}

bool TimeEstimationEngine::Prepare() {
  const SailRoutingRegistry& registry = SailRoutingRegistry::Instance();
  wind_ = registry.WeatherStorages()->Create(kWindKind, settings_);
  if (!wind_) {
    return false;
  }
  polar_ = withBoatPolar(registry.Operators()->Create(kWindKind, settings_));
  return polar_ != nullptr;
}

void TimeEstimationEngine::Run(const std::function<bool()>& shouldStop) {
  std::shared_ptr<core::IRoute> result = newRoute();
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    result_ = result;
    total_ = 0;
  }
  failure_ = kNoFailure;
  const std::int32_t count = route_->Count();
  if (count == 0) {
    failure_ = kRouteMissing;
    return;
  }
  // A single point needs no wind and succeeds with a total of 0. Otherwise this failure keeps the
  // loop from starting, and the result holds just the start point.
  if (count > 1 && (!wind_ || !polar_)) {
    failure_ = kNoWindOrPolar;
  }
  std::shared_ptr<core::IRoutePoint> previous = newPoint(route_->Get(0)->Latitude(), route_->Get(0)->Longitude());
  previous->SetTime(startTime_);
  result->Add(previous);
  for (std::int32_t i = 1; i < count && failure_ == kNoFailure; ++i) {
    // A stopped run keeps the legs timed so far and sets no failure.
    if (shouldStop && shouldStop()) {
      break;
    }
    const std::shared_ptr<core::IRoutePoint> source = route_->Get(i);
    std::shared_ptr<core::IRoutePoint> point = newPoint(source->Latitude(), source->Longitude());
    std::int64_t seconds = 0;
    const RoutingFailure failure = LegDuration(*previous, *point, seconds);
    if (failure != kNoFailure) {
      failure_ = failure;
      break;
    }
    std::lock_guard<std::recursive_mutex> guard(lock_);
    total_ += seconds;
    // LegDuration reads the forecast from this time on for the next leg.
    point->SetTime(startTime_ + total_);
    result->Add(point);
    previous = std::move(point);
  }
  linkPoints(*result);
}

// Adds up the distance sailed per time step until the leg is covered, reading the wind at the
// leg's start throughout. If the step were 100 s, a 900 m leg at 5 and then 10 m/s would cover 500
// m in the first step and need 400 / 10 = 40 s of the second, 140 s in all.
RoutingFailure TimeEstimationEngine::LegDuration(const core::IRoutePoint& a, const core::IRoutePoint& b,
                                                 std::int64_t& seconds) const {
  seconds = 0;
  const GeodesicInverse leg =
      vincentyInverse(kGeodesyTolerance, a.Latitude(), a.Longitude(), b.Latitude(), b.Longitude());
  // Coinciding points take 0 seconds, even without wind or polar; the negated test also catches a
  // NaN distance.
  if (!(leg.distance > 0.0)) {
    return kNoFailure;
  }
  if (!wind_ || !polar_) {
    return kNoWindOrPolar;
  }
  const MapArea area = legArea(a, b);
  const double D = leg.distance;
  double covered = 0.0;
  std::int64_t sum = 0;
  bool sailed = false;
  for (std::int64_t t = a.Time(), steps = 0;; t += kTimeStep, ++steps) {
    // The step limit ends the loop when maps keep coming but the boat makes no headway.
    const std::shared_ptr<IWeatherMap> map = steps < kMaxSteps ? wind_->GetMap(t, area, 0.0, 0.0) : nullptr;
    if (!map) {
      // Waiting for wind until the forecast ended is no speed; running out of
      // forecast on the way, or starting beyond it, is outside it.
      return steps > 0 && !sailed ? kNoBoatSpeed : kOutsideForecast;
    }
    const std::shared_ptr<IData> data = map->DataAt(a.Latitude(), a.Longitude(), 0);
    if (!data) {
      return kOutsideForecast;
    }
    data->Push(leg.azimuth1);
    // An impassable wind gives speed 0: time passes and no distance is gained.
    const double v = polar_->IsPassable(data) ? polar_->Value(data) : 0.0;
    sailed = sailed || v > 0.0;
    const double next = covered + kTimeStep * v;
    if (D > next) {
      sum += kTimeStep;
    } else {
      // covered is below D at every step, so reaching D means v is above 0 and the division has no
      // zero divisor. The fraction of a second is cut off.
      sum = static_cast<std::int64_t>((D - covered) / v + static_cast<double>(sum));
    }
    if (!(next < D)) {
      seconds = sum;
      return kNoFailure;
    }
    covered = next;
  }
}

std::int32_t TimeEstimationEngine::BestTime() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // Limited to the 32-bit range so that a very long total does not wrap.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total_, 0, std::numeric_limits<std::int32_t>::max()));
}

std::shared_ptr<core::IRoute> TimeEstimationEngine::ShortestRoute() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return result_;
}

}  // namespace zarvo::sail_routing
