#ifndef ZARVO_PARSE_MESSAGE_IGRIB_MESSAGE_H
#define ZARVO_PARSE_MESSAGE_IGRIB_MESSAGE_H

#include <cstdint>

#include "common/MissingValue.h"
#include "parse/message/GribGeometry.h"
#include "parse/zarvoParse.h"

namespace zarvo::parse {

// One decoded field on a regular latitude/longitude grid, rows north to south.
// The slot order is shared with the rendering engine: append, never reorder.
class IGribMessage {
 public:
  virtual ~IGribMessage() = default;
  virtual uint64_t MeteoId() const = 0;
  virtual GribRegion Region() const = 0;
  virtual int32_t Ni() const = 0;
  virtual int32_t Nj() const = 0;
  virtual int32_t LonStep() const = 0;
  virtual int32_t LatStep() const = 0;
  virtual CompoundTime Time() const = 0;
  virtual const float* Values() const = 0;
  virtual int32_t NorthBelowSouth() const = 0;
  virtual int32_t WestBelowEast() const = 0;
  // Positions in thousandths of a degree. 1 and the value, or 0 (and *out = 0)
  // outside the grid.
  virtual int32_t CellValue(int32_t latitude, int32_t longitude, float* out) const = 0;
  virtual int32_t InterpolatedValue(int32_t latitude, int32_t longitude, float* out) const = 0;
  virtual float Value(int32_t row, int32_t column) const = 0;
  virtual void SetValues(float* values) = 0;
  // Where the points lie; every reader of the grid places them by it.
  virtual const GribGeometry& Geometry() const = 0;

  // The name the sail-routing engine uses for CellValue.
  int32_t NearestValue(int32_t latitude, int32_t longitude, float* out) const {
    return CellValue(latitude, longitude, out);
  }
};

}  // namespace zarvo::parse

#endif
