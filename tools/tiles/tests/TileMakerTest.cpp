// The tile-store maker: on small shorelines of its own (an island with a
// lake, an island across the 180th meridian) and on the store the build made
// from the GSHHG shorelines, read back through the engine's tile-store reader
// and checked against the depth mask made from the same shorelines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zarvoCore.h>

#include "zarvoTileStore.h"

namespace {

namespace store = zarvo::render::tile_store;
namespace fs = std::filesystem;

constexpr int kLandSample = store::kLandSample;
constexpr int kSeaSample = store::kSeaSample;
constexpr int kEmptySample = store::kEmptySample;

// The tile of a position at a zoom (web Mercator, rows from the north).
void TileAt(double latitude, double longitude, int zoom, int& x, int& y) {
  const double n = std::pow(2.0, zoom);
  x = static_cast<int>(std::floor((longitude + 180.0) / 360.0 * n));
  const double radians = latitude * M_PI / 180.0;
  y = static_cast<int>(std::floor((1.0 - std::asinh(std::tan(radians)) / M_PI) / 2.0 * n));
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Store {
 public:
  explicit Store(std::string folder) : folder_(std::move(folder)) {
    for (const auto layer : {store::Layer::Map, store::Layer::Objects}) {
      index_.push_back(store::OpenStoreFile(store::StorePath(folder_, layer, store::FileKind::Index)));
      tiles_.push_back(store::OpenStoreFile(store::StorePath(folder_, layer, store::FileKind::Tiles)));
    }
  }
  bool Complete() const { return index_[0] && index_[1] && tiles_[0] && tiles_[1]; }
  int32_t Entry(store::Layer layer, int zoom, int x, int y) const {
    int32_t entry = 0;
    EXPECT_TRUE(store::ReadIndexEntry(*index_[Slot(layer)], zoom, x, y, entry));
    return entry;
  }
  int32_t EntryAt(store::Layer layer, int zoom, double latitude, double longitude) const {
    int x = 0, y = 0;
    TileAt(latitude, longitude, zoom, x, y);
    return Entry(layer, zoom, x, y);
  }
  // The decoded tile (a record or a sample).
  store::DecodedTile Tile(store::Layer layer, int zoom, int x, int y) const {
    const int32_t entry = Entry(layer, zoom, x, y);
    std::vector<uint8_t> bytes;
    const bool read = entry >= kLandSample && entry <= kEmptySample
                          ? store::LoadSample(folder_, entry, bytes)
                          : store::ReadTileRecord(*tiles_[Slot(layer)], entry, bytes);
    store::DecodedTile tile;
    EXPECT_TRUE(read && store::DecodeTilePng(bytes.data(), bytes.size(), tile)) << zoom << " " << x << " " << y;
    return tile;
  }
  // Every record of a layer fits the reader's buffer and decodes.
  void ExpectRecordsReadable(store::Layer layer, int maxZoom) const {
    for (int zoom = store::kMinZoom; zoom <= maxZoom; ++zoom) {
      for (int x = 0; x < (1 << zoom); ++x) {
        for (int y = 0; y < (1 << zoom); ++y) {
          const int32_t entry = Entry(layer, zoom, x, y);
          if (entry >= kLandSample && entry <= kEmptySample) continue;
          std::vector<uint8_t> record;
          store::DecodedTile tile;
          ASSERT_TRUE(store::ReadTileRecord(*tiles_[Slot(layer)], entry, record)) << zoom << " " << x << " " << y;
          ASSERT_TRUE(store::DecodeTilePng(record.data(), record.size(), tile));
        }
      }
    }
  }

 private:
  static size_t Slot(store::Layer layer) { return layer == store::Layer::Map ? 0 : 1; }
  std::string folder_;
  std::vector<std::unique_ptr<store::StoreFile>> index_, tiles_;
};

const char* const kStoreFiles[] = {"Skelvane.map.index",    "Skelvane.map.tiles", "Skelvane.objects.index",
                                   "Skelvane.objects.tiles", "Skelvane.land.png",  "Skelvane.sea.png",
                                   "Skelvane.empty.png"};

class SmallShorelines : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("zarvo-tile-maker-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // An island from 10 to 30 E, 0 to 20 N, with a lake from 15 to 25 E,
    // 5 to 15 N; an island from 170 E to 170 W, 40 to 50 S, written as the
    // two pieces that meet at the 180th meridian. Open lines, as GMT gives.
    std::ofstream shorelines(folder_ / "shorelines.txt");
    shorelines << "> island\n10 0\n30 0\n30 20\n10 20\n10 0\n"
               << "> lake\n15 5\n15 15\n25 15\n25 5\n15 5\n"
               << "> west piece\n180 -40\n170 -40\n170 -50\n180 -50\n"
               << "> east piece\n-180 -50\n-170 -50\n-170 -40\n-180 -40\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the maker into a sub-folder with a number of threads; its exit status.
  int Make(const std::string& name, int threads, int maxZoom = 5) {
    fs::create_directories(folder_ / name);
    const std::string command = "ZARVO_TILE_THREADS=" + std::to_string(threads) + " '" ZARVO_TILE_MAKER "' '" +
                                (folder_ / "shorelines.txt").string() + "' '" + (folder_ / name).string() + "/' " +
                                std::to_string(maxZoom);
    return WEXITSTATUS(std::system(command.c_str()));
  }
  std::string Folder(const std::string& name) const { return (folder_ / name).string() + "/"; }

  fs::path folder_;
};

TEST_F(SmallShorelines, SameBytesWhateverTheThreads) {
  ASSERT_EQ(Make("one", 1), 0);
  ASSERT_EQ(Make("three", 3), 0);
  for (const char* file : kStoreFiles) {
    const auto one = ReadAll(folder_ / "one" / file);
    EXPECT_FALSE(one.empty()) << file;
    EXPECT_TRUE(one == ReadAll(folder_ / "three" / file)) << file;
  }
}

TEST_F(SmallShorelines, UniformTilesNameSamplesAndCoastalTilesTakeRecords) {
  ASSERT_EQ(Make("store", 2), 0);
  const Store tiles(Folder("store"));
  ASSERT_TRUE(tiles.Complete());
  // Zoom 5 tiles are 11.25 degrees wide: 11.25-22.5 E by about 0-11 N holds
  // the island's and the lake's shores, 90 W is open sea, and no tile lies
  // wholly on the island or its lake at this zoom.
  EXPECT_EQ(tiles.EntryAt(store::Layer::Map, 5, 5.0, -90.0), kSeaSample);
  EXPECT_EQ(tiles.EntryAt(store::Layer::Objects, 5, 5.0, -90.0), kEmptySample);
  EXPECT_GT(tiles.EntryAt(store::Layer::Map, 5, 5.0, 20.0), kEmptySample);
  EXPECT_GT(tiles.EntryAt(store::Layer::Objects, 5, 5.0, 20.0), kEmptySample);
  // Zoom 5 tile x 17 spans 11.25-22.5 E; its pixel at 12 E, 2 N is land,
  // at 20 E, 10 N lake, at 20 E, -5 N sea.
  int x = 0, y = 0;
  TileAt(2.0, 12.0, 5, x, y);
  const store::DecodedTile tile = tiles.Tile(store::Layer::Map, 5, x, y);
  auto pixel = [&](double latitude, double longitude) {
    const double n = 32 * 256;
    const double px = (longitude + 180.0) / 360.0 * n - x * 256;
    const double py = (1.0 - std::asinh(std::tan(latitude * M_PI / 180.0)) / M_PI) / 2.0 * n - y * 256;
    return tile.rgba[(static_cast<size_t>(py) * 256 + static_cast<size_t>(px)) * 4];
  };
  const uint8_t land = pixel(2.0, 12.0);
  const uint8_t lake = pixel(10.0, 20.0);
  EXPECT_GT(land, lake);  // land is the warmer, redder colour
  EXPECT_EQ(lake, tiles.Tile(store::Layer::Map, 5, 0, 15).rgba[0]);  // open sea
  // Deep inside the island at zoom 7 (2.8 degrees): a land sample; inside the lake: sea.
  EXPECT_EQ(Make("deep", 2, 7), 0);
  const Store deep(Folder("deep"));
  EXPECT_EQ(deep.EntryAt(store::Layer::Map, 7, 3.5, 12.0), kLandSample);
  EXPECT_EQ(deep.EntryAt(store::Layer::Map, 7, 10.0, 20.0), kSeaSample);
  EXPECT_EQ(deep.EntryAt(store::Layer::Objects, 7, 3.5, 12.0), kEmptySample);
  // Both halves of the island across the meridian are land.
  EXPECT_EQ(deep.EntryAt(store::Layer::Map, 7, -45.0, 175.0), kLandSample);
  EXPECT_EQ(deep.EntryAt(store::Layer::Map, 7, -45.0, -175.0), kLandSample);
  EXPECT_EQ(deep.EntryAt(store::Layer::Map, 7, -45.0, 160.0), kSeaSample);
  deep.ExpectRecordsReadable(store::Layer::Map, 7);
  deep.ExpectRecordsReadable(store::Layer::Objects, 7);
  // Levels beyond the deepest made serve nothing.
  EXPECT_LT(deep.EntryAt(store::Layer::Map, 8, 3.5, 12.0), 0);
}

TEST_F(SmallShorelines, RefusesBadInput) {
  std::ofstream(folder_ / "shorelines.txt") << "> broken\n10 0\nnot a number\n";
  EXPECT_NE(Make("bad", 1), 0);
  std::ofstream(folder_ / "shorelines.txt") << "";
  EXPECT_NE(Make("empty", 1), 0);
  EXPECT_NE(Make("zoom", 1, 11), 0);
}

#ifdef ZARVO_TILE_STORE
// The store the build made from the GSHHG shorelines.
class RealStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(ZARVO_DEPTH_MASK)) << "build the zarvoDepthMask target first";
    mask_ = zarvoOpenDepthData(ZARVO_DEPTH_MASK, 1);
    ASSERT_NE(mask_, nullptr);
  }
  void TearDown() override { zarvoCloseDepthData(mask_); }
  BinaryResourceHandle mask_ = nullptr;
};

