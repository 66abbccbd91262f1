// Feeds arbitrary bytes to the tile-store reader as an index file, a tiles
// file and a sample. Input: zoom, column, row (one byte each), the index
// length (two bytes, little-endian), the index bytes, then the tiles bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zarvoTileStore.h"

using namespace zarvo::render::tile_store;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int32_t zoom = data[0] % 12;
  const int32_t column = data[1];
  const int32_t row = data[2];
  size_t indexLength = static_cast<size_t>(data[3]) | static_cast<size_t>(data[4]) << 8;
  const uint8_t* rest = data + 5;
  const size_t restSize = size - 5;
  if (indexLength > restSize) indexLength = restSize;

  auto index = MemoryStoreFile(std::vector<uint8_t>(rest, rest + indexLength));
  auto tiles = MemoryStoreFile(std::vector<uint8_t>(rest + indexLength, rest + restSize));
  DecodedTile tile;
  int32_t entry = 0;
  // Entries point anywhere; a small index is read from its start instead.
  if (!ReadIndexEntry(*index, zoom, column, row, entry) && indexLength >= 5) {
    entry = static_cast<int32_t>(static_cast<uint32_t>(rest[1]) | static_cast<uint32_t>(rest[2]) << 8 |
                                 static_cast<uint32_t>(rest[3]) << 16 | static_cast<uint32_t>(rest[4]) << 24);
  }
  std::vector<uint8_t> record;
  if (ReadTileRecord(*tiles, entry, record)) DecodeTilePng(record.data(), record.size(), tile);

  std::vector<uint8_t> sample(rest, rest + restSize);
  if (PrepareSample(sample)) DecodeTilePng(sample.data(), sample.size(), tile);
  return 0;
}
