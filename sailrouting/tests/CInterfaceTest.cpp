#include <gtest/gtest.h>

#include <zarvoSailRouting.h>

#include "sailrouting/tests/AllWaterMask.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

const std::string kConstantWind = ZARVO_SOURCE_DIR "/sailrouting/tests/fixtures/constant_wind.grb2";
const std::string kPolar = ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol";
constexpr int64_t kWindStart = 1709251200;  // the fixture wind's first step, 2024-03-01 00:00 UTC

// Counts the reports of a worker and lets a test wait for them.
struct Reports {
  std::mutex lock;
  std::condition_variable changed;
  int completed = 0;
  int failed = 0;
  int lastCode = 0;
  std::thread::id thread;

  static void OnComplete(void* data) {
    auto* self = static_cast<Reports*>(data);
    std::lock_guard<std::mutex> guard(self->lock);
    ++self->completed;
    self->thread = std::this_thread::get_id();
    self->changed.notify_all();
  }
  static void OnFailed(int32_t code, void* data) {
    auto* self = static_cast<Reports*>(data);
    std::lock_guard<std::mutex> guard(self->lock);
    ++self->failed;
    self->lastCode = code;
    self->thread = std::this_thread::get_id();
    self->changed.notify_all();
  }
  void Reset() {
    std::lock_guard<std::mutex> guard(lock);
    completed = failed = lastCode = 0;
  }
  bool WaitFor(int reports, std::chrono::seconds limit = 60s) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, limit, [&] { return completed + failed >= reports; });
  }
};

class Worker : public ::testing::Test {
 protected:
  void SetUp() override {
    worker_ = zarvoCreateComputationWorker();
    ASSERT_NE(worker_, nullptr);
    ASSERT_EQ(zarvoSetComputationCompleteCallback(worker_, &Reports::OnComplete, &reports_), 1);
    ASSERT_EQ(zarvoSetComputationFailedCallback(worker_, &Reports::OnFailed, &reports_), 1);
  }
  void TearDown() override {
    if (worker_) {
      EXPECT_EQ(zarvoDestroyComputationWorker(worker_), 1);
    }
    for (RouteHandle route : routes_) {
      zarvoDestroyRoute(route);
    }
  }
  RouteHandle Route(const std::vector<std::pair<double, double>>& points) {
    RouteHandle route = zarvoCreateRoute();
    for (const auto& p : points) {
      zarvoAddRoutePoint(route, p.first, p.second);
    }
    routes_.push_back(route);
    return route;
  }

  // A job over an all-water mask in the fixture's steady north wind: the
  // waypoints, a degree down the wind, are set on the worker; the seed, with
  // a wide detour and points every 5 km, is returned untimed.
  RouteHandle DownwindJob() {
    mask_ = std::make_unique<zarvo::sail_routing::AllWaterMask>();
    zarvoSetDepthDataFilePath(worker_, mask_->Path());
    zarvoSetWindDataFilePath(worker_, kConstantWind.c_str());
    zarvoSetPolarFilePath(worker_, kPolar.c_str());
    zarvoSetStartTime(worker_, kWindStart);
    zarvoSetComputationRoute(worker_, Route({{46.0, -20.0}, {45.0, -20.0}}));
    RouteHandle seed = zarvoCreateVincentyRoute(Route({{46.0, -20.0}, {45.5, -19.0}, {45.0, -20.0}}), 5000);
    routes_.push_back(seed);
    return seed;
  }

  ComputationWorkerHandle worker_ = nullptr;
  Reports reports_;
  std::vector<RouteHandle> routes_;
  std::unique_ptr<zarvo::sail_routing::AllWaterMask> mask_;
};

TEST_F(Worker, HandlesOfTheWrongKindGiveTheFailureValue) {
  RouteHandle route = Route({{1, 1}, {2, 2}});
  RouteCollectionHandle collection = zarvoCreateRouteCollection();
  EXPECT_EQ(zarvoSetRouteStep(route, 100), 0);
  EXPECT_EQ(zarvoGetRoutePointsCount(route), 2) << "the route keeps its points";
  EXPECT_EQ(zarvoSetRouteStep(worker_, 100), 1);
  EXPECT_EQ(zarvoClearRoute(worker_), 0);
  EXPECT_EQ(zarvoGetRoutePointsCount(worker_), 0);
  EXPECT_EQ(zarvoAddRoutePoint(collection, 1, 1), 0);
  EXPECT_EQ(zarvoGetComputationState(route), 0);
  EXPECT_EQ(zarvoSetComputationRoute(worker_, worker_), 0);
  EXPECT_EQ(zarvoSetComputationRoute(route, route), 0);
  EXPECT_EQ(zarvoStartTimeEstimationComputation(worker_, collection), 0);
  EXPECT_EQ(zarvoCreateVincentyRoute(collection, 1000), nullptr);
  EXPECT_EQ(zarvoGetCurrentShortestRoute(worker_, collection), 0);
  EXPECT_EQ(zarvoClearRoute(route), 1);
  EXPECT_EQ(zarvoGetRoutePointsCount(route), 0);
  EXPECT_EQ(zarvoDestroyRoute(collection), 1) << "destroy takes any kind";
}

