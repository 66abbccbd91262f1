#ifndef ZARVO_TILE_STORE_H
#define ZARVO_TILE_STORE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zarvo::render {

// The read-only chart store: per layer an index of signed 32-bit entries (one
// per tile of zooms 2 to 10, column-major within a level, after one leading
// byte) and a tiles file of records (16-bit length, then a 256 x 256 PNG
// without its first 24 bytes), plus three whole sample tiles. Every offset,
// length and size read from the files is checked against the files.
namespace tile_store {

constexpr int32_t kMinZoom = 2;
constexpr int32_t kMaxZoom = 10;
constexpr int32_t kTileSize = 256;
constexpr size_t kPngHeadSize = 24;
// Records and samples are held in a 65536-byte buffer.
constexpr size_t kMaxRecordSize = 65536;
constexpr uint32_t kMaxRecordBody = kMaxRecordSize - kPngHeadSize;
constexpr int32_t kLandSample = 1;
constexpr int32_t kSeaSample = 2;
constexpr int32_t kEmptySample = 3;

enum class Layer : int32_t { Map = 1, Objects = 2 };
enum class FileKind { Index, Tiles };

// The folder is a plain prefix (callers end it with a separator); an empty
// folder means the current one, "./".
std::string StorePath(const std::string& folder, Layer layer, FileKind kind);
std::string SamplePath(const std::string& folder, int32_t sample);

// Web Mercator in a world of 2^26 pixels (zoom 18 with 256-pixel tiles).
// Longitudes are brought into -180..180 and latitudes held within the square
// world (85.05 degrees north and south); a value that is not finite (for
// latitudes: not a number) gives the middle of the world.
int32_t WorldX(double longitude);
int32_t WorldY(double latitude);
// floor(log2(radius)) - 6; -6 for a radius of 1 or less.
int32_t ZoomOf(int32_t radius);
// The first entry of a zoom level: the sum of 4^k for k = 2 .. z - 1.
int64_t LevelStart(int32_t zoom);
// Byte offset of the entry of tile (x, y) at a zoom, or -1 outside the levels.
int64_t IndexEntryOffset(int32_t zoom, int32_t x, int32_t y);

// A file read with direct seeks; a memory view stands in for tests and fuzzing.
class StoreFile {
 public:
  virtual ~StoreFile() = default;
  virtual uint64_t Size() const = 0;
  // False unless all count bytes at offset were read.
  virtual bool ReadAt(uint64_t offset, void* out, size_t count) = 0;
};

// Opens a file for binary reading; null (with errno set) when it cannot.
std::unique_ptr<StoreFile> OpenStoreFile(const std::string& path);
std::unique_ptr<StoreFile> MemoryStoreFile(std::vector<uint8_t> bytes);

// The entry of tile (x, y) at a zoom; false when the entry lies outside the index.
bool ReadIndexEntry(StoreFile& index, int32_t zoom, int32_t x, int32_t y, int32_t& entry);
// The record at an offset of the tiles file with the PNG head restored;
// false when the offset is negative, the record is empty, runs past the end
// of the file or exceeds the record buffer.
bool ReadTileRecord(StoreFile& tiles, int64_t offset, std::vector<uint8_t>& record);
// A whole sample file with its first 24 bytes replaced by the PNG head;
// false when it is shorter than the head or longer than the record buffer.
bool PrepareSample(std::vector<uint8_t>& bytes);
// Reads a sample (1 land, 2 sea, 3 empty) from its file in the folder and
// prepares it; false, with no bytes, when the file is missing or of a size
// that does not fit the record buffer.
bool LoadSample(const std::string& folder, int32_t sample, std::vector<uint8_t>& bytes);

struct DecodedTile {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // rows top first
};
// Decodes a 256 x 256 PNG to RGBA; false on any error.
bool DecodeTilePng(const uint8_t* data, size_t size, DecodedTile& tile);

// Which tiles cover a view and where they land on the surface.
struct TileLayout {
  int32_t zoom = 0;
  int64_t tilesPerSide = 0;     // D
  int64_t worldPerPixel = 0;    // B
  int64_t worldPerTile = 0;     // g
  int64_t left = 0, right = 0, top = 0, bottom = 0;
  int64_t firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
  bool HasTiles() const { return zoom >= kMinZoom && zoom <= kMaxZoom; }
};
// No tiles (HasTiles false) for an empty view or a centre that is no view centre.
TileLayout LayoutOf(int32_t radius, double centerLatitude, double centerLongitude, int32_t width, int32_t height);

struct TilePlacement {
  int64_t xOffset = 0;  // surface pixels of the tile's top-left corner
  int64_t yOffset = 0;
  int32_t x = 0;        // the store's tile, after wrapping
  int32_t y = 0;
  bool exists = false;  // false west of one wrapped world and north of the world
};
TilePlacement PlaceTile(const TileLayout& layout, int64_t column, int64_t row);

}  // namespace tile_store
}  // namespace zarvo::render

#endif