TEST_F(RealStore, KnownCoastalAndOpenSeaTiles) {
  const Store tiles(ZARVO_TILE_STORE);
  ASSERT_TRUE(tiles.Complete());
  struct Place {
    const char* name;
    double latitude, longitude;
    int zoom;
    int32_t map;  // sample, or 0 for a record
    int32_t objects;
  };
  const Place places[] = {
      {"Strait of Dover", 51.0, 1.45, 6, 0, 0},
      {"Cabo da Roca", 38.78, -9.5, 8, 0, 0},
      {"Cape Town", -33.95, 18.45, 8, 0, 0},
      {"North Atlantic, 30 N 40 W", 30.0, -40.0, 8, kSeaSample, kEmptySample},
      {"Equatorial Pacific, 0 N 150 W", 0.0, -150.0, 6, kSeaSample, kEmptySample},
      {"Sahara, 23 N 10 E", 23.0, 10.0, 8, kLandSample, kEmptySample},
      {"Great Plains, 40 N 100 W", 40.0, -100.0, 8, kLandSample, kEmptySample},
      {"Caspian Sea", 42.0, 51.3, 8, kSeaSample, kEmptySample},
      {"Dronning Maud Land", -80.0, 0.0, 6, kLandSample, kEmptySample},
  };
  for (const Place& place : places) {
    const int32_t map = tiles.EntryAt(store::Layer::Map, place.zoom, place.latitude, place.longitude);
    const int32_t objects = tiles.EntryAt(store::Layer::Objects, place.zoom, place.latitude, place.longitude);
    if (place.map == 0) {
      EXPECT_GT(map, kEmptySample) << place.name;
      EXPECT_GT(objects, kEmptySample) << place.name;
    } else {
      EXPECT_EQ(map, place.map) << place.name;
      EXPECT_EQ(objects, place.objects) << place.name;
    }
  }
  tiles.ExpectRecordsReadable(store::Layer::Map, 5);
  tiles.ExpectRecordsReadable(store::Layer::Objects, 5);
}