TEST_F(Worker, PathsAreKeptAndCopiedIntoTheCallersBuffer) {
  char small[4];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(zarvoGetWindDataFilePath(worker_, small, 4), 0) << "no wind file yet";
  EXPECT_EQ(small[0], 'x');
  EXPECT_EQ(zarvoSetWindDataFilePath(worker_, nullptr), 0);
  ASSERT_EQ(zarvoSetWindDataFilePath(worker_, "wind.gr2"), 1);
  EXPECT_EQ(zarvoGetWindDataFilePath(worker_, small, 4), 1);
  EXPECT_EQ(std::string(small, 4), std::string("win\0", 4));
  char large[12];
  std::memset(large, 'x', sizeof large);
  EXPECT_EQ(zarvoGetWindDataFilePath(worker_, large, 12), 1);
  EXPECT_EQ(std::string(large, 12), std::string("wind.gr2\0\0\0\0", 12));
  EXPECT_EQ(zarvoGetWindDataFilePath(worker_, large, 0), 0);
  char path[4096];
  ASSERT_EQ(zarvoGetPolarFilePath(worker_, path, sizeof path), 1);
  EXPECT_NE(std::strstr(path, "/data/boats/A31.pol"), nullptr);
  ASSERT_EQ(zarvoGetDepthDataFilePath(worker_, path, sizeof path), 1);
  EXPECT_NE(std::strstr(path, "/data/bathymetry.global.masked.data"), nullptr);
}

TEST_F(Worker, RoutePointsAndResultsBeforeAnyRun) {
  RouteHandle route = Route({{10, 20}, {11, 21}});
  double latitude = -1, longitude = -1;
  EXPECT_EQ(zarvoGetRoutePoint(route, -1, &latitude, &longitude), 0);
  EXPECT_EQ(zarvoGetRoutePoint(route, 2, &latitude, &longitude), 0);
  EXPECT_EQ(latitude, -1);
  EXPECT_EQ(zarvoGetRoutePoint(route, 1, &latitude, &longitude), 1);
  EXPECT_EQ(latitude, 11);
  EXPECT_EQ(longitude, 21);
  EXPECT_EQ(zarvoGetRoutePointTime(route, 0), 0);
  EXPECT_EQ(zarvoGetWaypointTime(route, 0), 0);
  EXPECT_EQ(zarvoGetWaypointTime(route, -1), 0);

  RouteHandle target = Route({{1, 1}});
  EXPECT_EQ(zarvoGetCurrentShortestRoute(worker_, target), 0);
  EXPECT_EQ(zarvoGetRoutePointsCount(target), 1) << "unchanged";
  EXPECT_EQ(zarvoGetCurrentBestTime(worker_), 0);
  EXPECT_EQ(zarvoGetComputationState(worker_), 1);
  EXPECT_EQ(zarvoIsComputationWorkerActive(worker_), 0);
  EXPECT_EQ(zarvoGetComputationResult(worker_), 1);
  EXPECT_EQ(zarvoGetDistance(10, 20, 10.00005, 20.00005), 0.0);
  EXPECT_EQ(zarvoGetAzimuth(10, 20, 10, 20), 0.0);
}

TEST_F(Worker, PositionsOutOfRangeAreRefused) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::pair<double, double> refused[] = {{nan, 0},     {0, nan},   {inf, 0},   {0, -inf}, {90.001, 0},
                                               {-90.001, 0}, {0, 360.5}, {0, -361}, {1e300, 1e300}};
  const std::pair<double, double> taken[] = {{90, 0}, {-90, 0}, {0, 180}, {0, -180}, {10, 360}, {-10, -360}};
  RouteHandle route = Route({});
  for (const auto& [latitude, longitude] : refused) {
    EXPECT_EQ(zarvoAddRoutePoint(route, latitude, longitude), 0) << latitude << " " << longitude;
  }
  EXPECT_EQ(zarvoGetRoutePointsCount(route), 0);
  for (const auto& [latitude, longitude] : taken) {
    EXPECT_EQ(zarvoAddRoutePoint(route, latitude, longitude), 1) << latitude << " " << longitude;
  }
  EXPECT_EQ(zarvoGetRoutePointsCount(route), 6);
}

