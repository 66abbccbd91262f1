// Feeds arbitrary bytes to the boat polar reader as a ".pol" table and asks
// the polar for speeds over and beyond its range.
#include "sailrouting/BoatPolar.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zarvo::sail_routing::BoatPolar polar;
  polar.ParsePolar(std::string_view(reinterpret_cast<const char*>(data), size));
  const double angles[] = {-725.0, -45.0, 0.0, 37.5, 90.0, 179.9, 180.0, 400.0, 1e308, NAN};
  const double speeds[] = {-1.0, 0.0, 2.5, 7.7, 15.0, 40.0, 1e308, INFINITY};
  double sum = 0.0;
  for (double angle : angles) {
    for (double speed : speeds) {
      sum += polar.boatSpeed(angle, speed);
    }
  }
  polar.HasSpeedAbove(sum);
  if (!std::isfinite(sum) || polar.LargestAngle() > 180.0) {
    __builtin_trap();
  }
  return 0;
}
