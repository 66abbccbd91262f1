#ifndef ZARVO_RENDER_MEASURE_ENTRY_H
#define ZARVO_RENDER_MEASURE_ENTRY_H

#include <string>

#include "render/interfaces/IMeasureEntry.h"

namespace zarvo::render {

// Shared part of every unit family: the code, the name and the number format.
// Families define the conversion to and from their quantity's base unit.
class MeasureEntry : public IMeasureEntry {
 public:
  std::string format(const double& value) const override;
  uint32_t unitCode() const override { return static_cast<uint32_t>(unitCode_); }
  std::string unitName() const override;

 protected:
  explicit MeasureEntry(int32_t unitCode) : unitCode_(unitCode) {}
  int32_t code() const { return unitCode_; }

 private:
  int32_t unitCode_;
};

// 1-5, base metres per second.
class SpeedMeasureEntry final : public MeasureEntry {
 public:
  explicit SpeedMeasureEntry(int32_t unitCode) : MeasureEntry(unitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;

 private:
  double factor() const;
};

// 17-22, base hPa.
class PressureMeasureEntry final : public MeasureEntry {
 public:
  explicit PressureMeasureEntry(int32_t unitCode) : MeasureEntry(unitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;

 private:
  double divisor() const;
};

// 33-34, base kelvin.
class TemperatureMeasureEntry final : public MeasureEntry {
 public:
  explicit TemperatureMeasureEntry(int32_t unitCode) : MeasureEntry(unitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;
};

// 49-50, base millimetres.
class PrecipitationMeasureEntry final : public MeasureEntry {
 public:
  explicit PrecipitationMeasureEntry(int32_t unitCode) : MeasureEntry(unitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;
};

// 51-53, base metres.
class WavesMeasureEntry final : public MeasureEntry {
 public:
  explicit WavesMeasureEntry(int32_t unitCode) : MeasureEntry(unitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;

 private:
  double divisor() const;
};

// 65-66, base millimetres per hour: what the reader makes of a rate in kg m-2 s-1.
class PrecipitationRateMeasureEntry final : public MeasureEntry {
 public:
  explicit PrecipitationRateMeasureEntry(int32_t unitCode) : MeasureEntry(unitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;
};

// 67-69, base metres.
class DistanceMeasureEntry final : public MeasureEntry {
 public:
  explicit DistanceMeasureEntry(int32_t unitCode) : MeasureEntry(unitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;

 private:
  double divisor() const;
};

// 70-72; the base-unit code says whether base values are plain fractions,
// percent or per mille (any code but 71 and 72 counts as plain).
class FractionalMeasureEntry final : public MeasureEntry {
 public:
  FractionalMeasureEntry(int32_t unitCode, int32_t baseUnitCode) : MeasureEntry(unitCode), baseUnitCode_(baseUnitCode) {}
  double fromBase(const double& value) const override;
  double toBase(const double& value) const override;

 private:
  double factor() const;
  int32_t baseUnitCode_;
};

}  // namespace zarvo::render

#endif