TEST_F(Worker, TimeEstimationReportsOnceOnTheNotifierThread) {
  zarvoSetWindDataFilePath(worker_, kConstantWind.c_str());
  zarvoSetPolarFilePath(worker_, kPolar.c_str());
  zarvoSetStartTime(worker_, 1709272800);  // 2024-03-01 06:00 UTC
  RouteHandle route = Route({{45.0, -8.0}, {45.6, -7.0}, {45.6, -6.5}});
  ASSERT_EQ(zarvoSetComputationRoute(worker_, route), 1);
  ASSERT_EQ(zarvoStartTimeEstimationComputation(worker_, route), 1);
  EXPECT_EQ(zarvoStartTimeEstimationComputation(worker_, route), 1) << "a start while computing is not taken";
  ASSERT_TRUE(reports_.WaitFor(1));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(reports_.completed, 1);
  EXPECT_EQ(reports_.failed, 0);
  EXPECT_NE(reports_.thread, std::this_thread::get_id());
  EXPECT_EQ(zarvoGetComputationState(worker_), 3);
  RouteHandle result = Route({});
  ASSERT_EQ(zarvoGetCurrentShortestRoute(worker_, result), 1);
  ASSERT_EQ(zarvoGetRoutePointsCount(result), 3);
  EXPECT_EQ(zarvoGetRoutePointTime(result, 0), 1709272800);
  EXPECT_GT(zarvoGetRoutePointTime(result, 1), 1709272800);
  EXPECT_GT(zarvoGetRoutePointTime(result, 2), zarvoGetRoutePointTime(result, 1));
  EXPECT_EQ(zarvoGetCurrentBestTime(worker_), zarvoGetRoutePointTime(result, 2) - 1709272800);
  RouteCollectionHandle history = zarvoCreateRouteCollection();
  EXPECT_EQ(zarvoGetHistoricalRoutes(worker_, history), 1);
  EXPECT_EQ(zarvoGetHistoricalRoutesCount(worker_), 0);
  zarvoDestroyRouteCollection(history);
}

TEST_F(Worker, FailuresReportTheirCode) {
  // No wind file: the time estimation cannot give a leg its time.
  RouteHandle route = Route({{45.0, -8.0}, {45.6, -7.0}});
  zarvoSetComputationRoute(worker_, route);
  zarvoStartTimeEstimationComputation(worker_, route);
  ASSERT_TRUE(reports_.WaitFor(1));
  EXPECT_EQ(reports_.failed, 1);
  EXPECT_EQ(reports_.lastCode, 1);
  // A seed with fewer points than the waypoints.
  RouteHandle shortRoute = Route({{45.0, -8.0}});
  zarvoStartTimeEstimationComputation(worker_, shortRoute);
  ASSERT_TRUE(reports_.WaitFor(2));
  EXPECT_EQ(reports_.lastCode, 6);
  // No depth mask: every waypoint counts as land.
  zarvoSetDepthDataFilePath(worker_, "/nonexistent/mask.data");
  zarvoStartLandAvoidanceComputation(worker_);
  ASSERT_TRUE(reports_.WaitFor(3));
  EXPECT_EQ(reports_.failed, 3);
  EXPECT_EQ(zarvoGetComputationState(worker_), 3);
}

// A seed that stops half way, timed or not, is no route to work on: the
// optimisation fails with code 6 (it completed with a last leg of 96 km in 0 s).
TEST_F(Worker, ASeedStoppingShortOfTheLastWaypointIsCodeSix) {
  DownwindJob();
  RouteHandle halfWay = zarvoCreateVincentyRoute(Route({{46.0, -20.0}, {45.5, -19.0}}), 5000);
  routes_.push_back(halfWay);
  zarvoStartTimeEstimationComputation(worker_, halfWay);
  ASSERT_TRUE(reports_.WaitFor(1));
  ASSERT_EQ(reports_.completed, 1);
  RouteHandle timedHalfWay = Route({});
  ASSERT_EQ(zarvoGetCurrentShortestRoute(worker_, timedHalfWay), 1);
  ASSERT_GT(zarvoGetRoutePointTime(timedHalfWay, zarvoGetRoutePointsCount(timedHalfWay) - 1), kWindStart);
  int reports = 1;
  for (RouteHandle seed : {timedHalfWay, halfWay}) {
    zarvoStartOptimizationComputation(worker_, seed);
    ASSERT_TRUE(reports_.WaitFor(++reports));
    EXPECT_EQ(reports_.failed, reports - 1);
    EXPECT_EQ(reports_.lastCode, 6);
  }
}

