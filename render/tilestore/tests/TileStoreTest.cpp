/*
 * Checks the tile-store reader in two groups: the arithmetic from radius and centre to tile
 * positions and file paths, and the reading of index entries, records and samples. Tests that use
 * StoreFiles run the same bytes through a disk file and a memory file, so both kinds must give the
 * same results. Images come from SolidPng, and TileStoreFixture supplies a whole store in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "render/tilestore/testing/TileStoreFixture.h"
#include "zarvoTileStore.h"

namespace zarvo::render::tile_store {
namespace {

using namespace testing_support;

// Each pair is a radius and its zoom. 255 takes 7 halvings to reach 1 and 256 takes 8, so they
// fall on either side of the step to level 2, the lowest stored; 131072 takes 17 and lands on 11,
// one past the highest.
TEST(TileStoreLayoutTest, ZoomOfRadius) {
  const std::pair<int32_t, int32_t> cases[] = {{512, 3},   {256, 2},    {255, 1},   {65536, 10},
                                               {131071, 10}, {131072, 11}, {1, -6},    {0, -6},
                                               {-5, -6}};
  for (const auto& [radius, zoom] : cases) EXPECT_EQ(ZoomOf(radius), zoom) << radius;
  // At zoom 3 the world is 2^3 = 8 tiles a side, and one pixel covers 2^26 / (8 * 256) = 32768
  // units.
  const TileLayout layout = LayoutOf(512, 0.0, 0.0, 100, 100);
  EXPECT_EQ(layout.tilesPerSide, 8);
  EXPECT_EQ(layout.worldPerPixel, 32768);
  EXPECT_EQ(layout.worldPerTile, 8388608);
  EXPECT_FALSE(LayoutOf(131072, 0.0, 0.0, 100, 100).HasTiles());
}

TEST(TileStoreLayoutTest, WebMercatorAndIndexOffsets) {
  EXPECT_EQ(WorldX(0.0), 33554432);
  EXPECT_EQ(WorldY(0.0), 33554432);
  // Close to the map's upper edge, so within 200 units of the top out of 2^26.
  EXPECT_LT(WorldY(85.0511), 200);
  EXPECT_EQ(WorldX(-180.0), 0);
  // Each start adds the 4^z entries of the level before: 16 + 64 = 80, then 80 + 256 = 336.
  const int64_t starts[] = {0, 16, 80, 336, 1360, 5456, 21840, 87376, 349520};
  for (int z = 2; z <= 10; ++z) EXPECT_EQ(LevelStart(z), starts[z - 2]) << z;
  EXPECT_EQ(LevelStart(11), 1398096);
  // Level 3 starts at entry 16, so the entry is 16 + 8 * 5 + 2 = 58 and the byte 1 + 4 * 58 = 233.
  EXPECT_EQ(IndexEntryOffset(3, 5, 2), 233);
  EXPECT_EQ(IndexEntryOffset(3, 8, 0), -1);
  EXPECT_EQ(IndexEntryOffset(11, 0, 0), -1);
}

// Poles, points beyond them and values that are not numbers stay inside the
// world's pixels (no infinity reaches an integer), and no view centred there has tiles.
TEST(TileStoreLayoutTest, PolesAndStrayCentresHaveNoTiles) {
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  // The world is 1 << 26 high: northern overshoot lands on 0, southern on the full height, and NaN
  // on the middle.
  const struct {
    double latitude;
    int32_t y;
  } rows[] = {{90.0, 0}, {1e300, 0}, {-90.0, 1 << 26}, {-91.0, 1 << 26}, {-infinity, 1 << 26}, {nan, 1 << 25}};
  for (const auto& row : rows) EXPECT_EQ(WorldY(row.latitude), row.y) << row.latitude;
  EXPECT_EQ(WorldX(540.0), WorldX(180.0));
  for (const double longitude : {1e300, -1e300, 1e18 + 0.5, -7e9}) {
    EXPECT_GE(WorldX(longitude), 0) << longitude;
    EXPECT_LE(WorldX(longitude), 1 << 26) << longitude;
  }
  EXPECT_EQ(WorldX(nan), 1 << 25);
  EXPECT_EQ(WorldX(infinity), 1 << 25);
  for (const double latitude : {90.0, -90.0, 90.5, -100.0, nan, infinity}) {
    EXPECT_FALSE(LayoutOf(512, latitude, 0.0, 100, 100).HasTiles()) << latitude;
  }
  EXPECT_FALSE(LayoutOf(512, 0.0, nan, 100, 100).HasTiles());
  // A centre between the map's upper edge and the pole is still accepted. The view then starts
  // above the world, in row -1, which PlaceTile refuses, but row 0 is left to draw.
  EXPECT_TRUE(LayoutOf(512, 89.9, 540.0, 100, 100).HasTiles()) << "the top row of tiles, wrapped";
}

TEST(TileStoreLayoutTest, WrappingOfColumnsAndRows) {
  const TileLayout layout = LayoutOf(512, 0.0, 0.0, 100, 100);
  struct Case {
    int64_t column, row;
    bool exists;
    int32_t x, y;
  };
  // Column -9 is still negative after its one wrap, and negative rows are not wrapped; row 8 does
  // come back as row 0.
  const Case cases[] = {{-1, 0, true, 7, 0}, {-9, 0, false, 0, 0}, {3, 8, true, 3, 0},
                        {3, -1, false, 0, 0}, {9, 2, true, 1, 2},  {5, 2, true, 5, 2}};
  for (const auto& c : cases) {
    const TilePlacement p = PlaceTile(layout, c.column, c.row);
    EXPECT_EQ(p.exists, c.exists) << c.column << "," << c.row;
    if (c.exists) {
      EXPECT_EQ(p.x, c.x) << c.column << "," << c.row;
      EXPECT_EQ(p.y, c.y) << c.column << "," << c.row;
    }
  }
  // The view centred on (0, 0) at zoom 3 puts the corner of tiles (4, 4) at its centre.
  const TilePlacement centre = PlaceTile(layout, 4, 4);
  // The corner at 4 * 8388608 = 33554432 is the world's middle, half of the 100 pixel view from
  // its left and top.
  EXPECT_EQ(centre.xOffset, 50);
  EXPECT_EQ(centre.yOffset, 50);
}

TEST(TileStoreLayoutTest, PathsJoinTheFolderAsAPrefix) {
  EXPECT_EQ(StorePath("data", Layer::Map, FileKind::Index), "dataSkelvane.map.index");
  EXPECT_EQ(StorePath("", Layer::Objects, FileKind::Tiles), "./Skelvane.objects.tiles");
  EXPECT_EQ(SamplePath("/s/", kSeaSample), "/s/Skelvane.sea.png");
  // A folder longer than any fixed buffer is kept whole.
  const std::string longFolder(4000, 'a');
  EXPECT_EQ(StorePath(longFolder, Layer::Map, FileKind::Tiles).size(), 4000 + std::string("Skelvane.map.tiles").size());
}

// No folder means the current folder: the store there is the one read.
TEST(TileStoreLayoutTest, EmptyFolderReadsTheCurrentFolder) {
  TileStoreFixture store;
  store.Save();
  // Only opened here, so the bytes need not be an image.
  store.WriteSample(kSeaSample, {1, 2, 3});
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(store.prefix());
  const bool indexOpens = OpenStoreFile(StorePath("", Layer::Map, FileKind::Index)) != nullptr;
  const bool tilesOpen = OpenStoreFile(StorePath("", Layer::Objects, FileKind::Tiles)) != nullptr;
  const bool sampleOpens = OpenStoreFile(SamplePath("", kSeaSample)) != nullptr;
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before the fixture goes out of scope.
  std::filesystem::current_path(before);
  EXPECT_TRUE(indexOpens);
  EXPECT_TRUE(tilesOpen);
  EXPECT_TRUE(sampleOpens);
}

// The bytes as the program reads them, from a file on disk, and as the
// fuzzers do, from memory.
class StoreFiles {
 public:
  // Returns the disk file first and the memory file second, the order kFileKinds names them in.
  // Each call writes a new file, so files from an earlier call keep their bytes.
  std::vector<std::unique_ptr<StoreFile>> of(const std::vector<uint8_t>& bytes) {
    const std::string path = folder_.File("store" + std::to_string(++written_));
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the open below measures the size.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    std::vector<std::unique_ptr<StoreFile>> files;
    files.push_back(OpenStoreFile(path));
    files.push_back(MemoryStoreFile(bytes));
    return files;
  }

 private:
  zarvo::test_support::TemporaryFolder folder_{"zarvo-tile-store"};
  int written_ = 0;
};

const char* const kFileKinds[] = {"on disk", "in memory"};

TEST(TileStoreReaderTest, RecordsAreCheckedAgainstTheFile) {
  StoreFiles stores;
  const std::vector<uint8_t> png = SolidPng(10, 20, 30);
  std::vector<uint8_t> bytes = RecordOf(png);
  std::vector<uint8_t> record;
  for (const auto& file : stores.of(bytes)) {
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(ReadTileRecord(*file, 0, record));
    EXPECT_EQ(record, png);  // the head restored in front of the body
  }
  DecodedTile tile;
  ASSERT_TRUE(DecodeTilePng(record.data(), record.size(), tile));
  EXPECT_EQ(tile.width, 256);
  EXPECT_EQ(tile.rgba[0], 10);
  EXPECT_EQ(tile.rgba[3], 255);

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    int64_t offset;
  };
  std::vector<uint8_t> longer = bytes;
  longer[0] = 0xFF;
  longer[1] = 0xFF;  // 65535 bytes: more than the record buffer holds
  // The length still counts the dropped byte, so the body runs one past the end.
  std::vector<uint8_t> truncated(bytes.begin(), bytes.end() - 1);
  const Case bad[] = {
      {"negative offset", bytes, -5},
      {"offset past the end", bytes, static_cast<int64_t>(bytes.size())},
      {"length past the end", truncated, 0},
      {"length beyond the buffer", longer, 0},
      {"empty record", {0, 0, 1, 2}, 0},
      {"one byte file", {7}, 0},
      {"huge offset", bytes, int64_t{1} << 40},
  };
  for (const auto& c : bad) {
    const auto files = stores.of(c.file);
    for (size_t kind = 0; kind < files.size(); ++kind) {
      ASSERT_NE(files[kind], nullptr) << c.what << ", " << kFileKinds[kind];
      EXPECT_FALSE(ReadTileRecord(*files[kind], c.offset, record)) << c.what << ", " << kFileKinds[kind];
    }
  }
}

TEST(TileStoreReaderTest, IndexEntriesBeyondTheFileAreRefused) {
  std::vector<uint8_t> index(1 + 4 * 20, 0);
  // Level 3 starts at entry 16 and row 1 follows row 0 in a column, hence entry 17; with 20
  // entries the file is 81 bytes long.
  index[1 + 4 * 17] = 2;  // zoom 3, column 0, row 1
  StoreFiles stores;
  const auto files = stores.of(index);
  for (size_t kind = 0; kind < files.size(); ++kind) {
    ASSERT_NE(files[kind], nullptr) << kFileKinds[kind];
    StoreFile& file = *files[kind];
    int32_t entry = 0;
    ASSERT_TRUE(ReadIndexEntry(file, 3, 0, 1, entry)) << kFileKinds[kind];
    EXPECT_EQ(entry, 2) << kFileKinds[kind];
    EXPECT_FALSE(ReadIndexEntry(file, 3, 5, 2, entry)) << kFileKinds[kind];  // byte 233 is past the end
    // Row 8 and zoom 12 are refused by the offset calculation before the file is read.
    EXPECT_FALSE(ReadIndexEntry(file, 3, 0, 8, entry)) << kFileKinds[kind];
    EXPECT_FALSE(ReadIndexEntry(file, 12, 0, 0, entry)) << kFileKinds[kind];
  }
}

TEST(TileStoreReaderTest, MalformedPngsFailToDecode) {
  const std::vector<uint8_t> good = SolidPng(1, 2, 3, false);
  DecodedTile tile;
  ASSERT_TRUE(DecodeTilePng(good.data(), good.size(), tile));
  EXPECT_EQ(tile.rgba[3], 255);  // filler alpha for RGB
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> noSignature = good;
  noSignature[1] = 'X';
  std::vector<uint8_t> corrupt = good;
  // Starting at byte 40 spares the signature and the IHDR chunk, which take the first 33 bytes, so
  // the damage is in later chunks.
  for (size_t i = 40; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5A;
  std::vector<uint8_t> small = {0x89, 'P', 'N', 'G'};
  for (const auto* bytes : {&cut, &noSignature, &corrupt, &small}) {
    EXPECT_FALSE(DecodeTilePng(bytes->data(), bytes->size(), tile));
  }
  EXPECT_FALSE(DecodeTilePng(nullptr, 0, tile));
}

TEST(TileStoreReaderTest, SamplesNeedTheHeadAndFitTheBuffer) {
  std::vector<uint8_t> sample = SolidPng(5, 6, 7);
  std::vector<uint8_t> damagedHead = sample;
  for (size_t i = 0; i < kPngHeadSize; ++i) damagedHead[i] = 0;  // ignored: the head is replaced
  EXPECT_TRUE(PrepareSample(damagedHead));
  EXPECT_EQ(damagedHead, sample);
  std::vector<uint8_t> tooShort(23, 0);
  EXPECT_FALSE(PrepareSample(tooShort));
  // One byte over the limit, which is also the most LoadSample reads from an oversized file.
  std::vector<uint8_t> tooLong(kMaxRecordSize + 1, 0);
  EXPECT_FALSE(PrepareSample(tooLong));
}

TEST(TileStoreReaderTest, FilesOnDisk) {
  TileStoreFixture store;
  const int32_t offset = store.AddRecord(3, 5, 2, RecordOf(SolidPng(9, 9, 9)));
  store.Save();
  auto index = OpenStoreFile(StorePath(store.prefix(), Layer::Map, FileKind::Index));
  auto tiles = OpenStoreFile(StorePath(store.prefix(), Layer::Map, FileKind::Tiles));
  ASSERT_TRUE(index && tiles);
  // One leading byte, then four for each entry of levels 2 to 10.
  EXPECT_EQ(index->Size(), 1u + 4u * 1398096u);
  int32_t entry = 0;
  ASSERT_TRUE(ReadIndexEntry(*index, 3, 5, 2, entry));
  // The fixture puts four filler bytes first, so the offset is 4, clear of the sample codes 1 to
  // 3.
  EXPECT_EQ(entry, offset);
  std::vector<uint8_t> record;
  EXPECT_TRUE(ReadTileRecord(*tiles, entry, record));
  EXPECT_EQ(OpenStoreFile(store.prefix() + "missing"), nullptr);
}

}  // namespace
}  // namespace zarvo::render::tile_store
