#include "sailrouting/QuantumIntelligence.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sailrouting/BoatPolar.h"
#include "sailrouting/DefaultSettingsStorage.h"
#include "sailrouting/Geodesy.h"
#include "sailrouting/GribReader.h"
#include "sailrouting/RouteTools.h"
#include "sailrouting/TimeEstimationEngine.h"
#include "sailrouting/VincentyRoute.h"
#include "sailrouting/tests/AllWaterMask.h"

namespace zarvo::sail_routing {
namespace {

const std::string kPolar = ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol";
const std::string kConstantWind = ZARVO_SOURCE_DIR "/sailrouting/tests/fixtures/constant_wind.grb2";
// The fixture's wind: 8 m/s from the north, from 2024-03-01 00 UTC for 4 days.
constexpr double kWindSpeed = 8.0;
// A real forecast's 10 m wind (2011-01-15 12 UTC, 2.5 degrees), held steady
// for ten days from then.
const std::string kRealWind = ZARVO_REAL_WIND;
constexpr std::int64_t kRealWindStart = 1295092800;  // 2011-01-15 12:00 UTC

std::shared_ptr<core::IRoute> routeThrough(const std::vector<std::pair<double, double>>& positions) {
  auto route = newRoute();
  for (const auto& p : positions) {
    route->Add(newPoint(p.first, p.second));
  }
  return route;
}

// A seed as the engines get one: the legs densified every 5 km.
std::shared_ptr<core::IRoute> seedThrough(const std::vector<std::pair<double, double>>& positions) {
  return std::make_shared<VincentyRoute>(routeThrough(positions), 5000);
}

class Optimizer : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_->Set(kDepthMaskFileKey, mask_.Path());
    settings_->Set(kBoatPolarFileKey, kPolar);
    settings_->Set(kWindFileKey, kConstantWind);
  }

  // Runs `tasks` rollouts one after another (deterministic).
  std::shared_ptr<QuantumIntelligence> Optimise(const std::shared_ptr<core::IRoute>& waypoints,
                                                const std::shared_ptr<core::IRoute>& seed, int tasks) {
    auto optimiser = std::make_shared<QuantumIntelligence>(waypoints, settings_, start_, 3600, seed, seed->Count(), 10);
    EXPECT_TRUE(optimiser->Start());
    for (int i = 0; i < tasks; ++i) {
      auto task = optimiser->NextTask();
      if (!task) {
        break;
      }
      task->Run([] { return false; });
    }
    return optimiser;
  }

  std::int64_t SeedTime(const std::shared_ptr<core::IRoute>& seed) {
    TimeEstimationEngine timing(seed, settings_, start_);
    timing.Prepare();
    timing.Run(nullptr);
    EXPECT_EQ(timing.Failure(), kNoFailure);
    return timing.BestTime();
  }

  // The best time to a mark straight up or down the wind: distance over the
  // best velocity made good of the polar.
  static double AnalyticTime(double distance, bool upwind) {
    BoatPolar polar;
    EXPECT_TRUE(polar.loadPolar(kPolar));
    double best = 0;
    for (double angle = 0; angle <= 180; angle += 0.1) {
      const double vmg = polar.boatSpeed(angle, kWindSpeed) * std::cos(angle * M_PI / 180) * (upwind ? 1 : -1);
      best = std::max(best, vmg);
    }
    return distance / best;
  }

  AllWaterMask mask_;
  std::shared_ptr<ISettingsStorage> settings_ = std::make_shared<DefaultSettingsStorage>();
  const std::int64_t start_ = 1709251200;  // 2024-03-01 00:00 UTC
};

TEST(OptimizerHeadings, ChildrenFanOutAroundTheCourse) {
  const double expected[] = {0, 0, 16, -16, 24, 8, -8, -24, 28};
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(QuantumIntelligence::HeadingOffset(k), expected[k - 1]) << k;
  }
}