// A polar file that is missing or refused is code 1 before any leg is worked
// on: for the time estimation (not "no speed for the wind") and for the
// optimisation (which completed and gave back its seed).
TEST_F(Worker, AMissingOrRefusedPolarIsCodeOne) {
  RouteHandle seed = DownwindJob();
  zarvoStartTimeEstimationComputation(worker_, seed);
  ASSERT_TRUE(reports_.WaitFor(1));
  ASSERT_EQ(reports_.completed, 1);
  RouteHandle timedSeed = Route({});
  ASSERT_EQ(zarvoGetCurrentShortestRoute(worker_, timedSeed), 1);

  const std::string folder = ::testing::TempDir() + "/polar_folder";
  const std::string dangling = ::testing::TempDir() + "/polar_dangling.pol";
  const std::string damaged = ::testing::TempDir() + "/polar_damaged.pol";
  std::filesystem::create_directories(folder);
  std::filesystem::remove(dangling);
  std::filesystem::create_symlink(::testing::TempDir() + "/no_such_polar.pol", dangling);
  std::ofstream(damaged) << "not\ta\tpolar\n\x01\x02\x03\n";
  int reports = 1;
  for (const std::string& path : {std::string("/nonexistent/boat.pol"), folder, dangling, damaged}) {
    ASSERT_EQ(zarvoSetPolarFilePath(worker_, path.c_str()), 1);
    zarvoStartTimeEstimationComputation(worker_, seed);
    ASSERT_TRUE(reports_.WaitFor(++reports)) << path;
    EXPECT_EQ(reports_.failed, reports - 1) << path;
    EXPECT_EQ(reports_.lastCode, 1) << path;
    zarvoStartOptimizationComputation(worker_, timedSeed);
    ASSERT_TRUE(reports_.WaitFor(++reports)) << path;
    EXPECT_EQ(reports_.failed, reports - 1) << path;
    EXPECT_EQ(reports_.lastCode, 1) << path;
  }
  EXPECT_EQ(reports_.completed, 1);
  std::filesystem::remove(dangling);
  std::filesystem::remove(damaged);
  std::filesystem::remove(folder);
}

// Legs of 18,000 km and more (a hundredth of which is a cell larger than a
// tile table's hundredth of the globe) are searched like any other: over an
// all-water mask each gives a route to its end.
TEST_F(Worker, LandAvoidanceOfLegsHalfWayRoundTheGlobe) {
  zarvo::sail_routing::AllWaterMask mask;
  zarvoSetDepthDataFilePath(worker_, mask.Path());
  const std::pair<double, double> legs[][2] = {
      {{-35, -20}, {20, 150}},     // 18,080 km
      {{-20, -30}, {10, 140}},     // 18,477 km
      {{-30, -30}, {25, 150}},     // 19,450 km
      {{-35, -20}, {34.9, 160}},  // 19,993 km, almost antipodal
  };
  int reports = 0;
  for (const auto& leg : legs) {
    RouteHandle waypoints = Route({leg[0], leg[1]});
    zarvoSetComputationRoute(worker_, waypoints);
    ASSERT_EQ(zarvoStartLandAvoidanceComputation(worker_), 1);
    ASSERT_TRUE(reports_.WaitFor(++reports)) << leg[1].second;
    EXPECT_EQ(reports_.completed, reports) << leg[1].second;
    RouteHandle result = Route({});
    ASSERT_EQ(zarvoGetCurrentShortestRoute(worker_, result), 1);
    const int count = zarvoGetRoutePointsCount(result);
    ASSERT_GE(count, 2) << leg[1].second;
    double latitude = 0, longitude = 0;
    ASSERT_EQ(zarvoGetRoutePoint(result, count - 1, &latitude, &longitude), 1);
    EXPECT_EQ(latitude, leg[1].first);
    EXPECT_EQ(longitude, leg[1].second);
  }
}

// Many legs over open water keep a land-avoidance run busy for a while.
RouteHandle zigzag(int legs) {
  RouteHandle route = zarvoCreateRoute();
  for (int i = 0; i <= legs; ++i) {
    zarvoAddRoutePoint(route, 10.0 + (i % 2) * 8.0, -30.0 + 0.01 * i);
  }
  return route;
}

TEST_F(Worker, TerminateEndsALandAvoidanceRunWithinASecond) {
  zarvo::sail_routing::AllWaterMask mask;
  zarvoSetDepthDataFilePath(worker_, mask.Path());
  RouteHandle route = zigzag(5000);
  routes_.push_back(route);
  zarvoSetComputationRoute(worker_, route);
  ASSERT_EQ(zarvoStartLandAvoidanceComputation(worker_), 1);
  zarvoTerminateComputation(worker_);  // right after the start: kept
  ASSERT_TRUE(reports_.WaitFor(1, 10s));
  EXPECT_EQ(zarvoGetComputationState(worker_), 3);

  zarvoStartLandAvoidanceComputation(worker_);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(zarvoIsComputationWorkerActive(worker_), 1);
  RouteHandle progress = Route({});
  EXPECT_EQ(zarvoGetCurrentShortestRoute(worker_, progress), 1);
  const auto begin = std::chrono::steady_clock::now();
  // Two threads terminate at once.
  std::thread other([&] { zarvoTerminateComputation(worker_); });
  EXPECT_EQ(zarvoTerminateComputation(worker_), 1);
  other.join();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
  ASSERT_TRUE(reports_.WaitFor(2, 10s));
  EXPECT_EQ(reports_.completed, 2);
  EXPECT_EQ(zarvoGetComputationState(worker_), 3);
  EXPECT_EQ(zarvoGetCurrentShortestRoute(worker_, progress), 1);
}

