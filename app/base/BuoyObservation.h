#pragma once

#include <QString>

namespace skelvane {

// One observation line of a buoy, in the units the buoy feed writes it in.
class BuoyObservation {
 public:
  BuoyObservation() = default;
  BuoyObservation(const QString& name, int type, float value, float value2)
      : name_(name), type_(type), value_(value), value2_(value2) {}

  QString name() const { return name_; }
  int type() const { return type_; }
  float value() const { return value_; }
  // The wind's direction in degrees for a wind line; 0 otherwise.
  float value2() const { return value2_; }

  // The line as rich text for the buoy pop-up: the name, the value in the
  // user's display unit and, for wind, the direction. Empty without a name.
  QString toHtml() const;

 private:
  QString name_;
  int type_ = 0;
  float value_ = 0.0f;
  float value2_ = 0.0f;
};

}  // namespace skelvane
