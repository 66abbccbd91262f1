#ifndef ZARVO_CORE_BINARY_DATA_H
#define ZARVO_CORE_BINARY_DATA_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DataTile.h"
#include "core/RasterFile.h"

namespace zarvo::core {

// Geometry of a tiled raster: a regular grid of nodes from its north-west
// origin, in thousandths of a degree, stored row by row from north to south.
struct RasterGeometry {
  std::int32_t originLatitude = 0;
  std::int32_t originLongitude = 0;
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::int32_t cellHeight = 1;
  std::int32_t cellWidth = 1;
  std::int32_t bitsPerCell = 0;
};

// The tiles of a raster file, loaded on first use and kept.
class BinaryData {
 public:
  BinaryData(std::string path, const RasterGeometry& geometry);
  virtual ~BinaryData() = default;

  const std::string& Path() const { return path_; }
  const RasterGeometry& Geometry() const { return geometry_; }
  std::int32_t TileColumns() const { return tileColumns_; }
  std::int32_t TileRows() const { return tileRows_; }
  std::int64_t FileSize() const;

  // The value at a grid node (thousandths of a degree); 0 outside the
  // raster or in a tile that cannot be read.
  double Lookup(const RasterFile& file, std::int32_t latitude, std::int32_t longitude);

 private:
  bool IsInside(std::int64_t latitude, std::int64_t longitude) const;
  zarvo::core::TileRows RowsOf(std::int32_t tileRow, std::int32_t tileColumn) const;

  std::string path_;
  std::vector<std::shared_ptr<DataTile>> tiles_;
  RasterGeometry geometry_;
  std::int32_t tileColumns_;
  std::int32_t tileRows_;
};

}  // namespace zarvo::core

#endif
