/*
 * Checks the arrival times of TimeEstimationEngine against a second calculation, integrate, and
 * against legs whose duration is known from a constant 5 m/s polar. An engine takes a route,
 * settings naming the wind and polar files, and a start time; Prepare comes first, then Run, and
 * after that Failure, ShortestRoute and BestTime hold the outcome. Failed or stopped runs are
 * checked as well, for the reason given and for how much of the route is left in the result. A
 * last test covers the plain getters of BaseRoutesProvider.
 */
#include "sailrouting/TimeEstimationEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CoreFactoryRegistry.h"
#include "sailrouting/BaseData.h"
#include "sailrouting/BaseRoutesProvider.h"
#include "sailrouting/BoatPolar.h"
#include "sailrouting/DefaultSettingsStorage.h"
#include "sailrouting/Geodesy.h"
#include "sailrouting/GribReader.h"
#include "sailrouting/RouteTools.h"

namespace zarvo::sail_routing {
namespace {

// ZARVO_SOURCE_DIR has to expand to a string literal, because the paths are joined by literal
// concatenation.
const std::string kPolar = ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol";
const std::string kConstantWind = ZARVO_SOURCE_DIR "/sailrouting/tests/fixtures/constant_wind.grb2";
const std::string kForecast = ZARVO_SOURCE_DIR "/tests/parse/fixtures/reader/forecast_steps.grb2";

std::shared_ptr<core::IRoute> routeThrough(const std::vector<std::pair<double, double>>& positions) {
  auto route = newRoute();
  for (const auto& p : positions) {
    route->Add(newPoint(p.first, p.second));
  }
  return route;
}

// The engine learns its files from these two settings, so a test swaps the wind or the polar by
// passing another path.
std::shared_ptr<ISettingsStorage> settingsFor(const std::string& wind, const std::string& polar = kPolar) {
  auto settings = std::make_shared<DefaultSettingsStorage>();
  settings->Set(kWindFileKey, wind);
  settings->Set(kBoatPolarFileKey, polar);
  return settings;
}

// The arrival times written out afresh: each leg from its start at its
// initial bearing, in 600-s steps, at the polar speed for the wind of the
// forecast step holding the step's time, read where the leg starts.
std::vector<std::int64_t> integrate(const std::string& windPath, const std::shared_ptr<core::IRoute>& route,
                                    std::int64_t start) {
  std::shared_ptr<GribFile> file = openGribFile(windPath);
  BoatPolar polar;
  EXPECT_TRUE(polar.loadPolar(kPolar));
  // The start time is the first entry, so times has one entry for each route point and index i
  // belongs to point i.
  std::vector<std::int64_t> times{start};
  std::int64_t now = start;
  for (int i = 1; i < route->Count(); ++i) {
    const auto a = route->Get(i - 1);
    const auto b = route->Get(i);
    const GeodesicInverse leg = vincentyInverse(1e-12, a->Latitude(), a->Longitude(), b->Latitude(), b->Longitude());
    double left = leg.distance;
    std::int64_t t = now;
    double elapsed = 0;
    // At 5 m/s a leg of 6001 m takes two full steps of 3000 m, then 1 m in 0.2 s, 1200.2 s in all.
    // A leg of length 0 skips the loop and takes no time. The route must be sailable within the
    // forecast: at speed 0, left would not shrink.
    while (left > 0) {
      // t moves on by 600 s per step, so a long leg picks up later forecast steps although the
      // position read stays at a.
      const auto compound = file->GetCompound(file->CompoundIndexForTime(t));
      float u = 0, v = 0;
      // The reader takes thousandths of a degree; the cast drops the rest towards zero.
      compound->GetMessage(kWindUMeteoId)->NearestValue(static_cast<int32_t>(a->Latitude() * 1000),
                                                        static_cast<int32_t>(a->Longitude() * 1000), &u);
      compound->GetMessage(kWindVMeteoId)->NearestValue(static_cast<int32_t>(a->Latitude() * 1000),
                                                        static_cast<int32_t>(a->Longitude() * 1000), &v);
      // u and v say where the air moves to, hence the minus signs: u = 0, v = -5 gives 0 (north),
      // and u = -5, v = 0 gives 90 (east).
      const double from = std::atan2(-u, -v) * 180.0 / M_PI;  // where the wind comes from
      // The difference can fall outside -180 to 180 and is passed on as it is, so boatSpeed has to
      // cope with such angles.
      const double speed = polar.boatSpeed(from - leg.azimuth1, std::hypot(u, v));
      if (speed * 600 >= left) {
        elapsed += left / speed;
        left = 0;
      } else {
        elapsed += 600;
        left -= speed * 600;
        t += 600;
      }
    }
    // The fraction of a second is dropped at each leg's end, and the next leg starts its 600-s
    // steps afresh from this whole second, not from t.
    now += static_cast<std::int64_t>(elapsed);
    times.push_back(now);
  }
  return times;
}

// The const is cast away because the getters are called through a non-const reference; this is
// valid as long as callers pass engines that are not themselves const. A failed ASSERT in here
// leaves this helper, not the calling test.
void expectTimes(const TimeEstimationEngine& engineConst, const std::vector<std::int64_t>& expected) {
  auto& engine = const_cast<TimeEstimationEngine&>(engineConst);
  const auto result = engine.ShortestRoute();
  ASSERT_TRUE(result);
  ASSERT_EQ(result->Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < result->Count(); ++i) {
    // The engine truncates each leg to whole seconds.
    EXPECT_NEAR(result->Get(i)->Time(), expected[static_cast<std::size_t>(i)], i + 1.0) << "point " << i;
  }
  // BestTime is a duration in seconds, not a time of arrival.
  EXPECT_EQ(engine.BestTime(), result->Get(result->Count() - 1)->Time() - result->Get(0)->Time());
}

TEST(TimeEstimation, SteadyNortherlyMatchesAnIndependentIntegration) {
  const std::int64_t start = unixTime(CompoundTime{2024, 3, 1, 6, 30, 0});
  // A beat north-east, a reach east, a run south and a broad reach south-west.
  auto route = routeThrough({{45.0, -8.0}, {45.6, -7.0}, {45.6, -6.5}, {44.2, -6.5}, {43.5, -7.8}});
  TimeEstimationEngine engine(route, settingsFor(kConstantWind), start);
  ASSERT_TRUE(engine.Prepare());
  engine.Run([] { return false; });
  EXPECT_EQ(engine.Failure(), kNoFailure);
  expectTimes(engine, integrate(kConstantWind, route, start));
  // Every point is linked to the next.
  EXPECT_EQ(engine.ShortestRoute()->Get(0)->ChildCount(), 1);
  EXPECT_EQ(engine.ShortestRoute()->Get(1)->Parent(), engine.ShortestRoute()->Get(0));
}

TEST(TimeEstimation, ChangingForecastMatchesAnIndependentIntegration) {
  // The fixture's steps: 0, 1, 2, 3, 6, 9, 12 h after 2024-01-15 06:00 UTC.
  const std::int64_t start = unixTime(CompoundTime{2024, 1, 15, 6, 10, 0});
  auto route = routeThrough({{46.5, -5.0}, {46.3, -4.5}, {45.9, -4.6}, {45.7, -4.1}});
  TimeEstimationEngine engine(route, settingsFor(kForecast), start);
  ASSERT_TRUE(engine.Prepare());
  engine.Run(nullptr);
  ASSERT_EQ(engine.Failure(), kNoFailure);
  const auto expected = integrate(kForecast, route, start);
  // More than three hours from 06:10 runs past 09:00, so the steps at 07:00, 08:00 and 09:00 all
  // come into play. A shorter route could pass without testing the change of wind.
  EXPECT_GT(expected.back() - start, 3 * 3600) << "the route should span several forecast steps";
  expectTimes(engine, expected);
}

// A polar that answers 5 m/s up to 135 degrees off the wind, for winds from
// 1 to 100 knots, and no speed beyond 135 degrees; removed when done.
class FiveMetresPolar {
 public:
  FiveMetresPolar() : path_(::testing::TempDir() + "/five.pol") {
    // The table is in knots, so 5 m/s is written as about 9.72.
    const double k = 5 / kKnotsToMetresPerSecond;
    FILE* f = std::fopen(path_.c_str(), "w");
    std::fprintf(f, "x\t0.5\t1\t50\t100\n");
    for (int angle : {45, 90, 135}) {
      std::fprintf(f, "%d\t%.12f\t%.12f\t%.12f\t%.12f\n", angle, k, k, k, k);
    }
    std::fclose(f);
  }
  // The file goes away with the object, so the tests declare it before the engines that are given
  // its path.
  ~FiveMetresPolar() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

TEST(TimeEstimation, LegDurationsInSixHundredSecondSteps) {
  const FiveMetresPolar five;
  const std::int64_t start = unixTime(CompoundTime{2024, 3, 1, 0, 0, 0});
  // Due east at 50 N, the wind on the beam.
  struct Case {
    double metres;
    std::int64_t seconds;
  };
  // At 5 m/s, 3001 m takes 600.2 s and 6001 m takes 1200.2 s, truncated to 600 and 1200; 0 m is a
  // repeated point that costs nothing.
  for (const Case& c : {Case{3000, 600}, Case{3001, 600}, Case{6001, 1200}, Case{0, 0}}) {
    // Placing the end by the direct solution makes the leg as long as the case says, up to
    // rounding.
    const GeodesicDirect end = vincentyDirect(1e-12, 50.0, 0.0, 90.0, c.metres);
    auto route = routeThrough({{50.0, 0.0}, {end.latitude, end.longitude}});
    TimeEstimationEngine engine(route, settingsFor(kConstantWind, five.Path()), start);
    ASSERT_TRUE(engine.Prepare());
    engine.Run(nullptr);
    ASSERT_EQ(engine.Failure(), kNoFailure) << c.metres;
    // The tolerance is needed because a distance a hair under 3000 m gives 599.99 s, which
    // truncates to 599.
    EXPECT_NEAR(engine.BestTime(), c.seconds, 1) << c.metres;
  }
}

TEST(TimeEstimation, WhatCannotBeEstimatedIsReportedNotGivenNoTime) {
  const FiveMetresPolar five;
  const std::int64_t start = unixTime(CompoundTime{2024, 3, 1, 0, 0, 0});
  auto route = routeThrough({{50.0, 0.0}, {50.0, 0.5}, {50.0, 1.0}});
  {
    TimeEstimationEngine engine(route, settingsFor(""), start);
    // Run is still called after the failed Prepare: it has to name the reason and leave the first
    // point with the start time in the result.
    EXPECT_FALSE(engine.Prepare());
    engine.Run(nullptr);
    EXPECT_EQ(engine.Failure(), kNoWindOrPolar);
    EXPECT_EQ(engine.ShortestRoute()->Count(), 1);
    EXPECT_EQ(engine.ShortestRoute()->Get(0)->Time(), start);
  }
  {
    // Running before the wind: the polar has no speed there until the forecast ends.
    auto upwind = routeThrough({{50.0, 0.0}, {49.5, 0.0}});
    // The course is 180 and the wind comes from 0, so the boat would sail 180 degrees off the
    // wind, past the polar's last angle of 135.
    TimeEstimationEngine engine(upwind, settingsFor(kConstantWind, five.Path()), start);
    ASSERT_TRUE(engine.Prepare());
    engine.Run(nullptr);
    EXPECT_EQ(engine.Failure(), kNoBoatSpeed);
    EXPECT_EQ(engine.ShortestRoute()->Count(), 1);
  }
  {
    // Starting after the forecast ends, and leaving its grid.
    TimeEstimationEngine late(route, settingsFor(kConstantWind), start + 5 * 86400);
    // Prepare succeeds although the start lies beyond the forecast; the mismatch comes out in Run.
    // The same goes for the route off the grid below.
    ASSERT_TRUE(late.Prepare());
    late.Run(nullptr);
    EXPECT_EQ(late.Failure(), kOutsideForecast);
    auto outside = routeThrough({{10.0, 0.0}, {10.0, 0.5}});
    TimeEstimationEngine engine(outside, settingsFor(kConstantWind), start);
    ASSERT_TRUE(engine.Prepare());
    engine.Run(nullptr);
    EXPECT_EQ(engine.Failure(), kOutsideForecast);
  }
  {
    // One point: the start time and nothing more; a stop before the second point.
    TimeEstimationEngine single(routeThrough({{50.0, 0.0}}), settingsFor(kConstantWind), start);
    single.Prepare();
    single.Run(nullptr);
    EXPECT_EQ(single.Failure(), kNoFailure);
    EXPECT_EQ(single.BestTime(), 0);
    ASSERT_EQ(single.ShortestRoute()->Count(), 1);
    TimeEstimationEngine stopped(route, settingsFor(kConstantWind), start);
    stopped.Prepare();
    // The predicate is true from the first call, yet the start point stays in the result, since it
    // needs no sailing.
    stopped.Run([] { return true; });
    EXPECT_EQ(stopped.ShortestRoute()->Count(), 1);
    TimeEstimationEngine empty(newRoute(), settingsFor(kConstantWind), start);
    // Without any points the missing route is reported even though Prepare was not called.
    empty.Run(nullptr);
    EXPECT_EQ(empty.Failure(), kRouteMissing);
    EXPECT_EQ(empty.ShortestRoute()->Count(), 0);
  }
}

TEST(BaseRoutesProvider, HoldsItsSnapshot) {
  auto route = routeThrough({{1, 1}});
  auto history = core::CoreFactoryRegistry::Instance().GetRouteCollectionFactory()->Create();
  history->Add(route);
  BaseRoutesProvider provider(42, route, history);
  EXPECT_EQ(provider.BestTime(), 42);
  // Pointers are compared here and below, so the provider must hand back the very objects it was
  // given, not copies.
  EXPECT_EQ(provider.ShortestRoute(), route);
  EXPECT_EQ(provider.HistoricalRoutesCount(), 1);
  EXPECT_EQ(provider.HistoricalRoutes(1), history);
  // The argument does not cut the collection: asking for 1 or for 10 returns the same object.
  EXPECT_EQ(provider.HistoricalRoutes(10), history);
  EXPECT_EQ(provider.ComputingRoutesCount(), 0);
  EXPECT_EQ(provider.ComputingRoutes(6), nullptr);
  // Null collections are allowed and count as empty.
  BaseRoutesProvider empty(0, nullptr, nullptr);
  EXPECT_EQ(empty.HistoricalRoutesCount(), 0);
}

}  // namespace
}  // namespace zarvo::sail_routing