TEST_F(Worker, OptimisationImprovesItsSeedAndEndsOnTerminate) {
  RouteHandle seed = DownwindJob();
  // The seed's own time first.
  zarvoStartTimeEstimationComputation(worker_, seed);
  ASSERT_TRUE(reports_.WaitFor(1));
  const int64_t seedTime = zarvoGetCurrentBestTime(worker_);
  ASSERT_GT(seedTime, 0);

  ASSERT_EQ(zarvoStartOptimizationComputation(worker_, seed), 1);
  std::this_thread::sleep_for(1500ms);
  EXPECT_GE(zarvoGetComputingRoutesCount(worker_), 0);
  RouteCollectionHandle computing = zarvoCreateRouteCollection();
  EXPECT_EQ(zarvoGetComputingRoutes(worker_, computing), 1);
  zarvoDestroyRouteCollection(computing);
  // Terminate ends the search then and there, not when the search would have
  // ended by itself: the bound only tells a hang from an answer, however
  // busy the machine (bench/sailrouting/OptimizerMemoryProbe times it).
  const auto begin = std::chrono::steady_clock::now();
  zarvoTerminateComputation(worker_);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, 30s);
  ASSERT_TRUE(reports_.WaitFor(2));
  EXPECT_EQ(reports_.completed, 2);
  const int64_t best = zarvoGetCurrentBestTime(worker_);
  EXPECT_GT(best, 0);
  EXPECT_LE(best, seedTime);
  std::printf("optimisation through the worker: seed %lld s, best %lld s\n", static_cast<long long>(seedTime),
              static_cast<long long>(best));
  RouteHandle result = Route({});
  ASSERT_EQ(zarvoGetCurrentShortestRoute(worker_, result), 1);
  EXPECT_GE(zarvoGetRoutePointsCount(result), 2);
  EXPECT_EQ(zarvoGetRoutePointTime(result, zarvoGetRoutePointsCount(result) - 1), kWindStart + best);
}

// Polls until the condition holds or the limit (generous: the sanitizer
// builds run on loaded machines) has passed; whether it held.
template <class Condition>
bool pollUntil(Condition condition, std::chrono::seconds limit = 120s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      return false;
    }
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// A seed of 19 points (one of the lengths whose budget came out 0 near some
// of its points, so that rollouts did nothing and the same node was handed
// out forever): the search keeps growing, and Terminate ends it (it waited
// for the feeding loop for up to two minutes).
TEST_F(Worker, TheSearchKeepsMovingOnANineteenPointSeedAndTerminateEndsIt) {
  DownwindJob();
  RouteHandle waypoints = Route({{40.0, -30.0}, {40.0, -29.0}});
  zarvoSetComputationRoute(worker_, waypoints);
  RouteHandle seed = zarvoCreateVincentyRoute(waypoints, 5000);
  routes_.push_back(seed);
  ASSERT_EQ(zarvoGetRoutePointsCount(seed), 19);
  ASSERT_EQ(zarvoStartOptimizationComputation(worker_, seed), 1);
  // The frozen tree stopped at some thousands of open routes.
  const bool grew = pollUntil(
      [&] { return zarvoGetComputingRoutesCount(worker_) >= 20000 || zarvoGetComputationState(worker_) == 3; },
      300s);  // 25 s under ThreadSanitizer on two cores
  EXPECT_TRUE(grew) << "the tree stopped at " << zarvoGetComputingRoutesCount(worker_) << " open routes";
  EXPECT_EQ(zarvoTerminateComputation(worker_), 1);
  ASSERT_TRUE(reports_.WaitFor(1));
  EXPECT_EQ(reports_.completed, 1);
  EXPECT_EQ(zarvoGetComputationState(worker_), 3);
}

// The caller clears and refills its own timed seed while the optimiser runs
// on it (the optimiser read the caller's route and met a missing point).
TEST_F(Worker, ChangingTheSeedDuringTheOptimisationIsHarmless) {
  RouteHandle seed = DownwindJob();
  zarvoStartTimeEstimationComputation(worker_, seed);
  ASSERT_TRUE(reports_.WaitFor(1));
  RouteHandle timed = Route({});
  ASSERT_EQ(zarvoGetCurrentShortestRoute(worker_, timed), 1);
  const int64_t seedTime = zarvoGetCurrentBestTime(worker_);
  ASSERT_EQ(zarvoStartOptimizationComputation(worker_, timed), 1);
  const auto end = std::chrono::steady_clock::now() + 2s;
  while (std::chrono::steady_clock::now() < end) {
    zarvoClearRoute(timed);
    zarvoAddRoutePoint(timed, 46.0, -20.0);
  }
  zarvoTerminateComputation(worker_);
  ASSERT_TRUE(reports_.WaitFor(2));
  EXPECT_EQ(reports_.completed, 2);
  EXPECT_GT(zarvoGetCurrentBestTime(worker_), 0);
  EXPECT_LE(zarvoGetCurrentBestTime(worker_), seedTime);
}

