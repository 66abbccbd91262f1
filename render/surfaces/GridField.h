#ifndef ZARVO_RENDER_GRID_FIELD_H
#define ZARVO_RENDER_GRID_FIELD_H

#include <cstdint>
#include <memory>

#include "common/MissingValue.h"
#include "parse/message/GribGeometry.h"

namespace zarvo::render {

// A regular latitude/longitude grid as the GRIB reader delivers it: Ni x Nj
// values, rows north to south, placed by the reader's geometry of the field.
// For a vector field the second values hold the other component. The owner
// keeps the value arrays alive.
struct GridField {
  parse::GribGeometry geometry;
  const float* values = nullptr;
  const float* secondValues = nullptr;
  // How many floats each value array holds, as the source reports it.
  int64_t valueCount = 0;
  std::shared_ptr<const void> owner;
};

// A grid that can be drawn: at least 2 x 2 points, positive spacings, as many
// values as points, and a padded table whose size fits the address space.
bool IsDrawableGrid(const GridField& grid);

}  // namespace zarvo::render

#endif
