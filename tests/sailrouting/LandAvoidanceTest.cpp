/*
 * Runs the land avoidance engine directly, without worker or callbacks, on the real depth mask and
 * checks the routes it finds. The fixture opens the mask through the core's C interface and gives
 * the same file to the engine through the settings. Solve turns waypoints into a finished engine,
 * from which a test reads the failure code first and then the route. ExpectOverWater then tests
 * the route against the core's mask, so the engine's own view of land is not its only judge.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <zarvoCore.h>

#include "sailrouting/AStartEngine.h"
#include "sailrouting/DefaultSettingsStorage.h"
#include "sailrouting/Geodesy.h"
#include "sailrouting/RouteTools.h"

namespace zarvo::sail_routing {
namespace {

class LandAvoidance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(ZARVO_DEPTH_MASK)) << "build the zarvoDepthMask target first";
    mask_ = zarvoOpenDepthData(ZARVO_DEPTH_MASK, 1);
    ASSERT_NE(mask_, nullptr);
    settings_->Set(kDepthMaskFileKey, ZARVO_DEPTH_MASK);
  }
  void TearDown() override { zarvoCloseDepthData(mask_); }

  // Waypoints are latitude and longitude in degrees. The task runs on the calling thread, so the
  // returned engine already holds its result, and seconds_ the time of this latest run.
  std::shared_ptr<AStartEngine> Solve(const std::vector<std::pair<double, double>>& waypoints) {
    auto route = newRoute();
    for (const auto& w : waypoints) {
      route->Add(newPoint(w.first, w.second));
    }
    auto engine = std::make_shared<AStartEngine>(route, settings_);
    // EXPECT and not ASSERT, which can only be used in functions that return void.
    EXPECT_TRUE(engine->Start());
    auto task = engine->NextTask();
    EXPECT_TRUE(task);
    EXPECT_EQ(engine->NextTask(), nullptr) << "one task per run";
    const auto begin = std::chrono::steady_clock::now();
    task->Run([] { return false; });
    seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return engine;
  }

  // Every segment over water, checked by the core's own mask every 100 m
  // (a twentieth of a mask cell).
  void ExpectOverWater(const core::IRoute& route) const {
    for (int i = 0; i + 1 < route.Count(); ++i) {
      const auto a = route.Get(i);
      const auto b = route.Get(i + 1);
      const double length =
          vincentyInverse(1e-12, a->Latitude(), a->Longitude(), b->Latitude(), b->Longitude()).distance;
      // The added 1 keeps the divisor below above zero and the spacing under 100 m: 250 m gives 3
      // steps of about 83 m, and a leg of no length still has both ends checked.
      const int samples = static_cast<int>(length / 100.0) + 1;
      for (int s = 0; s <= samples; ++s) {
        // Interpolates in plain degrees without wrapping, so a segment must not jump between 180
        // and -180.
        const double f = static_cast<double>(s) / samples;
        const double latitude = a->Latitude() + f * (b->Latitude() - a->Latitude());
        const double longitude = a->Longitude() + f * (b->Longitude() - a->Longitude());
        // The mask gives 10.0 for water. A failure leaves only this helper, at the first land
        // sample, and the calling test goes on.
        ASSERT_EQ(zarvoGetDepth(mask_, latitude, longitude), 10.0)
            << "segment " << i << " crosses land at " << latitude << " " << longitude;
      }
    }
  }

  // Looks at the route's points only, edges of the box included; a segment that crosses the box
  // without a point in it does not count.
  static bool Passes(const core::IRoute& route, double south, double north, double west, double east) {
    for (int i = 0; i < route.Count(); ++i) {
      const auto p = route.Get(i);
      if (p->Latitude() >= south && p->Latitude() <= north && p->Longitude() >= west && p->Longitude() <= east) {
        return true;
      }
    }
    return false;
  }

  // Starts as null because TearDown also runs when SetUp stops at a failed assertion.
  BinaryResourceHandle mask_ = nullptr;
  std::shared_ptr<ISettingsStorage> settings_ = std::make_shared<DefaultSettingsStorage>();
  double seconds_ = 0;
};

TEST_F(LandAvoidance, BayOfBiscayToTheWesternMediterraneanThroughGibraltar) {
  auto engine = Solve({{45.5, -4.0}, {37.5, 2.0}});
  ASSERT_EQ(engine->Failure(), kNoFailure);
  const auto route = engine->ShortestRoute();
  // The direct line crosses Spain, so at least one point must lie between the two ends.
  ASSERT_GE(route->Count(), 3);
  EXPECT_TRUE(Passes(*route, 35.7, 36.2, -6.2, -5.2)) << "no point in the Strait of Gibraltar";
  ExpectOverWater(*route);
  // Compared exactly: the route ends at the waypoints themselves, not at a nearby cell.
  EXPECT_EQ(route->Get(route->Count() - 1)->Latitude(), 37.5);
  EXPECT_EQ(route->Get(0)->Latitude(), 45.5);
  std::printf("Biscay to the western Mediterranean: %d points, %d cells expanded, %.2f s\n", route->Count(),
              engine->ComputingRoutesCount(), seconds_);
}

TEST_F(LandAvoidance, NorthSeaToTheBalticThroughTheDanishStraits) {
  auto engine = Solve({{56.0, 4.0}, {55.3, 14.5}});
  ASSERT_EQ(engine->Failure(), kNoFailure);
  const auto route = engine->ShortestRoute();
  // The two boxes together prove the way round Jutland, first north of it and then south through
  // the straits.
  EXPECT_TRUE(Passes(*route, 57.0, 58.5, 8.0, 11.5)) << "not round the Skaw";
  EXPECT_TRUE(Passes(*route, 54.5, 56.2, 10.0, 13.0)) << "not through the Belts or the Sound";
  ExpectOverWater(*route);
  std::printf("North Sea to the Baltic: %d points, %d cells expanded, %.2f s\n", route->Count(),
              engine->ComputingRoutesCount(), seconds_);
}

TEST_F(LandAvoidance, SeveralLegsJoinAtTheirWaypointsAndLinkTheirPoints) {
  auto engine = Solve({{50.2, -1.0}, {49.8, -4.5}, {48.2, -5.5}});  // Channel, round Ushant
  ASSERT_EQ(engine->Failure(), kNoFailure);
  const auto route = engine->ShortestRoute();
  ExpectOverWater(*route);
  bool secondWaypoint = false;
  for (int i = 0; i < route->Count(); ++i) {
    const auto p = route->Get(i);
    secondWaypoint = secondWaypoint || (p->Latitude() == 49.8 && p->Longitude() == -4.5);
    EXPECT_EQ(p->Type(), 1);
    EXPECT_EQ(p->Time(), 0);
    if (i > 0) {
      // Compares pointers, so the parent must be the very point before it in the route, across the
      // join of two legs too.
      EXPECT_EQ(p->Parent(), route->Get(i - 1));
    }
  }
  EXPECT_TRUE(secondWaypoint) << "the next leg starts at its waypoint";
}

TEST_F(LandAvoidance, WaypointsOnLandAndUnreachableWatersFailWithACode) {
  auto inland = Solve({{45.5, -4.0}, {48.85, 2.35}});  // Paris
  // Solve expects Start to succeed here as well, so a bad waypoint shows up in Failure and as an
  // empty route.
  EXPECT_EQ(inland->Failure(), kWaypointOnLand);
  EXPECT_EQ(inland->ShortestRoute()->Count(), 0);
  // Lake Geneva is water, but no way over water leads there from the sea.
  auto lake = Solve({{43.2, 5.2}, {46.45, 6.5}});
  EXPECT_EQ(lake->Failure(), kNoWaterPath);
}

}  // namespace
}  // namespace zarvo::sail_routing
