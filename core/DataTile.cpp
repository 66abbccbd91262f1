/*
 * Reads a tile's cells from the file and decodes single values from them. Load fills a private
 * buffer under the lock and publishes it through an atomic pointer; ValueAt then works on the
 * pointer its caller obtained from Cells or Load.
 */
#include "core/DataTile.h"

#include <cstring>

#include "common/LogDebugMessage.h"

namespace zarvo::core {

namespace {

constexpr double kWater = 10.0;

// The highest bit is the first cell: cell 10 is tested in byte 1 with mask 0x20.
double BitValue(const std::uint8_t* cells, std::int32_t cell) {
  return (cells[cell / 8] & (0x80 >> (cell % 8))) != 0 ? kWater : 0.0;
}

double FloatValue(const std::uint8_t* cells, std::int32_t cell) {
  const std::uint8_t* bytes = cells + static_cast<std::size_t>(cell) * 4;
  // Assembled low byte first, so the result does not depend on the host's byte order; memcpy then
  // reinterprets the bits without an aliasing violation.
  const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                             static_cast<std::uint32_t>(bytes[2]) << 16 |
                             static_cast<std::uint32_t>(bytes[3]) << 24;
  float value = 0.0F;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

DataTile::DataTile(std::int32_t longitude, std::int32_t latitude, std::int32_t cellWidth, std::int32_t cellHeight,
                   std::int32_t bitsPerCell)
    : longitude_(longitude),
      latitude_(latitude),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      bitsPerCell_(bitsPerCell) {}

std::size_t DataTile::RowBytes() const {
  return static_cast<std::size_t>(width_) * static_cast<std::size_t>(bitsPerCell_) / 8;
}

const std::uint8_t* DataTile::Load(const RasterFile& file, const TileRows& rows) {
  std::lock_guard<std::mutex> lock(loading_);
  // A thread that waited for the lock finds the cells loaded by the one before it.
  if (const std::uint8_t* cells = Cells()) {
    return cells;
  }
  if (unreadable_.load(std::memory_order_relaxed)) {
    return nullptr;
  }
  // Rows below the raster's last row stay zero.
  auto buffer = std::make_unique<std::uint8_t[]>(RowBytes() * static_cast<std::size_t>(height_));
  // Rows lie stride bytes apart in the file but RowBytes apart in the buffer, so each needs its
  // own read. At the east edge bytesPerRow is smaller and the remainder stays zero.
  for (std::int32_t row = 0; row < rows.count; ++row) {
    std::uint8_t* target = buffer.get() + RowBytes() * static_cast<std::size_t>(row);
    if (!file.ReadAt(rows.firstOffset + rows.stride * row, target, rows.bytesPerRow)) {
      LogDebugMessage("DataTile: the tile at latitude %d, longitude %d could not be read\n", latitude_,
                      longitude_);
      unreadable_.store(true, std::memory_order_release);
      return nullptr;
    }
  }
  storage_ = std::move(buffer);
  // Comes last, since lock-free readers may use the buffer from here on; it must not be changed or
  // replaced afterwards.
  cells_.store(storage_.get(), std::memory_order_release);
  return storage_.get();
}

double DataTile::ValueAt(const std::uint8_t* cells, std::int32_t latitude, std::int32_t longitude) const {
  // Counted from the tile's north-west corner: 40 south and 100 east with cells of 20 is 256 * 2 +
  // 5 = 517.
  const std::int32_t cell =
      width_ * ((latitude_ - latitude) / cellHeight_) + (longitude - longitude_) / cellWidth_;
  if (cell < 0 || cell >= width_ * height_) {
    return 0.0;
  }
  switch (bitsPerCell_) {
    case 1:
      return BitValue(cells, cell);
    case 32:
      return FloatValue(cells, cell);
    default:
      return 0.0;
  }
}

}  // namespace zarvo::core
