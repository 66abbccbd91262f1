#include "sailrouting/WaterTest.h"

#include <cmath>

namespace zarvo::sail_routing {

bool WaterTest::IsWater(double latitude, double longitude) const {
  if (!Ready()) {
    return false;
  }
  return operator_->Value(depth_->DataAt(latitude, longitude, 0)) >= 5.0;
}

// Walks the cells of the mask's nodes (centred on multiples of the
// resolution) that the line crosses, in order, and tests the node of each.
// Where the line passes exactly through a cell corner both cells beside it
// are tested.
bool WaterTest::IsWaterSegment(double latitude1, double longitude1, double latitude2, double longitude2) const {
  const double dLongitude = std::remainder(longitude2 - longitude1, 360.0);
  const double r0 = latitude1 / kMaskResolution;
  const double c0 = longitude1 / kMaskResolution;
  const double dr = (latitude2 - latitude1) / kMaskResolution;
  const double dc = dLongitude / kMaskResolution;
  if (!std::isfinite(r0) || !std::isfinite(c0) || !std::isfinite(dr) || !std::isfinite(dc)) {
    return false;
  }
  auto node = [](double coordinate) { return std::floor(coordinate + 0.5); };
  double row = node(r0);
  double column = node(c0);
  const double lastRow = node(r0 + dr);
  const double lastColumn = node(c0 + dc);
  const double stepRow = dr > 0 ? 1.0 : -1.0;
  const double stepColumn = dc > 0 ? 1.0 : -1.0;
  // Line parameter at which the next cell boundary is met along each axis.
  const double inf = HUGE_VAL;
  double nextRow = dr != 0 ? ((row + 0.5 * stepRow) - r0) / dr : inf;
  double nextColumn = dc != 0 ? ((column + 0.5 * stepColumn) - c0) / dc : inf;
  const double deltaRow = dr != 0 ? std::fabs(1.0 / dr) : inf;
  const double deltaColumn = dc != 0 ? std::fabs(1.0 / dc) : inf;
  auto water = [&](double r, double c) { return IsWater(r * kMaskResolution, c * kMaskResolution); };
  if (!water(row, column)) {
    return false;
  }
  const double cells = std::fabs(lastRow - node(r0)) + std::fabs(lastColumn - node(c0));
  for (double walked = 0; walked < cells && (row != lastRow || column != lastColumn); walked += 1.0) {
    if (nextRow < nextColumn) {
      row += stepRow;
      nextRow += deltaRow;
    } else if (nextColumn < nextRow) {
      column += stepColumn;
      nextColumn += deltaColumn;
    } else {
      // Through a corner: both side cells, then the diagonal one.
      if (!water(row + stepRow, column) || !water(row, column + stepColumn)) {
        return false;
      }
      row += stepRow;
      column += stepColumn;
      nextRow += deltaRow;
      nextColumn += deltaColumn;
      walked += 1.0;
    }
    if (!water(row, column)) {
      return false;
    }
  }
  return water(lastRow, lastColumn);
}

}  // namespace zarvo::sail_routing
