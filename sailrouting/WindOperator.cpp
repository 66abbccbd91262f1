/*
 * Looks up the boat's speed in the polar from a wind record with the heading appended, and tells
 * whether that wind and heading are within the polar's range. Value and IsPassable each derive the
 * wind angle on their own, and both answer with zero or false for records of fewer than three
 * values.
 */
#include "sailrouting/WindOperator.h"

#include <cmath>

#include "common/LogDebugMessage.h"

namespace zarvo::sail_routing {

float normalizeAngle(float degrees) {
  double x = static_cast<double>(degrees);
  if (std::fabs(x) > 720.0) {
    x = std::fmod(x, 360.0);  // many turns at once; the loops below finish the job
  }
  float angle = static_cast<float>(x);
  while (angle > 360.0f) {
    angle = static_cast<float>(static_cast<double>(angle) - 360.0);
  }
  while (angle < -360.0f) {
    angle = static_cast<float>(static_cast<double>(angle) + 360.0);
  }
  // The loops leave at most one full turn, so a single correction is enough: 270 becomes -90, and
  // 180 becomes -180.
  if (angle >= 180.0f) {
    angle -= 360.0f;
  }
  if (angle < -180.0f) {
    angle += 360.0f;
  }
  return angle;
}

WindOperator::WindOperator(const std::string& polarPath) {
  if (!polar_.loadPolar(polarPath)) {
    LogDebugMessage("WindOperator: boat polar refused: %s\n", polar_.Error().c_str());
  }
}

double WindOperator::Value(const std::shared_ptr<IData>& data) const {
  if (!data || data->Count() < 3) {
    return 0.0;
  }
  const float speed = static_cast<float>(data->At(0));
  // The difference may exceed half a turn, as 170 - (-170) = 340, which boatSpeed folds to 20.
  const float angle = normalizeAngle(static_cast<float>(data->At(1))) - normalizeAngle(static_cast<float>(data->At(2)));
  const double boatSpeed = polar_.boatSpeed(static_cast<double>(angle), static_cast<double>(speed));
  return boatSpeed >= kLeastBoatSpeed ? boatSpeed : 0.0;
}

bool WindOperator::IsPassable(const std::shared_ptr<IData>& data) const {
  if (!data || data->Count() < 3) {
    return false;
  }
  // The angle between wind and heading, folded into [0, 180] whatever turns
  // either carries.
  double difference = std::fmod(std::fabs(data->At(1) - data->At(2)), 360.0);
  if (difference >= 180.0) {
    difference = 360.0 - difference;
  }
  // Written as a negation so that a NaN angle, which fails every comparison, is refused too.
  if (!(difference <= polar_.LargestAngle())) {
    return false;
  }
  return polar_.HasSpeedAbove(data->At(0));
}

std::shared_ptr<IOperator> withBoatPolar(std::shared_ptr<IOperator> windOperator) {
  const auto* wind = dynamic_cast<const WindOperator*>(windOperator.get());
  return wind && !wind->Polar().Empty() ? windOperator : nullptr;
}

}  // namespace zarvo::sail_routing