TEST_F(RealStore, UniformTilesAgreeWithTheDepthMask) {
  // Every land or sea sample tile of zoom 6 between 74 S and 74 N, checked at
  // a 4 x 4 grid of points against the mask made from the same shorelines.
  const Store tiles(ZARVO_TILE_STORE);
  ASSERT_TRUE(tiles.Complete());
  const int zoom = 6, side = 1 << zoom;
  int checked = 0, agreed = 0;
  for (int x = 0; x < side; ++x) {
    for (int y = 0; y < side; ++y) {
      const int32_t entry = tiles.Entry(store::Layer::Map, zoom, x, y);
      if (entry != kLandSample && entry != kSeaSample) continue;
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          const double longitude = (x + (i + 0.5) / 4) / side * 360.0 - 180.0;
          const double latitude =
              std::atan(std::sinh(M_PI * (1.0 - 2.0 * (y + (j + 0.5) / 4) / side))) * 180.0 / M_PI;
          if (std::fabs(latitude) > 74.0) continue;
          const bool water = zarvoGetDepth(mask_, latitude, longitude) > 5.0;
          ++checked;
          agreed += water == (entry == kSeaSample);
        }
      }
    }
  }
  ASSERT_GT(checked, 10000);
  EXPECT_GE(agreed, checked * 999 / 1000) << agreed << " of " << checked;
}
#endif

}  // namespace
