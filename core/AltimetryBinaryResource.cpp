/*
 * Finds altimetry values and flood directions by position. NodeIndex turns a position into the
 * number of its nearest node, and ValueAt reads and decodes the two bytes stored for that number.
 * GetFloodDirection reads the four neighbours the same way and passes the differences through
 * CombineSlopes to FloodBearing. Open has to succeed before the lookups can read anything.
 */
#include "core/AltimetryBinaryResource.h"

#include <cfloat>
#include <cmath>

#include "common/LogDebugMessage.h"
#include "core/FloodDirection.h"
#include "core/HalfFloat.h"

namespace zarvo::core {

namespace {

constexpr std::int64_t kValueBytes = 2;
// Far beyond any node; keeps the index arithmetic inside 64 bits.
constexpr double kLargestNodeCount = 1.0e12;

}  // namespace

AltimetryBinaryResource::AltimetryBinaryResource(std::string path) : path_(std::move(path)) {}

bool AltimetryBinaryResource::Open() {
  if (!file_.Open(path_)) {
    LogDebugMessage("AltimetryBinaryResource: cannot open %s\n", path_.c_str());
    return false;
  }
  const std::int64_t rowBytes = kNodesPerRow * kValueBytes;
  // Zero needs its own test because an empty file passes the remainder test; a row takes 86400 * 2
  // = 172800 bytes.
  if (file_.Size() == 0 || file_.Size() % rowBytes != 0) {
    LogDebugMessage("AltimetryBinaryResource: %s holds %lld bytes, not whole rows of %lld bytes\n",
                    path_.c_str(), static_cast<long long>(file_.Size()), static_cast<long long>(rowBytes));
    return false;
  }
  return true;
}

double AltimetryBinaryResource::NodeDistance(std::int64_t node, double latitude, double longitude) const {
  const double perDegree = static_cast<double>(nodesPerDegree_);
  const double nodeLatitude = static_cast<double>(node / kNodesPerRow) / perDegree + originLatitude_;
  const double nodeLongitude = static_cast<double>(node % kNodesPerRow) / perDegree + originLongitude_;
  return std::hypot(nodeLatitude - latitude, nodeLongitude - longitude);
}

std::int64_t AltimetryBinaryResource::NodeIndex(double latitude, double longitude) const {
  if (longitude >= 180.0) {
    longitude -= 360.0;
  }
  const double perDegree = static_cast<double>(nodesPerDegree_);
  const double row = (latitude - originLatitude_) * perDegree;
  const double column = (longitude - originLongitude_) * perDegree;
  // Must come before the casts below: converting NaN or an out-of-range double to an integer is
  // undefined.
  if (!std::isfinite(row) || !std::isfinite(column) || std::fabs(row) > kLargestNodeCount ||
      std::fabs(column) > kLargestNodeCount) {
    return -1;
  }
  // Inside the grid, truncation gives the cell's south-west corner, leaving the nodes to the east,
  // north and north-east as rivals. Longitude 0.003 gives column 43200.72, cut to 43200; the next
  // node, at about 0.00417, is closer and wins.
  const std::int64_t first = static_cast<std::int64_t>(row) * kNodesPerRow + static_cast<std::int64_t>(column);
  double nearest = NodeDistance(first, latitude, longitude);
  if (nearest < DBL_EPSILON) {
    return first;
  }
  std::int64_t index = first;
  for (const std::int64_t candidate : {first + 1, first + kNodesPerRow, first + kNodesPerRow + 1}) {
    const double distance = NodeDistance(candidate, latitude, longitude);
    if (distance < nearest) {
      nearest = distance;
      index = candidate;
    }
  }
  return index;
}

double AltimetryBinaryResource::ValueAt(std::int64_t node) const {
  if (node < 0 || node > file_.Size() / kValueBytes) {
    return 0.0;
  }
  std::uint8_t bytes[kValueBytes] = {};
  if (!file_.ReadAt(node * kValueBytes, bytes, sizeof bytes)) {
    return 0.0;
  }
  // The low byte comes first: bytes 00 3C make 0x3C00, which is 1.0.
  return HalfToFloat(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

double AltimetryBinaryResource::GetValue(double latitude, double longitude) {
  return ValueAt(NodeIndex(latitude, longitude));
}

double AltimetryBinaryResource::GetFloodDirection(double latitude, double longitude) {
  const std::int64_t node = NodeIndex(latitude, longitude);
  // Without this exit -1 would still yield readable neighbours, as node + 1 is the raster's first
  // value.
  if (node < 0) {
    return 0.0;
  }
  const double centre = ValueAt(node);
  // Rows run northward, so both differences are taken from south to north and their signs agree.
  const double dy = CombineSlopes(ValueAt(node + kNodesPerRow) - centre, centre - ValueAt(node - kNodesPerRow));
  const double dx = CombineSlopes(ValueAt(node + 1) - centre, centre - ValueAt(node - 1));
  return FloodBearing(dx, dy);
}

}  // namespace zarvo::core
