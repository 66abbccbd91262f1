#ifndef ZARVO_SAILROUTING_WATER_TEST_H
#define ZARVO_SAILROUTING_WATER_TEST_H

#include <memory>

#include "sailrouting/IOperator.h"
#include "sailrouting/IWeatherMap.h"

namespace zarvo::sail_routing {

// Water by the depth mask: a position is water when the depth operator's
// value there is at least 5.0. A segment is water when every mask node whose
// cell the straight line (in latitude and longitude) passes through is water,
// so no spit or isthmus of the mask can lie between two tested points.
class WaterTest {
 public:
  // The mask's node spacing in degrees.
  static constexpr double kMaskResolution = 0.02;

  WaterTest(std::shared_ptr<IWeatherMap> depth, std::shared_ptr<IOperator> depthOperator)
      : depth_(std::move(depth)), operator_(std::move(depthOperator)) {}

  bool Ready() const { return depth_ && operator_; }
  bool IsWater(double latitude, double longitude) const;
  bool IsWaterSegment(double latitude1, double longitude1, double latitude2, double longitude2) const;

 private:
  std::shared_ptr<IWeatherMap> depth_;
  std::shared_ptr<IOperator> operator_;
};

}  // namespace zarvo::sail_routing

#endif