TEST_F(Optimizer, NeverSlowerThanItsSeedAndNearTheBestVmgUpAndDownWind) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> seed;
    bool upwind;
  };
  const Case cases[] = {
      // Seeds with a wide detour, well off the best angles.
      {"upwind", {{45.0, -20.0}, {45.5, -18.9}, {46.0, -20.0}}, true},
      {"downwind", {{46.0, -20.0}, {45.5, -19.0}, {45.0, -20.0}}, false},
  };
  for (const Case& c : cases) {
    auto seed = seedThrough(c.seed);
    auto waypoints = routeThrough({c.seed.front(), c.seed.back()});
    const std::int64_t seedTime = SeedTime(seed);
    auto optimiser = Optimise(waypoints, seed, 2000);
    const std::int32_t best = optimiser->BestTime();
    EXPECT_GT(best, 0) << c.name;
    EXPECT_LE(best, seedTime) << c.name;
    const double distance = vincentyInverse(1e-12, c.seed.front().first, c.seed.front().second,
                                            c.seed.back().first, c.seed.back().second)
                                .distance;
    const double analytic = AnalyticTime(distance, c.upwind);
    std::printf("%s to a mark %.1f km away: seed %lld s, optimiser %d s, best VMG %.0f s, ratio %.3f\n", c.name,
                distance / 1000, static_cast<long long>(seedTime), best, analytic, best / analytic);
    EXPECT_GT(best / analytic, 0.9) << c.name;
    const auto route = optimiser->ShortestRoute();
    ASSERT_TRUE(route);
    EXPECT_EQ(route->Get(route->Count() - 1)->Latitude(), c.seed.back().first);
    EXPECT_EQ(route->Get(route->Count() - 1)->Time(), start_ + best);
    // The route ends with the leg that arrived: from the node within 15 km
    // of the mark (the leg checked for land), not from the node before it.
    const auto arrived = route->Get(route->Count() - 2);
    EXPECT_LT(geodesicDistanceBetween(arrived, route->Get(route->Count() - 1)), 15000.0) << c.name;
    EXPECT_LT(start_ + best - arrived->Time(), 15000 / 2) << c.name << ": 15 km at 2 m/s or more";
  }
}

// The tree never holds more than its bound: at the bound the search ends,
// announcing completion, with the best route found.
TEST_F(Optimizer, TheTreeStopsGrowingAtItsBound) {
  // Three degrees against the wind, with a wide detour to improve on.
  auto seed = seedThrough({{45.0, -20.0}, {46.5, -17.5}, {48.0, -20.0}});
  auto waypoints = routeThrough({{45.0, -20.0}, {48.0, -20.0}});
  auto optimiser = std::make_shared<QuantumIntelligence>(waypoints, settings_, start_, 3600, seed, seed->Count(), 10);
  int completions = 0;
  struct Count : IEventListener {
    explicit Count(int& count) : count_(count) {}
    void OnEvent() override { ++count_; }
    int& count_;
  };
  optimiser->CompleteEvent()->Subscribe(std::make_shared<Count>(completions));
  ASSERT_TRUE(optimiser->Start());
  int tasks = 0;
  while (auto task = optimiser->NextTask()) {
    task->Run([] { return false; });
    ASSERT_LE(optimiser->NodeCount(), QuantumIntelligence::kMaxNodes);
    ++tasks;
  }
  EXPECT_EQ(optimiser->NodeCount(), QuantumIntelligence::kMaxNodes);
  EXPECT_EQ(completions, 1);
  EXPECT_GT(optimiser->BestTime(), 0);
  EXPECT_LE(optimiser->BestTime(), SeedTime(seed));
  std::printf("the bound of %lld nodes met after %d tasks\n", static_cast<long long>(QuantumIntelligence::kMaxNodes),
              tasks);
}

