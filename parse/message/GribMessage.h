#ifndef ZARVO_PARSE_MESSAGE_GRIB_MESSAGE_H
#define ZARVO_PARSE_MESSAGE_GRIB_MESSAGE_H

#include "parse/message/IGribMessage.h"
#include "parse/registry/IFactories.h"

namespace zarvo::parse {

// A decoded grid. Rows run north to south from region.north, columns east from
// region.west; the grid may wrap across the 180th meridian (west >= east).
class GribMessage : public IGribMessage {
 public:
  GribMessage(uint64_t meteoId, const GribRegion& region, const CompoundTime& time, float* values, int32_t rows,
              int32_t columns, int32_t lonStep, int32_t latStep);
  ~GribMessage() override;
  GribMessage(const GribMessage&) = delete;
  GribMessage& operator=(const GribMessage&) = delete;

  uint64_t MeteoId() const override { return meteoId_; }
  GribRegion Region() const override { return region_; }
  int32_t Ni() const override { return columns_; }
  int32_t Nj() const override { return rows_; }
  int32_t LonStep() const override { return lonStep_; }
  int32_t LatStep() const override { return latStep_; }
  CompoundTime Time() const override { return time_; }
  const float* Values() const override { return values_; }
  int32_t NorthBelowSouth() const override { return region_.north < region_.south ? 1 : 0; }
  int32_t WestBelowEast() const override { return region_.west < region_.east ? 1 : 0; }
  int32_t CellValue(int32_t latitude, int32_t longitude, float* out) const override;
  int32_t InterpolatedValue(int32_t latitude, int32_t longitude, float* out) const override;
  float Value(int32_t row, int32_t column) const override { return values_[column + row * columns_]; }
  void SetValues(float* values) override { values_ = values; }
  const GribGeometry& Geometry() const override { return geometry_; }

 private:
  // Fractional row and column of a position; false outside the grid or
  // without values.
  bool GridPosition(int32_t latitude, int32_t longitude, double& row, double& column) const;
  // Writes to `out` what `read` gives at the grid position of a place: 1, or
  // 0 (and 0) outside the grid.
  int32_t ReadAtPlace(int32_t latitude, int32_t longitude, float* out,
                      float (GribMessage::*read)(double row, double column) const) const;
  float At(int64_t row, int64_t column) const;
  float Nearest(double row, double column) const { return At(static_cast<int64_t>(row), static_cast<int64_t>(column)); }
  float Interpolate(double row, double column) const;
  float InterpolateValidOnly(double row, double column) const;

  uint64_t meteoId_;
  GribRegion region_;
  CompoundTime time_;
  int32_t rows_;
  int32_t columns_;
  int32_t lonStep_;
  int32_t latStep_;
  float* values_;
  float* ownedValues_;
  GribGeometry geometry_;
};

class IGribMessageFactoryImpl : public IGribMessageFactory {
 public:
  std::shared_ptr<IGribMessage> Create(uint64_t meteoId, const GribRegion& region, const CompoundTime& time,
                                       float* values, int32_t rows, int32_t columns, int32_t lonStep,
                                       int32_t latStep) override;
};

}  // namespace zarvo::parse

#endif