// A seed must go through the waypoints: one that starts off the first or
// passes an intermediate one by is refused with code 6 (they completed with a
// wrong route); the last waypoint written a full turn away is the same place.
TEST_F(Worker, ASeedMustGoThroughTheWaypoints) {
  using Positions = std::vector<std::pair<double, double>>;
  struct Case {
    const char* name;
    Positions waypoints;
    Positions seedThrough;
    bool taken;
  };
  const Case cases[] = {
      {"starts 20 km off the first waypoint", {{46.0, -20.0}, {45.0, -20.0}}, {{45.82, -20.0}, {45.0, -20.0}}, false},
      {"passes the middle waypoint 55 km off",
       {{46.0, -20.0}, {45.5, -19.3}, {45.0, -20.0}},
       {{46.0, -20.0}, {45.5, -20.0}, {45.0, -20.0}},
       false},
      {"goes through every waypoint",
       {{46.0, -20.0}, {45.5, -19.3}, {45.0, -20.0}},
       {{46.0, -20.0}, {45.5, -19.3}, {45.0, -20.0}},
       true},
      {"ends on the last waypoint written a turn away", {{40.0, -30.0}, {40.0, -28.0}}, {{40.0, -30.0}, {40.0, 332.0}},
       true},
  };
  DownwindJob();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.Reset();
    zarvoSetComputationRoute(worker_, Route(c.waypoints));
    RouteHandle seed = zarvoCreateVincentyRoute(Route(c.seedThrough), 5000);
    routes_.push_back(seed);
    ASSERT_EQ(zarvoStartOptimizationComputation(worker_, seed), 1);
    zarvoTerminateComputation(worker_);  // the seed is judged all the same
    ASSERT_TRUE(reports_.WaitFor(1));
    if (c.taken) {
      EXPECT_EQ(reports_.completed, 1) << "code " << reports_.lastCode;
    } else {
      EXPECT_EQ(reports_.failed, 1);
      EXPECT_EQ(reports_.lastCode, 6);
    }
  }
}

// The time of a waypoint is that of the route's point on it: for the seed
// given back and for a better route found (it was the time of a point up to
// 15 km before it, or 0).
TEST_F(Worker, AWaypointsTimeIsThatOfTheRoutesPointOnIt) {
  DownwindJob();
  // Dead down the wind: gybing on broad reaches beats the straight seed.
  const std::pair<double, double> middle{45.5, -20.0};
  RouteHandle waypoints = Route({{46.0, -20.0}, middle, {45.0, -20.0}});
  zarvoSetComputationRoute(worker_, waypoints);
  RouteHandle seed = zarvoCreateVincentyRoute(waypoints, 5000);
  routes_.push_back(seed);
  zarvoStartTimeEstimationComputation(worker_, seed);
  ASSERT_TRUE(reports_.WaitFor(1));
  const int64_t seedTime = zarvoGetCurrentBestTime(worker_);
  int reports = 1;
  for (bool improve : {false, true}) {
    SCOPED_TRACE(improve ? "a better route" : "the seed");
    ASSERT_EQ(zarvoStartOptimizationComputation(worker_, seed), 1);
    if (improve) {
      EXPECT_TRUE(pollUntil([&] {
        const int64_t best = zarvoGetCurrentBestTime(worker_);
        return best > 0 && best < seedTime;
      }));
    }
    zarvoTerminateComputation(worker_);
    ASSERT_TRUE(reports_.WaitFor(++reports));
    ASSERT_EQ(reports_.failed, 0);
    RouteHandle result = Route({});
    ASSERT_EQ(zarvoGetCurrentShortestRoute(worker_, result), 1);
    int onWaypoint = -1;
    for (int i = 0; i < zarvoGetRoutePointsCount(result) && onWaypoint < 0; ++i) {
      double latitude = 0, longitude = 0;
      zarvoGetRoutePoint(result, i, &latitude, &longitude);
      if (zarvoGetDistance(latitude, longitude, middle.first, middle.second) == 0) {
        onWaypoint = i;
      }
    }
    ASSERT_GE(onWaypoint, 0);
    EXPECT_GT(zarvoGetRoutePointTime(result, onWaypoint), kWindStart);
    EXPECT_EQ(zarvoGetWaypointTime(result, 0), zarvoGetRoutePointTime(result, onWaypoint));
    EXPECT_EQ(zarvoGetWaypointTime(result, 1), 0) << "one intermediate waypoint";
  }
}

