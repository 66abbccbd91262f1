#include "core/FloodDirection.h"

#include <cfloat>
#include <cmath>

namespace zarvo::core {

namespace {
constexpr double kFlat = FLT_EPSILON;
constexpr double kPi = 3.141592653589793;
}  // namespace

double CombineSlopes(double ahead, double behind) {
  double slope = 0.0;
  if (std::fabs(behind) < kFlat) {
    slope = ahead;
  } else if (std::fabs(ahead) < kFlat) {
    slope = behind;
  } else {
    slope = (ahead + behind) / 2.0;
  }
  return std::fabs(slope) < kFlat ? 0.0 : slope;
}

double FloodBearing(double dx, double dy) {
  if (dx == 0.0 && dy == 0.0) {
    return 0.0;
  }
  // Double precision throughout: a single-precision angle overshoots a
  // due-north slope past 360 degrees, which then wraps to almost 0 (flat).
  double bearing = (std::atan2(dy, dx) + std::atan2(1.0, 0.0)) * 180.0 / kPi + 180.0;
  while (bearing > 360.0) {
    bearing -= 360.0;
  }
  return bearing;
}

}  // namespace zarvo::core
