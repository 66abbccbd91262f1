#include <gtest/gtest.h>

#include <zarvoSailRouting.h>

#include <atomic>
#include <chrono>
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

// Through the C interface, from the Bay of Biscay to the western
// Mediterranean: the route passes the Strait of Gibraltar; a waypoint inland
// fails with its code.
TEST(CLandAvoidance, ThroughGibraltarAndRefusingAnInlandWaypoint) {
  ComputationWorkerHandle worker = zarvoCreateComputationWorker();
  Outcome outcome;
  zarvoSetComputationCompleteCallback(worker, &Outcome::OnComplete, &outcome);
  zarvoSetComputationFailedCallback(worker, &Outcome::OnFailed, &outcome);
  ASSERT_EQ(zarvoSetDepthDataFilePath(worker, ZARVO_DEPTH_MASK), 1);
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

}  // namespace