// A FIFO given as any of the three files is refused like a missing file,
// without waiting for a writer (the run, and Terminate with it, hung in open).
TEST_F(Worker, AFifoForAnyFileIsRefusedLikeAMissingOne) {
  const std::string fifo = ::testing::TempDir() + "/sailrouting_fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  using Setter = int32_t (*)(ComputationWorkerHandle, const char*);
  struct Case {
    const char* name;
    Setter set;
    bool landAvoidance;  // the depth mask is read by land avoidance, the others by the time estimation
  };
  const Case cases[] = {{"polar", &zarvoSetPolarFilePath, false},
                        {"wind", &zarvoSetWindDataFilePath, false},
                        {"depth mask", &zarvoSetDepthDataFilePath, true}};
  RouteHandle seed = DownwindJob();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char kept[4096] = {};
    ASSERT_EQ(c.landAvoidance   ? zarvoGetDepthDataFilePath(worker_, kept, sizeof kept)
              : c.set == &zarvoSetPolarFilePath ? zarvoGetPolarFilePath(worker_, kept, sizeof kept)
                                                : zarvoGetWindDataFilePath(worker_, kept, sizeof kept),
              1);
    int codes[2] = {};
    const std::string paths[2] = {"/nonexistent/file", fifo};
    for (int i = 0; i < 2; ++i) {
      reports_.Reset();
      c.set(worker_, paths[i].c_str());
      c.landAvoidance ? zarvoStartLandAvoidanceComputation(worker_)
                      : zarvoStartTimeEstimationComputation(worker_, seed);
      if (!reports_.WaitFor(1)) {
        // Lets the reader stuck on the FIFO go, so that the test ends.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
          ::close(writer);
        }
        zarvoTerminateComputation(worker_);
        ADD_FAILURE() << "no report for " << paths[i];
        ASSERT_TRUE(reports_.WaitFor(1));
      }
      codes[i] = reports_.failed > 0 ? reports_.lastCode : 0;
    }
    EXPECT_NE(codes[0], 0);
    EXPECT_EQ(codes[1], codes[0]);
    c.set(worker_, kept);
  }
  std::remove(fifo.c_str());
}

// A steady wind dead on the bow gives no speed, whatever rounding-level
// number the polar's interpolation answers there (the leg waited the
// forecast out and was reported beyond it).
TEST_F(Worker, ALegDeadIntoTheWindIsNoSpeed) {
  DownwindJob();
  zarvoStartTimeEstimationComputation(worker_, Route({{45.0, -20.0}, {46.0, -20.0}}));
  ASSERT_TRUE(reports_.WaitFor(1));
  EXPECT_EQ(reports_.failed, 1);
  EXPECT_EQ(reports_.lastCode, 3);
}

// Every call on a destroyed handle, a second destroy among them, gives the
// failure value; handles made afterwards never take a destroyed one's value.
TEST(HandleLife, DestroyedHandlesGiveTheFailureValue) {
  ComputationWorkerHandle worker = zarvoCreateComputationWorker();
  RouteHandle route = zarvoCreateRoute();
  RouteCollectionHandle collection = zarvoCreateRouteCollection();
  ASSERT_EQ(zarvoAddRoutePoint(route, 45, -8), 1);
  ASSERT_EQ(zarvoSetComputationRoute(worker, route), 1);
  EXPECT_EQ(zarvoDestroyRoute(route), 1);
  EXPECT_EQ(zarvoDestroyRouteCollection(collection), 1);
  EXPECT_EQ(zarvoDestroyComputationWorker(worker), 1);

  std::vector<void*> fresh;
  for (int i = 0; i < 50; ++i) {
    fresh.push_back(zarvoCreateRoute());
    fresh.push_back(zarvoCreateRouteCollection());
  }
  ComputationWorkerHandle live = zarvoCreateComputationWorker();
  fresh.push_back(live);
  for (void* handle : fresh) {
    EXPECT_NE(handle, route);
    EXPECT_NE(handle, collection);
    EXPECT_NE(handle, worker);
  }
  double latitude = 0, longitude = 0;
  char buffer[64];
  EXPECT_EQ(zarvoGetRoutePointsCount(route), 0);
  EXPECT_EQ(zarvoAddRoutePoint(route, 1, 1), 0);
  EXPECT_EQ(zarvoGetRoutePoint(route, 0, &latitude, &longitude), 0);
  EXPECT_EQ(zarvoClearRoute(route), 0);
  EXPECT_EQ(zarvoCreateVincentyRoute(route, 1000), nullptr);
  EXPECT_EQ(zarvoSetComputationRoute(live, route), 0);
  EXPECT_EQ(zarvoStartTimeEstimationComputation(live, route), 0);
  EXPECT_EQ(zarvoGetComputationState(worker), 0);
  EXPECT_EQ(zarvoSetRouteStep(worker, 100), 0);
  EXPECT_EQ(zarvoGetPolarFilePath(worker, buffer, sizeof buffer), 0);
  EXPECT_EQ(zarvoStartLandAvoidanceComputation(worker), 0);
  EXPECT_EQ(zarvoTerminateComputation(worker), 0);
  EXPECT_EQ(zarvoGetComputingRoutes(live, collection), 0);
  EXPECT_EQ(zarvoDestroyRoute(route), 0) << "a second destroy";
  EXPECT_EQ(zarvoDestroyRouteCollection(collection), 0);
  EXPECT_EQ(zarvoDestroyComputationWorker(worker), 0);
  for (void* handle : fresh) {
    EXPECT_EQ(zarvoDestroyRoute(handle), 1) << "destroy takes any kind";
  }
}

