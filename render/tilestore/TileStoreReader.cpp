/*
 * Reads map tiles from a store of index, tiles and sample files, and works out which tiles cover a
 * view. LayoutOf turns radius, centre and size into a zoom and a range of columns and rows, and
 * PlaceTile gives each one its pixel offset and wrapped tile position. ReadIndexEntry finds the
 * tile's entry, ReadTileRecord fetches the PNG it points to and DecodeTilePng yields the pixels.
 * Positions are computed on a world of 2^26 units a side at every zoom.
 */
#include "zarvoTileStore.h"

#include "common/Longitude.h"
#include "common/PngMemoryDecoder.h"
#include "render/projection/Mercator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

namespace zarvo::render::tile_store {

namespace {

// Records in the tiles file leave these bytes out, so ReadTileRecord puts them in front;
// PrepareSample writes them over the start of a sample.
constexpr uint8_t kPngHead[kPngHeadSize] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                            0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
constexpr int64_t kHalfWorld = int64_t{1} << 25;

const char* FileName(Layer layer, FileKind kind) {
  if (layer == Layer::Map) return kind == FileKind::Index ? "Skelvane.map.index" : "Skelvane.map.tiles";
  return kind == FileKind::Index ? "Skelvane.objects.index" : "Skelvane.objects.tiles";
}

// The folder is a plain prefix with no separator added, so callers supply the trailing slash.
std::string Folder(const std::string& folder) { return folder.empty() ? std::string("./") : folder; }

class DiskFile final : public StoreFile {
 public:
  DiskFile(std::FILE* file, uint64_t size) : file_(file), size_(size) {}
  ~DiskFile() override { std::fclose(file_); }
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t count) override {
    // Compared by subtraction, because offset + count could wrap around and pass.
    if (offset > size_ || count > size_ - offset) return false;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, count, file_) == count;
  }

 private:
  std::FILE* file_;
  uint64_t size_;
};