TEST_F(Optimizer, TheSameSeedGivesTheSameResult) {
  auto seed = seedThrough({{45.0, -20.0}, {45.3, -19.4}, {45.8, -19.8}, {46.0, -20.0}});
  auto waypoints = routeThrough({{45.0, -20.0}, {46.0, -20.0}});
  auto first = Optimise(waypoints, seed, 800);
  auto second = Optimise(waypoints, seed, 800);
  EXPECT_EQ(first->BestTime(), second->BestTime());
  const auto a = first->ShortestRoute();
  const auto b = second->ShortestRoute();
  ASSERT_EQ(a->Count(), b->Count());
  for (int i = 0; i < a->Count(); ++i) {
    EXPECT_EQ(a->Get(i)->Latitude(), b->Get(i)->Latitude());
    EXPECT_EQ(a->Get(i)->Time(), b->Get(i)->Time());
  }
  EXPECT_EQ(first->HistoricalRoutesCount(), second->HistoricalRoutesCount());
  if (first->HistoricalRoutesCount() > 0) {
    const auto history = first->HistoricalRoutes(10);
    ASSERT_TRUE(history);
    EXPECT_LE(history->Count(), 11);
  }
  EXPECT_GE(first->ComputingRoutesCount(), 0);
}

TEST_F(Optimizer, ShortOrMissingSeedsNeverDivideByZero) {
  auto waypoints = routeThrough({{45.0, -20.0}, {46.0, -20.0}});
  auto single = Optimise(routeThrough({{45.0, -20.0}}), routeThrough({{45.0, -20.0}}), 50);
  EXPECT_EQ(single->NextTask(), nullptr);
  auto empty = Optimise(waypoints, routeThrough({}), 50);
  EXPECT_EQ(empty->BestTime(), 0);
  EXPECT_EQ(empty->ShortestRoute(), nullptr);
  // Straight into the wind the seed cannot be timed: the optimiser reports it.
  auto untimed = Optimise(waypoints, routeThrough({{45.0, -20.0}, {46.0, -20.0}}), 50);
  EXPECT_EQ(untimed->BestTime(), 0);
  EXPECT_NE(untimed->Failure(), kNoFailure);
}

// The earliest arrival by brute-force isochrones, written afresh: every `step`
// seconds each point of the front sails every heading (`headingStep` apart)
// for the whole step at the polar speed for the wind where it starts the step
// (the forecast's value at the nearest grid point, as the engines read it);
// of the points reached, the front keeps the farthest from the start in each
// degree of bearing from the start. A point arrives when the destination lies
// within one step at the speed on its bearing. Seconds after `start`; -1 when
// nothing arrives within `longest` seconds.
double isochroneTime(const std::string& windPath, const std::string& polarPath, std::pair<double, double> from,
                     std::pair<double, double> to, std::int64_t start, double step, double headingStep,
                     double longest) {
  const GeographicLib::Geodesic& earth = GeographicLib::Geodesic::WGS84();
  const std::shared_ptr<GribFile> file = openGribFile(windPath);
  BoatPolar polar;
  if (!file || !polar.loadPolar(polarPath)) return -1;
  struct Point {
    double latitude;
    double longitude;
  };
  std::vector<Point> front = {{from.first, from.second}};
  for (double elapsed = 0; elapsed < longest; elapsed += step) {
    const auto compound = file->GetCompound(file->CompoundIndexForTime(start + static_cast<std::int64_t>(elapsed)));
    if (!compound) return -1;
    const auto u = compound->GetMessage(kWindUMeteoId);
    const auto v = compound->GetMessage(kWindVMeteoId);
    double arrival = std::numeric_limits<double>::infinity();
    // The farthest point in each degree of bearing from the start.
    std::vector<std::pair<double, Point>> farthest(360, {-1.0, Point{}});
    for (const Point& p : front) {
      float windU = 0, windV = 0;
      const auto lat = static_cast<std::int32_t>(p.latitude * 1000);
      const auto lon = static_cast<std::int32_t>(p.longitude * 1000);
      if (u->NearestValue(lat, lon, &windU) != 1 || v->NearestValue(lat, lon, &windV) != 1) continue;
      const double windFrom = std::atan2(-windU, -windV) * 180.0 / M_PI;
      const double windSpeed = std::hypot(windU, windV);
      double distance = 0, bearing = 0, unused = 0;
      earth.Inverse(p.latitude, p.longitude, to.first, to.second, distance, bearing, unused);
      const double direct = polar.boatSpeed(windFrom - bearing, windSpeed);
      if (direct > 0 && direct * step >= distance) arrival = std::min(arrival, elapsed + distance / direct);
      for (double heading = -180; heading < 180; heading += headingStep) {
        const double speed = polar.boatSpeed(windFrom - heading, windSpeed);
        if (speed <= 0) continue;
        Point q{};
        earth.Direct(p.latitude, p.longitude, heading, speed * step, q.latitude, q.longitude);
        // Sectors and reach on a local flat map of the start: they only
        // choose which points go on, so a close measure serves.
        const double north = q.latitude - from.first;
        const double east = std::remainder(q.longitude - from.second, 360.0) * std::cos(from.first * M_PI / 180.0);
        const double reach = std::hypot(north, east);
        const double azimuth = std::atan2(east, north) * 180.0 / M_PI;
        auto& best = farthest[static_cast<std::size_t>(std::floor(azimuth + 180.0)) % 360];
        if (reach > best.first) best = {reach, q};
      }
    }
    if (std::isfinite(arrival)) return arrival;
    front.clear();
    for (const auto& sector : farthest)
      if (sector.first >= 0) front.push_back(sector.second);
  }
  return -1;
}

