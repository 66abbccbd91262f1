#ifndef ZARVO_SAILROUTING_WIND_OPERATOR_H
#define ZARVO_SAILROUTING_WIND_OPERATOR_H

#include <string>

#include "sailrouting/BoatPolar.h"
#include "sailrouting/IOperator.h"

namespace zarvo::sail_routing {

// An angle in degrees brought into [-180, 180), in single precision.
float normalizeAngle(float degrees);

// The boat's speed for a wind map's record with the heading appended: wind
// speed (m/s), the direction the wind comes from and the heading (degrees).
class WindOperator : public IOperator {
 public:
  // The least boat speed, m/s: anything slower (the polar's interpolation
  // answers rounding-level numbers dead into the wind) would take longer
  // than a 16-day forecast to cross one cell of the depth mask, 0.02 degree
  // or some 2.2 km, and counts as no speed.
  static constexpr double kLeastBoatSpeed = 0.002;

  // Reads the polar file; a file that cannot be read leaves the polar empty
  // (then nothing is passable and every speed is 0).
  explicit WindOperator(const std::string& polarPath);
  explicit WindOperator(BoatPolar polar) : polar_(std::move(polar)) {}

  // Passable when the true wind angle is within the polar's angles and the
  // polar has a wind-speed column above the wind speed.
  bool IsPassable(const std::shared_ptr<IData>& data) const override;
  // The polar's speed; 0 below kLeastBoatSpeed.
  double Value(const std::shared_ptr<IData>& data) const override;

  const BoatPolar& Polar() const { return polar_; }

 private:
  BoatPolar polar_;
};

// The operator when it is a wind operator holding a polar; null for none, or
// for one whose polar file was missing or refused (it would give no speed
// anywhere, which is no fault of the wind).
std::shared_ptr<IOperator> withBoatPolar(std::shared_ptr<IOperator> windOperator);

}  // namespace zarvo::sail_routing

#endif
