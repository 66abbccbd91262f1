/*
 * Checks that the engine's depth map and the core's C interface read the same mask alike. Both
 * open the one file, and their values are compared at named places and then at random points over
 * the globe. On the way it settles how DepthStorage shares its maps and what it gives for a
 * missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <zarvoCore.h>

#include "sailrouting/DepthOperator.h"
#include "sailrouting/DepthStorage.h"

namespace zarvo::sail_routing {
namespace {

struct Place {
  const char* name;
  double latitude;
  double longitude;
  bool water;
};

// The depth map of the engine answers as the core's own C interface does, at
// the places the core's tests know and all over the globe.
TEST(RealMaskDepth, DepthMapAgreesWithTheCore) {
  ASSERT_TRUE(std::filesystem::exists(ZARVO_DEPTH_MASK)) << "build the zarvoDepthMask target first";
  BinaryResourceHandle core = zarvoOpenDepthData(ZARVO_DEPTH_MASK, 1);
  ASSERT_NE(core, nullptr);

  DepthStorage storage(ZARVO_DEPTH_MASK);
  std::shared_ptr<IWeatherMap> map = storage.GetMap(0, MapArea{}, 0, 0);
  ASSERT_TRUE(map);
  // A second storage with another time and area returns the same pointer, so the mask's path alone
  // selects the map.
  EXPECT_EQ(DepthStorage(ZARVO_DEPTH_MASK).GetMap(12345, MapArea{1, 1, 1, 1}, 1, 1), map)
      << "one depth map per mask file for the whole process";
  const auto elsewhere = DepthStorage("/elsewhere/mask.data").GetMap(0, MapArea{}, 0, 0);
  EXPECT_NE(elsewhere, map);
  // A missing file still gives a usable map, so callers get land and not a null pointer.
  EXPECT_EQ(elsewhere->DataAt(30.0, -40.0, 0)->At(0), 0.0) << "a missing mask is land everywhere";
  DepthOperator depth;

  const Place places[] = {
      {"North Atlantic", 30.0, -40.0, true},         {"Equatorial Pacific", 0.0, -150.0, true},
      {"Southern Ocean", -60.0, 90.0, true},         {"Paris", 48.85, 2.35, false},
      {"Great Plains", 40.0, -100.0, false},         {"Sahara", 23.0, 10.0, false},
      {"Strait of Gibraltar", 35.97, -5.6, true},    {"English Channel", 50.5, -0.5, true},
      {"Strait of Dover", 51.0, 1.45, true},         {"off Cabo da Roca", 38.78, -9.56, true},
      {"behind Cabo da Roca", 38.78, -9.44, false},  {"Table Bay", -33.95, 18.35, true},
      {"Cape Town", -33.95, 18.5, false},            {"off Marseille", 43.3, 5.3, true},
      {"Marseille", 43.3, 5.45, false},              {"Tarifa hills", 36.1, -5.6, false},
  };
  for (const Place& p : places) {
    const double value = map->DataAt(p.latitude, p.longitude, 0)->At(0);
    EXPECT_EQ(value, zarvoGetDepth(core, p.latitude, p.longitude)) << p.name;
    EXPECT_EQ(depth.IsPassable(map->DataAt(p.latitude, p.longitude, 0)), p.water) << p.name;
    // Any limit between land at 0 and water at 10 would do; this tests the value itself, apart
    // from DepthOperator's rule.
    EXPECT_EQ(value >= 5.0, p.water) << p.name;
  }
  // The fixed seed repeats the same points on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(3);
  // The latitudes reach the poles, beyond the mask's rows, so both readers must also agree outside
  // the grid.
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
  for (int i = 0; i < 20000; ++i) {
    const double a = lat(random), b = lon(random);
    ASSERT_EQ(map->DataAt(a, b, 0)->At(0), zarvoGetDepth(core, a, b)) << a << " " << b;
  }
  zarvoCloseDepthData(core);
}

}  // namespace
}  // namespace zarvo::sail_routing
