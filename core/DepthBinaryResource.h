#ifndef ZARVO_CORE_DEPTH_BINARY_RESOURCE_H
#define ZARVO_CORE_DEPTH_BINARY_RESOURCE_H

#include <cstdint>
#include <string>

#include "core/BinaryData.h"
#include "core/IBinaryResource.h"
#include "core/RasterFile.h"

namespace zarvo::core {

// The global depth raster: 1 bit per cell (a set bit reads 10.0, water) or a
// 32-bit float per cell, read lazily in tiles of 256 x 256 cells. Positions
// are rounded to the nearest node; lookups in loaded tiles take no lock.
class DepthBinaryResource : public IBinaryResource {
 public:
  // Angles in thousandths of a degree. Does not touch the file.
  DepthBinaryResource(std::string path, std::int32_t originLatitude, std::int32_t originLongitude,
                      std::int32_t rows, std::int32_t columns, std::int32_t cellHeight, std::int32_t cellWidth,
                      std::int32_t bitsPerCell);

  // Opens the raster file and checks it; false (with a log line) when the
  // cell size is not 1 or 32 bits or the file is missing, unreadable or not
  // of the raster's size.
  bool Open();

  double GetValue(double latitude, double longitude) override;
  double GetFloodDirection(double latitude, double longitude) override;

 private:
  double NodeValue(std::int64_t latitude, std::int64_t longitude);
  std::int32_t LatitudeNode(std::int32_t latitude) const;

  BinaryData data_;
  RasterFile file_;
};

}  // namespace zarvo::core

#endif