// One thread destroys handles while others use them: each call either
// reaches the object or gives the failure value.
TEST(HandleLife, DestroyingWhileOtherThreadsUseTheHandle) {
  for (int round = 0; round < 20; ++round) {
    RouteHandle route = zarvoCreateRoute();
    ComputationWorkerHandle worker = zarvoCreateComputationWorker();
    std::atomic<bool> go{false};
    std::vector<std::thread> users;
    for (int t = 0; t < 3; ++t) {
      users.emplace_back([&] {
        while (!go) {
          std::this_thread::yield();
        }
        for (int i = 0; i < 200; ++i) {
          const int32_t added = zarvoAddRoutePoint(route, 10, 10);
          EXPECT_TRUE(added == 0 || added == 1);
          const int32_t state = zarvoGetComputationState(worker);
          EXPECT_TRUE(state == 0 || state == 1);
        }
      });
    }
    go = true;
    EXPECT_EQ(zarvoDestroyRoute(route), 1);
    EXPECT_EQ(zarvoDestroyComputationWorker(worker), 1);
    for (std::thread& user : users) {
      user.join();
    }
    EXPECT_EQ(zarvoDestroyRoute(route), 0);
  }
}

struct SelfDestroy {
  ComputationWorkerHandle worker = nullptr;
  std::atomic<bool> done{false};
  static void OnComplete(void* data) {
    auto* self = static_cast<SelfDestroy*>(data);
    zarvoDestroyComputationWorker(self->worker);
    self->done = true;
  }
};

TEST(WorkerLife, ACallbackMayDestroyItsOwnWorker) {
  for (int i = 0; i < 20; ++i) {
    SelfDestroy state;
    state.worker = zarvoCreateComputationWorker();
    zarvoSetComputationCompleteCallback(state.worker, &SelfDestroy::OnComplete, &state);
    RouteHandle single = zarvoCreateRoute();
    zarvoAddRoutePoint(single, 45, -8);
    zarvoStartTimeEstimationComputation(state.worker, single);
    for (int wait = 0; wait < 5000 && !state.done; ++wait) {
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(state.done);
    zarvoDestroyRoute(single);
  }
  std::this_thread::sleep_for(50ms);  // the detached notifiers finish
}

// Once destroy returns no callback of the worker runs, also while another
// thread is inside a call on it and keeps it alive (its callbacks ran after
// destroy in 4 rounds of 5): the caller frees the callbacks' data then.
TEST(WorkerLife, NoCallbackRunsOnceDestroyReturned) {
  struct Watch {
    std::atomic<bool> destroyed{false};
    std::atomic<int> late{0};
    static void OnComplete(void* data) { static_cast<Watch*>(data)->Note(); }
    static void OnFailed(int32_t, void* data) { static_cast<Watch*>(data)->Note(); }
    void Note() {
      if (destroyed) {
        ++late;
      }
    }
  };
  int late = 0;
  for (int round = 0; round < 20; ++round) {
    auto watch = std::make_unique<Watch>();
    ComputationWorkerHandle worker = zarvoCreateComputationWorker();
    zarvoSetComputationCompleteCallback(worker, &Watch::OnComplete, watch.get());
    zarvoSetComputationFailedCallback(worker, &Watch::OnFailed, watch.get());
    RouteHandle route = zarvoCreateRoute();
    zarvoAddRoutePoint(route, 45.0, -20.0);
    zarvoAddRoutePoint(route, 46.0, -20.0);
    zarvoSetComputationRoute(worker, route);
    std::atomic<bool> done{false};
    // Terminate holds the worker while the run ends and reports.
    std::thread caller([&] {
      while (!done) {
        zarvoTerminateComputation(worker);
      }
    });
    zarvoStartTimeEstimationComputation(worker, route);  // no wind: fails at once
    EXPECT_EQ(zarvoDestroyComputationWorker(worker), 1);
    watch->destroyed = true;
    done = true;
    caller.join();  // the last reference goes: the worker's threads are joined
    late += watch->late;
    zarvoDestroyRoute(route);
  }
  EXPECT_EQ(late, 0);
}

TEST(WorkerLife, DestroyingAComputingWorkerStopsAndJoinsIt) {
  zarvo::sail_routing::AllWaterMask mask;
  for (int i = 0; i < 3; ++i) {
    ComputationWorkerHandle worker = zarvoCreateComputationWorker();
    zarvoSetDepthDataFilePath(worker, mask.Path());
    RouteHandle route = zigzag(5000);
    zarvoSetComputationRoute(worker, route);
    zarvoStartLandAvoidanceComputation(worker);
    std::thread destroyer([worker] {
      std::this_thread::sleep_for(50ms);
      EXPECT_EQ(zarvoDestroyComputationWorker(worker), 1);
    });
    destroyer.join();
    zarvoDestroyRoute(route);
  }
}

}  // namespace