TEST(OptimizerOnARealForecast, ComparedWithABruteForceIsochroneRouter) {
  AllWaterMask mask;
  auto settings = std::make_shared<DefaultSettingsStorage>();
  settings->Set(kDepthMaskFileKey, mask.Path());
  settings->Set(kBoatPolarFileKey, kPolar);
  settings->Set(kWindFileKey, kRealWind);
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> seed;
  };
  // In the north-east trade winds of the Atlantic: a broad reach to the
  // south-west, and a beat to the east-north-east with a seed that tacks once.
  const Case cases[] = {
      {"reach", {{22.0, -30.0}, {20.5, -32.0}}},
      {"beat", {{18.0, -40.0}, {19.4, -39.2}, {18.5, -38.0}}},
  };
  for (const Case& c : cases) {
    auto seed = std::make_shared<VincentyRoute>(routeThrough(c.seed), 5000);
    auto waypoints = routeThrough({c.seed.front(), c.seed.back()});
    auto optimiser = std::make_shared<QuantumIntelligence>(waypoints, settings, kRealWindStart, 3600, seed,
                                                           seed->Count(), 10);
    ASSERT_TRUE(optimiser->Start()) << c.name;
    for (int i = 0; i < 600; ++i) {
      auto task = optimiser->NextTask();
      if (!task) break;
      task->Run([] { return false; });
    }
    const double best = optimiser->BestTime();
    ASSERT_GT(best, 0) << c.name;
    const double isochrones =
        isochroneTime(kRealWind, kPolar, c.seed.front(), c.seed.back(), kRealWindStart, 600, 2, 10 * 86400);
    ASSERT_GT(isochrones, 0) << c.name;
    std::printf("%s on a real forecast: optimiser %.0f s, brute-force isochrones %.0f s, ratio %.3f\n", c.name, best,
                isochrones, best / isochrones);
    // Isochrones are a near-best answer: the optimiser is compared with them,
    // and the ratio above is the figure of merit.
    EXPECT_LT(best / isochrones, 1.5) << c.name;
    EXPECT_GT(best / isochrones, 0.9) << c.name;
  }
}

}  // namespace
}  // namespace zarvo::sail_routing
