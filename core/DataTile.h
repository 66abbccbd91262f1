#ifndef ZARVO_CORE_DATA_TILE_H
#define ZARVO_CORE_DATA_TILE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/RasterFile.h"

namespace zarvo::core {

// Where a tile's rows lie in the raster file.
struct TileRows {
  std::int64_t firstOffset = 0;  // byte offset of the tile's first cell
  std::int64_t stride = 0;       // bytes of one file row
  std::int32_t count = 0;        // rows of the tile inside the raster
  std::size_t bytesPerRow = 0;   // bytes of the tile's columns inside the raster
};

// 256 x 256 cells of a raster, loaded once from the file and kept. Readers
// take the cells without a lock: they are published only when complete.
class DataTile {
 public:
  static constexpr std::int32_t kCells = 256;

  DataTile(std::int32_t longitude, std::int32_t latitude, std::int32_t cellWidth, std::int32_t cellHeight,
           std::int32_t bitsPerCell);

  std::int32_t Longitude() const { return longitude_; }
  std::int32_t Latitude() const { return latitude_; }

  // The loaded cells, or null while the tile is not loaded.
  const std::uint8_t* Cells() const { return cells_.load(std::memory_order_acquire); }
  bool Unreadable() const { return unreadable_.load(std::memory_order_acquire); }

  // Loads the cells unless another thread already did; a tile that could
  // not be read stays empty (every value 0) and is not read again.
  const std::uint8_t* Load(const RasterFile& file, const TileRows& rows);

  // The value of the cell at a node inside the tile (thousandths of a degree).
  double ValueAt(const std::uint8_t* cells, std::int32_t latitude, std::int32_t longitude) const;

 private:
  std::size_t RowBytes() const;

  std::int32_t longitude_;
  std::int32_t latitude_;
  std::int32_t width_ = kCells;
  std::int32_t height_ = kCells;
  std::int32_t cellWidth_;
  std::int32_t cellHeight_;
  std::int32_t bitsPerCell_;
  std::unique_ptr<std::uint8_t[]> storage_;
  std::atomic<const std::uint8_t*> cells_{nullptr};
  std::atomic<bool> unreadable_{false};
  std::mutex loading_;
};

}  // namespace zarvo::core

#endif
