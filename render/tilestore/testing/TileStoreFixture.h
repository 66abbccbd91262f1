#ifndef ZARVO_TILE_STORE_TESTING_FIXTURE_H
#define ZARVO_TILE_STORE_TESTING_FIXTURE_H

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/TemporaryFolder.h"
#include "zarvoTileStore.h"

namespace zarvo::render::testing_support {

// A 256 x 256 PNG of one colour (RGBA, or RGB without alpha).
inline std::vector<uint8_t> SolidPng(uint8_t r, uint8_t g, uint8_t b, bool withAlpha = true) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 256;
  image.height = 256;
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const size_t channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> pixels(256 * 256 * channels);
  for (size_t i = 0; i < pixels.size(); i += channels) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    if (withAlpha) pixels[i + 3] = 255;
  }
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<uint8_t> png(size);
  png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr);
  png.resize(size);
  return png;
}

// The bytes of a tiles-file record for a PNG: 16-bit length, the PNG without its head.
inline std::vector<uint8_t> RecordOf(const std::vector<uint8_t>& png) {
  const size_t body = png.size() - tile_store::kPngHeadSize;
  std::vector<uint8_t> record = {static_cast<uint8_t>(body & 0xFF), static_cast<uint8_t>(body >> 8)};
  record.insert(record.end(), png.begin() + tile_store::kPngHeadSize, png.end());
  return record;
}

// A tile store in a fresh temporary folder: a complete index for levels 2-10
// (entries default to 0xFFFFFF00, a record that does not exist) and a tiles
// file built from the records added.
class TileStoreFixture {
 public:
  TileStoreFixture() {
    const int64_t entries = tile_store::LevelStart(11);
    index_.assign(static_cast<size_t>(1 + 4 * entries), 0);
    for (int64_t i = 0; i < entries; ++i) SetRaw(1 + 4 * i, static_cast<int32_t>(0xFFFFFF00u));
    // Offsets 1 to 3 read as sample codes, so records start after four filler bytes.
    tiles_.assign(4, 0xAB);
  }

  // Appends a record and points the tile's entry at it; returns its offset.
  int32_t AddRecord(int32_t zoom, int32_t x, int32_t y, const std::vector<uint8_t>& record) {
    const auto offset = static_cast<int32_t>(tiles_.size());
    tiles_.insert(tiles_.end(), record.begin(), record.end());
    SetEntry(zoom, x, y, offset);
    return offset;
  }
  void SetEntry(int32_t zoom, int32_t x, int32_t y, int32_t entry) {
    SetRaw(tile_store::IndexEntryOffset(zoom, x, y), entry);
  }
  void WriteSample(int32_t sample, const std::vector<uint8_t>& bytes) {
    Write(tile_store::SamplePath(prefix(), sample), bytes);
  }
  // Writes both layers' files (the objects layer gets the same content).
  void Save(size_t indexBytes = SIZE_MAX) {
    std::vector<uint8_t> index(index_.begin(), index_.begin() + static_cast<long>(std::min(indexBytes, index_.size())));
    for (const auto layer : {tile_store::Layer::Map, tile_store::Layer::Objects}) {
      Write(tile_store::StorePath(prefix(), layer, tile_store::FileKind::Index), index);
      Write(tile_store::StorePath(prefix(), layer, tile_store::FileKind::Tiles), tiles_);
    }
  }
  std::string prefix() const { return folder_.Path().string() + "/"; }
  std::vector<uint8_t>& tiles() { return tiles_; }

 private:
  void SetRaw(int64_t offset, int32_t entry) {
    const auto u = static_cast<uint32_t>(entry);
    for (int i = 0; i < 4; ++i) index_[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(u >> (8 * i));
  }
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  zarvo::test_support::TemporaryFolder folder_{"zarvo-tiles"};
  std::vector<uint8_t> index_;
  std::vector<uint8_t> tiles_;
};

}  // namespace zarvo::render::testing_support

#endif
