#include <gtest/gtest.h>

#include <zarvoSailRouting.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

struct Outcome {
  std::atomic<int> completed{0};
  std::atomic<int> failed{0};
  std::atomic<int> code{0};
  static void OnComplete(void* data) { ++static_cast<Outcome*>(data)->completed; }
  static void OnFailed(int32_t code, void* data) {
    static_cast<Outcome*>(data)->code = code;
    ++static_cast<Outcome*>(data)->failed;
  }
};

void waitUntilFinished(ComputationWorkerHandle worker, const Outcome& outcome) {
  for (int i = 0; i < 60000 && outcome.completed + outcome.failed == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(zarvoGetComputationState(worker), 3);
}

// A worker over the real mask that reports to its outcome.
ComputationWorkerHandle realMaskWorker(Outcome& outcome) {
  ComputationWorkerHandle worker = zarvoCreateComputationWorker();
  zarvoSetComputationCompleteCallback(worker, &Outcome::OnComplete, &outcome);
  zarvoSetComputationFailedCallback(worker, &Outcome::OnFailed, &outcome);
  EXPECT_EQ(zarvoSetDepthDataFilePath(worker, ZARVO_DEPTH_MASK), 1);
  return worker;
}

// Through the C interface, from the Bay of Biscay to the western
// Mediterranean: the route passes the Strait of Gibraltar; a waypoint inland
// fails with its code.
TEST(CLandAvoidance, ThroughGibraltarAndRefusingAnInlandWaypoint) {
  Outcome outcome;
  ComputationWorkerHandle worker = realMaskWorker(outcome);
  RouteHandle waypoints = zarvoCreateRoute();
  zarvoAddRoutePoint(waypoints, 45.5, -4.0);
  zarvoAddRoutePoint(waypoints, 37.5, 2.0);
  zarvoSetComputationRoute(worker, waypoints);
  ASSERT_EQ(zarvoStartLandAvoidanceComputation(worker), 1);
  waitUntilFinished(worker, outcome);
  EXPECT_EQ(outcome.completed, 1);
  RouteHandle result = zarvoCreateRoute();
  ASSERT_EQ(zarvoGetCurrentShortestRoute(worker, result), 1);
  bool strait = false;
  for (int i = 0; i < zarvoGetRoutePointsCount(result); ++i) {
    double latitude = 0, longitude = 0;
    zarvoGetRoutePoint(result, i, &latitude, &longitude);
    strait = strait || (latitude > 35.7 && latitude < 36.2 && longitude > -6.2 && longitude < -5.2);
  }
  EXPECT_TRUE(strait);

  zarvoClearRoute(waypoints);
  zarvoAddRoutePoint(waypoints, 45.5, -4.0);
  zarvoAddRoutePoint(waypoints, 48.85, 2.35);  // Paris
  outcome.completed = 0;
  ASSERT_EQ(zarvoStartLandAvoidanceComputation(worker), 1);
  waitUntilFinished(worker, outcome);
  EXPECT_EQ(outcome.failed, 1);
  EXPECT_EQ(outcome.code, 4);
  zarvoDestroyRoute(result);
  zarvoDestroyRoute(waypoints);
  zarvoDestroyComputationWorker(worker);
}

// South Atlantic to the western Pacific, 18,477 km in one leg: cells of
// 185 km. The run gives a route to the end or a failure code, never a crash.
TEST(CLandAvoidance, ALegHalfWayRoundTheGlobeGivesARouteOrACode) {
  Outcome outcome;
  ComputationWorkerHandle worker = realMaskWorker(outcome);
  RouteHandle waypoints = zarvoCreateRoute();
  zarvoAddRoutePoint(waypoints, -20.0, -30.0);
  zarvoAddRoutePoint(waypoints, 10.0, 140.0);
  zarvoSetComputationRoute(worker, waypoints);
  ASSERT_EQ(zarvoStartLandAvoidanceComputation(worker), 1);
  waitUntilFinished(worker, outcome);
  ASSERT_EQ(outcome.completed + outcome.failed, 1);
  RouteHandle result = zarvoCreateRoute();
  ASSERT_EQ(zarvoGetCurrentShortestRoute(worker, result), 1);
  if (outcome.failed == 1) {
    EXPECT_EQ(outcome.code, 5);
  } else {
    double latitude = 0, longitude = 0;
    ASSERT_EQ(zarvoGetRoutePoint(result, zarvoGetRoutePointsCount(result) - 1, &latitude, &longitude), 1);
    EXPECT_EQ(latitude, 10.0);
    EXPECT_EQ(longitude, 140.0);
  }
  std::printf("a leg of 18,477 km: %s with %d points\n", outcome.failed ? "failed" : "completed",
              zarvoGetRoutePointsCount(result));
  zarvoDestroyRoute(result);
  zarvoDestroyRoute(waypoints);
  zarvoDestroyComputationWorker(worker);
}

// The length of a route's legs, metres.
double routeLength(RouteHandle route) {
  double length = 0;
  double latitude = 0, longitude = 0, previousLatitude = 0, previousLongitude = 0;
  for (int i = 0; i < zarvoGetRoutePointsCount(route); ++i) {
    zarvoGetRoutePoint(route, i, &latitude, &longitude);
    if (i > 0) {
      length += zarvoGetDistance(previousLatitude, previousLongitude, latitude, longitude);
    }
    previousLatitude = latitude;
    previousLongitude = longitude;
  }
  return length;
}

// Land avoidance of one leg on the real mask: its route's length, or -1 with
// the failure code.
double landAvoidanceLength(double latitude1, double longitude1, double latitude2, double longitude2, int& code) {
  Outcome outcome;
  ComputationWorkerHandle worker = realMaskWorker(outcome);
  RouteHandle waypoints = zarvoCreateRoute();
  zarvoAddRoutePoint(waypoints, latitude1, longitude1);
  zarvoAddRoutePoint(waypoints, latitude2, longitude2);
  zarvoSetComputationRoute(worker, waypoints);
  zarvoStartLandAvoidanceComputation(worker);
  waitUntilFinished(worker, outcome);
  RouteHandle result = zarvoCreateRoute();
  zarvoGetCurrentShortestRoute(worker, result);
  code = outcome.code;
  const double length = outcome.completed == 1 ? routeLength(result) : -1;
  zarvoDestroyRoute(result);
  zarvoDestroyRoute(waypoints);
  zarvoDestroyComputationWorker(worker);
  return length;
}

// Legs across the 0/360 meridian written in 0 to 360 or -360 to 0 route like
// the same legs written in -180 to 180 (they were "no way over water").
TEST(CLandAvoidance, LegsAcrossTheSeamRouteAlikeHoweverWritten) {
  struct Case {
    double from, to;                    // longitudes on the equator, as written
    double referenceFrom, referenceTo;  // the same places in -180 to 180
  };
  const Case cases[] = {{355, 5, -5, 5}, {-355, -5, 5, -5}, {360, 5, 0, 5}, {5, 355, 5, -5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    int code = 0;
    const double reference = landAvoidanceLength(0, c.referenceFrom, 0, c.referenceTo, code);
    ASSERT_GT(reference, 0) << "code " << code;
    const double length = landAvoidanceLength(0, c.from, 0, c.to, code);
    EXPECT_NEAR(length, reference, reference * 0.001) << "code " << code;
  }
}

// The optimiser across the seam in the North Sea, waypoints written in 0 to
// 360: its steps and its water test cross 0 degrees, and it beats a seed
// with a detour (it kept the seed's time).
TEST(COptimiser, ImprovesALegAcrossTheSeamWrittenInZeroTo360) {
  Outcome outcome;
  ComputationWorkerHandle worker = realMaskWorker(outcome);
  zarvoSetWindDataFilePath(worker, ZARVO_SOURCE_DIR "/sailrouting/tests/fixtures/constant_wind.grb2");
  zarvoSetPolarFilePath(worker, ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol");
  zarvoSetStartTime(worker, 1709251200);  // the fixture wind's first step
  RouteHandle waypoints = zarvoCreateRoute();
  zarvoAddRoutePoint(waypoints, 55.0, 359.0);
  zarvoAddRoutePoint(waypoints, 55.0, 3.0);
  zarvoSetComputationRoute(worker, waypoints);
  RouteHandle through = zarvoCreateRoute();
  zarvoAddRoutePoint(through, 55.0, 359.0);
  zarvoAddRoutePoint(through, 55.7, 1.0);
  zarvoAddRoutePoint(through, 55.0, 3.0);
  RouteHandle seed = zarvoCreateVincentyRoute(through, 5000);
  zarvoStartTimeEstimationComputation(worker, seed);
  waitUntilFinished(worker, outcome);
  ASSERT_EQ(outcome.completed, 1) << "code " << outcome.code;
  const int64_t seedTime = zarvoGetCurrentBestTime(worker);
  ASSERT_GT(seedTime, 0);
  outcome.completed = 0;
  ASSERT_EQ(zarvoStartOptimizationComputation(worker, seed), 1);
  for (int i = 0; i < 120000 && !(zarvoGetCurrentBestTime(worker) > 0 && zarvoGetCurrentBestTime(worker) < seedTime * 0.97);
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  zarvoTerminateComputation(worker);
  waitUntilFinished(worker, outcome);
  EXPECT_EQ(outcome.completed, 1);
  const int64_t best = zarvoGetCurrentBestTime(worker);
  EXPECT_GT(best, 0);
  EXPECT_LT(best, seedTime * 0.97);
  std::printf("across the seam: seed %lld s, best %lld s\n", static_cast<long long>(seedTime),
              static_cast<long long>(best));
  zarvoDestroyRoute(seed);
  zarvoDestroyRoute(through);
  zarvoDestroyRoute(waypoints);
  zarvoDestroyComputationWorker(worker);
}

}  // namespace
