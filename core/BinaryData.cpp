/*
 * Maps grid nodes to tiles and tiles to byte ranges of the raster file. The constructor creates a
 * DataTile for each tile position without reading anything. Lookup rejects nodes outside the
 * raster, picks the tile, has it loaded with the ranges from RowsOf if its cells are not there
 * yet, and lets the tile decode the value.
 */
#include "core/BinaryData.h"

#include <algorithm>

namespace zarvo::core {

namespace {

// Rounds up so that a partly filled tile counts: 18000 columns need 71 tiles, the last holding 80.
// Negative counts give 0.
std::int32_t TilesFor(std::int32_t cells) {
  return (std::max(cells, 0) + DataTile::kCells - 1) / DataTile::kCells;
}

}  // namespace

BinaryData::BinaryData(std::string path, const RasterGeometry& geometry)
    : path_(std::move(path)),
      geometry_(geometry),
      tileColumns_(TilesFor(geometry.columns)),
      tileRows_(TilesFor(geometry.rows)) {
  tiles_.reserve(static_cast<std::size_t>(tileColumns_) * static_cast<std::size_t>(tileRows_));
  // Row by row from the north-west; the index computed in Lookup relies on this order.
  for (std::int32_t row = 0; row < tileRows_; ++row) {
    for (std::int32_t column = 0; column < tileColumns_; ++column) {
      tiles_.push_back(std::make_shared<DataTile>(
          geometry_.originLongitude + column * DataTile::kCells * geometry_.cellWidth,
          geometry_.originLatitude - row * DataTile::kCells * geometry_.cellHeight, geometry_.cellWidth,
          geometry_.cellHeight, geometry_.bitsPerCell));
    }
  }
}

std::int64_t BinaryData::FileSize() const {
  const std::int64_t bits = static_cast<std::int64_t>(geometry_.rows) * geometry_.columns * geometry_.bitsPerCell;
  return (bits + 7) / 8;
}

bool BinaryData::IsInside(std::int64_t latitude, std::int64_t longitude) const {
  // The last row lies (rows - 1) cells south of the origin.
  const std::int64_t southExtent = static_cast<std::int64_t>(geometry_.rows - 1) * geometry_.cellHeight;
  // Columns cover a half-open range: 18000 columns of 20 reach up to 359999, and 360000 is
  // outside.
  const std::int64_t eastExtent = static_cast<std::int64_t>(geometry_.columns) * geometry_.cellWidth;
  return latitude <= geometry_.originLatitude && geometry_.originLatitude - latitude <= southExtent &&
         longitude >= geometry_.originLongitude && longitude - geometry_.originLongitude < eastExtent;
}

TileRows BinaryData::RowsOf(std::int32_t tileRow, std::int32_t tileColumn) const {
  const std::int64_t firstRow = static_cast<std::int64_t>(tileRow) * DataTile::kCells;
  const std::int64_t firstColumn = static_cast<std::int64_t>(tileColumn) * DataTile::kCells;
  const std::int64_t bits = geometry_.bitsPerCell;
  // The last tile column reaches past the raster's east edge: only the
  // columns inside it are read, so the file's last row ends the last read.
  const std::int64_t columnsInside = std::min<std::int64_t>(DataTile::kCells, geometry_.columns - firstColumn);
  zarvo::core::TileRows rows;
  // Exact only if a file row and the tile's first column fall on whole bytes. At one bit, 18000
  // columns make a stride of 2250, and tile column 1 starts at byte 32.
  rows.firstOffset = (firstColumn + firstRow * geometry_.columns) * bits / 8;
  rows.stride = static_cast<std::int64_t>(geometry_.columns) * bits / 8;
  rows.count = static_cast<std::int32_t>(std::min<std::int64_t>(DataTile::kCells, geometry_.rows - firstRow));
  rows.bytesPerRow = static_cast<std::size_t>((columnsInside * bits + 7) / 8);
  return rows;
}

double BinaryData::Lookup(const RasterFile& file, std::int32_t latitude, std::int32_t longitude) {
  if (!IsInside(latitude, longitude)) {
    return 0.0;
  }
  // IsInside has made both differences non-negative and in range. From origin 75000, 0 with cells
  // of 20, node 74000, 6000 is cell row 50, column 300, so tile row 0, column 1.
  const std::int32_t tileRow = (geometry_.originLatitude - latitude) / geometry_.cellHeight / DataTile::kCells;
  const std::int32_t tileColumn =
      (longitude - geometry_.originLongitude) / geometry_.cellWidth / DataTile::kCells;
  DataTile& tile = *tiles_[static_cast<std::size_t>(tileRow * tileColumns_ + tileColumn)];
  const std::uint8_t* cells = tile.Cells();
  if (cells == nullptr) {
    // Spares a tile that has already failed the lock taken in Load.
    if (tile.Unreadable()) {
      return 0.0;
    }
    cells = tile.Load(file, RowsOf(tileRow, tileColumn));
    if (cells == nullptr) {
      return 0.0;
    }
  }
  return tile.ValueAt(cells, latitude, longitude);
}

}  // namespace zarvo::core
