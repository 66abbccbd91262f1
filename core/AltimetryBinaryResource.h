#ifndef ZARVO_CORE_ALTIMETRY_BINARY_RESOURCE_H
#define ZARVO_CORE_ALTIMETRY_BINARY_RESOURCE_H

#include <cstdint>
#include <string>

#include "core/IBinaryResource.h"
#include "core/RasterFile.h"

namespace zarvo::core {

// The altimetry raster: half-precision values at 240 nodes per degree, rows
// from 90 S northward, each from 180 W eastward. Values are read straight
// from the file, never cached; reads are positioned, so threads need no lock.
class AltimetryBinaryResource : public IBinaryResource {
 public:
  static constexpr std::int64_t kNodesPerRow = 86400;

  explicit AltimetryBinaryResource(std::string path);

  // Opens the file; false (with a log line) when it is missing, unreadable
  // or does not hold whole rows of values.
  bool Open();

  double GetValue(double latitude, double longitude) override;
  double GetFloodDirection(double latitude, double longitude) override;

  // The index of the node nearest to a position (-1 for positions that are
  // not numbers).
  std::int64_t NodeIndex(double latitude, double longitude) const;

 private:
  double NodeDistance(std::int64_t node, double latitude, double longitude) const;
  double ValueAt(std::int64_t node) const;

  std::string path_;
  RasterFile file_;
  double originLatitude_ = -90.0;
  double originLongitude_ = -180.0;
  std::uint64_t nodesPerDegree_ = 240;
};

}  // namespace zarvo::core

#endif
