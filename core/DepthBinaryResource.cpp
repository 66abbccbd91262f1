#include "core/DepthBinaryResource.h"

#include <cmath>
#include <limits>

#include "common/LogDebugMessage.h"
#include "common/Longitude.h"
#include "core/FloodDirection.h"

namespace zarvo::core {

namespace {

// Positions further out than this lie far off any raster and would not fit
// the integer arithmetic.
constexpr double kLargestAngle = 1.0e9;

bool ToThousandths(double degrees, std::int32_t& thousandths) {
  const double scaled = degrees * 1000.0;
  if (!std::isfinite(scaled) || std::fabs(scaled) > kLargestAngle) {
    return false;
  }
  thousandths = static_cast<std::int32_t>(scaled);
  return true;
}

}  // namespace

DepthBinaryResource::DepthBinaryResource(std::string path, std::int32_t originLatitude, std::int32_t originLongitude,
                                         std::int32_t rows, std::int32_t columns, std::int32_t cellHeight,
                                         std::int32_t cellWidth, std::int32_t bitsPerCell)
    : data_(std::move(path),
            RasterGeometry{originLatitude, originLongitude, rows, columns, cellHeight, cellWidth, bitsPerCell}) {}

bool DepthBinaryResource::Open() {
  const RasterGeometry& geometry = data_.Geometry();
  if (geometry.bitsPerCell != 1 && geometry.bitsPerCell != 32) {
    LogDebugMessage("DepthBinaryResource: %d bits per cell are not supported\n", geometry.bitsPerCell);
    return false;
  }
  if (!file_.Open(data_.Path())) {
    LogDebugMessage("DepthBinaryResource: cannot open %s\n", data_.Path().c_str());
    return false;
  }
  if (file_.Size() != data_.FileSize()) {
    LogDebugMessage("DepthBinaryResource: %s holds %lld bytes instead of %lld\n", data_.Path().c_str(),
                    static_cast<long long>(file_.Size()), static_cast<long long>(data_.FileSize()));
    return false;
  }
  return true;
}

std::int32_t DepthBinaryResource::LatitudeNode(std::int32_t latitude) const {
  const std::int32_t cell = data_.Geometry().cellHeight;
  const std::int32_t half = cell / 2;
  // The nearest node, halves away from the equator.
  return latitude >= 0 ? (latitude + half) / cell * cell : (latitude - half) / cell * cell;
}

double DepthBinaryResource::NodeValue(std::int64_t latitude, std::int64_t longitude) {
  if (latitude < std::numeric_limits<std::int32_t>::min() || latitude > std::numeric_limits<std::int32_t>::max()) {
    return 0.0;
  }
  return data_.Lookup(file_, static_cast<std::int32_t>(latitude), static_cast<std::int32_t>(longitude));
}

double DepthBinaryResource::GetValue(double latitude, double longitude) {
  std::int32_t a = 0;
  std::int32_t o = 0;
  if (!ToThousandths(latitude, a) || !ToThousandths(longitude, o)) {
    return 0.0;
  }
  const std::int64_t cell = data_.Geometry().cellWidth;
  // The nearest node, halves eastward; the grid wraps at 360 degrees, and a
  // longitude written any number of turns out (a grid's 340 to 380, or -355)
  // is the same place.
  const std::int64_t column = WrapThousandths((WrapThousandths(o) + cell / 2) / cell * cell);
  return NodeValue(LatitudeNode(a), column);
}

double DepthBinaryResource::GetFloodDirection(double latitude, double longitude) {
  std::int32_t a = 0;
  std::int32_t o = 0;
  if (!ToThousandths(latitude, a) || !ToThousandths(longitude, o)) {
    return 0.0;
  }
  const std::int64_t row = LatitudeNode(a);
  // Not rounded: the node at or west of the position.
  const std::int32_t e = static_cast<std::int32_t>(WrapThousandths(o));
  const std::int32_t cellWidth = data_.Geometry().cellWidth;
  // Toward the nearer pole, so the southern hemisphere's slope is reversed.
  const std::int64_t poleward = a >= 0 ? data_.Geometry().cellHeight : -data_.Geometry().cellHeight;

  const double centre = NodeValue(row, e);
  const double east = NodeValue(row, static_cast<std::int32_t>(WrapThousandths(e + cellWidth)));
  const double west = NodeValue(row, static_cast<std::int32_t>(WrapThousandths(e - cellWidth)));
  const double ahead = NodeValue(row + poleward, e);
  const double behind = NodeValue(row - poleward, e);

  const double dy = CombineSlopes(ahead - centre, centre - behind);
  const double dx = CombineSlopes(east - centre, centre - west);
  return FloodBearing(dx, dy);
}

}  // namespace zarvo::core
