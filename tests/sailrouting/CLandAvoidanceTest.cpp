#include <gtest/gtest.h>

#include <zarvoSailRouting.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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

}  // namespace