class MemoryFile final : public StoreFile {
 public:
  explicit MemoryFile(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* out, size_t count) override {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    // An empty vector may hold a null pointer, which memcpy must not get even for zero bytes.
    if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Division in C++ rounds toward zero, but a view that starts left of the world needs rounding
// down: -5 / 4 is -1, while FloorDiv gives -2.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

std::string StorePath(const std::string& folder, Layer layer, FileKind kind) {
  return Folder(folder) + FileName(layer, kind);
}

std::string SamplePath(const std::string& folder, int32_t sample) {
  static const char* const kNames[] = {"Skelvane.land.png", "Skelvane.sea.png", "Skelvane.empty.png"};
  if (sample < kLandSample || sample > kEmptySample) return std::string();
  return Folder(folder) + kNames[sample - 1];
}

// Falls back to the middle of the world for NaN and infinity, since converting those to an integer
// is undefined.
int32_t WorldX(double longitude) {
  if (!std::isfinite(longitude)) return static_cast<int32_t>(kHalfWorld);
  const double x = NormalizeLongitude(longitude) / 180.0 + 1.0;
  return static_cast<int32_t>(std::floor(x * static_cast<double>(kHalfWorld) + 0.5));
}

// Grows southward from 0 at the top edge. Infinities are held by the clamp, but NaN would pass
// through it and is caught first.
int32_t WorldY(double latitude) {
  if (std::isnan(latitude)) return static_cast<int32_t>(kHalfWorld);
  const double inWorld = std::clamp(latitude, -mercator::kMaxTileLatitude, mercator::kMaxTileLatitude);
  const double y = 1.0 - mercator::OrdinateOf(inWorld) / mercator::kPi;
  return static_cast<int32_t>(std::floor(y * static_cast<double>(kHalfWorld) + 0.5));
}

// Counts halvings down to 1, so radii between powers of two use the lower level: 1000 takes 9
// halvings and gives zoom 3, as 512 does. Radii of 1 or less give -6.
int32_t ZoomOf(int32_t radius) {
  int32_t halvings = 0;
  while (radius > 1) {
    radius /= 2;
    ++halvings;
  }
  return halvings - 6;
}

// Counts the entries of the levels before this one, 4^k for level k from 2 up: zoom 4 starts at 16
// + 64 = 80.
int64_t LevelStart(int32_t zoom) {
  int64_t start = 0;
  for (int32_t k = 2; k < zoom; ++k) start += int64_t{1} << (2 * k);
  return start;
}

int64_t IndexEntryOffset(int32_t zoom, int32_t x, int32_t y) {
  if (zoom < kMinZoom || zoom > kMaxZoom) return -1;
  const int64_t side = int64_t{1} << zoom;
  if (x < 0 || y < 0 || x >= side || y >= side) return -1;
  // One byte precedes the entries, and a column's rows lie together, so x is multiplied by the
  // side.
  return 1 + 4 * (LevelStart(zoom) + side * x + y);
}

std::unique_ptr<StoreFile> OpenStoreFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  if (fseeko(file, 0, SEEK_END) != 0) {
    const int error = errno;
    std::fclose(file);
    errno = error;
    return nullptr;
  }
  const off_t size = ftello(file);
  if (size < 0) {
    const int error = errno;
    std::fclose(file);
    errno = error;
    return nullptr;
  }
  return std::make_unique<DiskFile>(file, static_cast<uint64_t>(size));
}

std::unique_ptr<StoreFile> MemoryStoreFile(std::vector<uint8_t> bytes) {
  return std::make_unique<MemoryFile>(std::move(bytes));
}

bool ReadIndexEntry(StoreFile& index, int32_t zoom, int32_t x, int32_t y, int32_t& entry) {
  const int64_t offset = IndexEntryOffset(zoom, x, y);
  uint8_t bytes[4];
  if (offset < 0 || !index.ReadAt(static_cast<uint64_t>(offset), bytes, sizeof bytes)) return false;
  entry = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  return true;
}

bool ReadTileRecord(StoreFile& tiles, int64_t offset, std::vector<uint8_t>& record) {
  uint8_t lengthBytes[2];
  if (offset < 0 || !tiles.ReadAt(static_cast<uint64_t>(offset), lengthBytes, sizeof lengthBytes)) return false;
  const uint32_t length = static_cast<uint32_t>(lengthBytes[0]) | static_cast<uint32_t>(lengthBytes[1]) << 8;
  // Checked before the resize, so a length from the file cannot ask for more than kMaxRecordBody.
  if (length == 0 || length > kMaxRecordBody) return false;
  record.resize(kPngHeadSize + length);
  std::memcpy(record.data(), kPngHead, kPngHeadSize);
  return tiles.ReadAt(static_cast<uint64_t>(offset) + 2, record.data() + kPngHeadSize, length);
}

bool PrepareSample(std::vector<uint8_t>& bytes) {
  if (bytes.size() < kPngHeadSize || bytes.size() > kMaxRecordSize) return false;
  std::memcpy(bytes.data(), kPngHead, kPngHeadSize);
  return true;
}

bool LoadSample(const std::string& folder, int32_t sample, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const std::string path = SamplePath(folder, sample);
  std::ifstream file(path, std::ios::binary);
  if (path.empty() || !file) return false;
  // One byte more than the buffer holds tells an oversized sample.
  bytes.resize(kMaxRecordSize + 1);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A short file sets the stream's fail bit, so the byte count and not the stream state tells what
  // was read.
  bytes.resize(static_cast<size_t>(file.gcount()));
  if (PrepareSample(bytes)) return true;
  bytes.clear();
  return false;
}

bool DecodeTilePng(const uint8_t* data, size_t size, DecodedTile& tile) {
  tile = DecodedTile();
  png::Image image;
  constexpr uint64_t kTilePixels = static_cast<uint64_t>(kTileSize) * kTileSize;
  // The dimensions are checked as well as the pixel limit, since a 128 x 512 image has as many
  // pixels as a 256 x 256 tile.
  if (png::Decode(data, size, png::PixelFormat::Rgba, kTilePixels, image) != png::DecodeStatus::Ok ||
      image.width != kTileSize || image.height != kTileSize) {
    return false;
  }
  tile.width = kTileSize;
  tile.height = kTileSize;
  tile.rgba = std::move(image.pixels);
  return true;
}

TileLayout LayoutOf(int32_t radius, double centerLatitude, double centerLongitude, int32_t width, int32_t height) {
  TileLayout layout;
  layout.zoom = ZoomOf(radius);
  // Nothing to cover, or no view: a centre at or beyond a pole or not a number.
  if (width <= 0 || height <= 0 || !mercator::IsViewCenter(centerLatitude, centerLongitude)) layout.zoom = -1;
  // Must come before the shifts below, which need a zoom within the store's levels.
  if (!layout.HasTiles()) return layout;
  layout.tilesPerSide = int64_t{1} << layout.zoom;
  layout.worldPerPixel = int64_t{1} << (18 - layout.zoom);
  layout.worldPerTile = kTileSize * layout.worldPerPixel;
  const int64_t x = WorldX(centerLongitude);
  const int64_t y = WorldY(centerLatitude);
  layout.left = x - layout.worldPerPixel * width / 2;
  layout.right = x + layout.worldPerPixel * width / 2;
  layout.top = y - layout.worldPerPixel * height / 2;
  layout.bottom = y + layout.worldPerPixel * height / 2;
  // The end is exclusive. A 100 pixel view centred on longitude 0 at zoom 3 spans 3.80 to 4.20
  // tiles, which gives first 3 and end 5.
  layout.firstColumn = FloorDiv(layout.left, layout.worldPerTile);
  layout.endColumn = CeilDiv(layout.right, layout.worldPerTile);
  layout.firstRow = FloorDiv(layout.top, layout.worldPerTile);
  layout.endRow = CeilDiv(layout.bottom, layout.worldPerTile);
  return layout;
}

TilePlacement PlaceTile(const TileLayout& layout, int64_t column, int64_t row) {
  TilePlacement placement;
  const int64_t g = layout.worldPerTile;
  const int64_t b = layout.worldPerPixel;
  const int64_t h = b / 2;
  // Adding half a pixel rounds to the nearest one; for columns left of the world the sum is done
  // on the positive distance and then negated, because division rounds toward zero.
  placement.xOffset = column >= 0 ? (column * g - layout.left + h) / b : -((layout.left - column * g + h) / b);
  placement.yOffset = (row * g - layout.top + h) / b;
  const int64_t side = layout.tilesPerSide;
  // Columns wrap once from the left and freely from the right: with 8 a side, -1 becomes 7 and 9
  // becomes 1, but -9 stays negative and does not exist. Rows above the world do not wrap.
  const int64_t x = (column < 0 ? column + side : column) % side;
  const int64_t y = row % side;
  placement.exists = layout.HasTiles() && x >= 0 && x < side && y >= 0 && y < side;
  placement.x = static_cast<int32_t>(x);
  placement.y = static_cast<int32_t>(y);
  return placement;
}

}  // namespace zarvo::render::tile_store
