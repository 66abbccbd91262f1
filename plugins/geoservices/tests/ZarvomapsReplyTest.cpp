// The offline tile reply against small tile stores made on the spot: tile
// addressing, the samples, the layers, the folder parameters and damaged
// stores, which must end as tiles without data, never as a crash.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtLocation/private/qgeotilespec_p.h>
#include <filesystem>
#include <vector>

#include "plugins/geoservices/zarvomaps/ZarvomapsProfile.h"
#include "plugins/geoservices/zarvomaps/qgeomapreplyzarvomaps.h"
#include "render/tilestore/testing/TileStoreFixture.h"

namespace {

using zarvo::render::testing_support::RecordOf;
using zarvo::render::testing_support::SolidPng;
using zarvo::render::testing_support::TileStoreFixture;
namespace store = zarvo::render::tile_store;

QString Folder(const TileStoreFixture& fixture) { return QString::fromStdString(fixture.prefix()); }

// The colour of the served tile's centre, or an invalid colour when the reply
// carries no image.
QColor ServedColor(const QString& folder, int mapId, int zoom, int x, int y) {
  QGeoMapReplyZarvomaps reply(QGeoTileSpec(QStringLiteral("zarvomaps"), mapId, zoom, x, y), folder);
  // The reply does its reading in the constructor, so no event loop is needed. A tile that is not
  // served must also be finished and without error; only its missing image tells it apart.
  EXPECT_TRUE(reply.isFinished());
  EXPECT_EQ(reply.error(), QGeoTiledMapReply::NoError);
  const QImage image = QImage::fromData(reply.mapImageData(), "PNG");
  if (image.isNull()) return QColor();
  EXPECT_EQ(image.size(), QSize(256, 256));
  return image.pixelColor(128, 128);
}

// The three samples have different colours, so the served colour tells which one was read. Tests
// add their own records and entries and call Save before they build a reply.
class ZarvomapsReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.WriteSample(store::kLandSample, SolidPng(0, 200, 0));
    store_.WriteSample(store::kSeaSample, SolidPng(0, 0, 200));
    store_.WriteSample(store::kEmptySample, SolidPng(0, 0, 0));
  }
  TileStoreFixture store_;
};

TEST_F(ZarvomapsReplyTest, ServesRecordsOfZoomTwoToTenOnly) {
  for (int zoom = 1; zoom <= 11; ++zoom) {
    // The green channel carries the zoom: the colour (200, 10, 0) proves that the tile came from
    // zoom 10 and not from another level.
    if (zoom >= 2 && zoom <= 10) store_.AddRecord(zoom, 1, 1, RecordOf(SolidPng(200, static_cast<uint8_t>(zoom), 0)));
  }
  store_.Save();
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 1, 1, 1).isValid());
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 11, 1, 1).isValid());
  EXPECT_EQ(ServedColor(Folder(store_), 1, 2, 1, 1), QColor(200, 2, 0));
  EXPECT_EQ(ServedColor(Folder(store_), 1, 10, 1, 1), QColor(200, 10, 0));
}

TEST_F(ZarvomapsReplyTest, AddressesTilesColumnByColumnAndWrapsOneWorldWest) {
  // Zoom 2, tile (1, 3) is entry 7 at byte 29; zoom 3, tile (0, 0) entry 16 at byte 65.
  ASSERT_EQ(store::IndexEntryOffset(2, 1, 3), 29);
  // An entry takes four bytes after one leading byte. At zoom 2 a column has 4 tiles, so (1, 3) is
  // entry 1 * 4 + 3 = 7 at 1 + 7 * 4 = 29. Zoom 3 follows the 16 entries of zoom 2, at 1 + 16 * 4
  // = 65. Counted row by row, (1, 3) would be entry 13.
  ASSERT_EQ(store::IndexEntryOffset(3, 0, 0), 65);
  store_.AddRecord(2, 1, 3, RecordOf(SolidPng(10, 20, 30)));
  store_.AddRecord(3, 0, 0, RecordOf(SolidPng(40, 50, 60)));
  store_.AddRecord(3, 7, 2, RecordOf(SolidPng(70, 80, 90)));
  store_.Save();
  EXPECT_EQ(ServedColor(Folder(store_), 1, 2, 1, 3), QColor(10, 20, 30));
  EXPECT_EQ(ServedColor(Folder(store_), 1, 3, 0, 0), QColor(40, 50, 60));
  // Column -1 plus the side of 8 is 7, the column of the third record.
  EXPECT_EQ(ServedColor(Folder(store_), 1, 3, -1, 2), QColor(70, 80, 90));
  // Rows do not wrap: -1 % 8 stays -1 in C++, and a negative row is refused.
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 3, 0, -1).isValid());
  // One world is added only once: -9 + 8 = -1, which is still outside.
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 3, -9, 2).isValid());
}

TEST_F(ZarvomapsReplyTest, SamplesAreServedWithTheirHeadRestored) {
  std::vector<uint8_t> sea = SolidPng(0, 0, 200);
  for (size_t i = 0; i < store::kPngHeadSize; ++i) sea[i] = 0xEE;  // the head is not read from the file
  store_.WriteSample(store::kSeaSample, sea);
  // These entries name a sample instead of an offset into the tiles file, so no record is added
  // for them.
  store_.SetEntry(4, 3, 3, store::kLandSample);
  store_.SetEntry(4, 3, 4, store::kSeaSample);
  store_.SetEntry(4, 3, 5, store::kEmptySample);
  store_.Save();
  EXPECT_EQ(ServedColor(Folder(store_), 1, 4, 3, 3), QColor(0, 200, 0));
  EXPECT_EQ(ServedColor(Folder(store_), 1, 4, 3, 4), QColor(0, 0, 200));
  // Black is a served picture here; a tile without data gives an invalid colour, which does not
  // equal QColor(0, 0, 0).
  EXPECT_EQ(ServedColor(Folder(store_), 1, 4, 3, 5), QColor(0, 0, 0));

  // A missing sample file affects only the entries that name it; the sea tile is still served.
  std::filesystem::remove(store::SamplePath(store_.prefix(), store::kEmptySample));
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 4, 3, 5).isValid());
  EXPECT_EQ(ServedColor(Folder(store_), 1, 4, 3, 4), QColor(0, 0, 200));
}

TEST_F(ZarvomapsReplyTest, MapTwoReadsTheObjectsLayer) {
  store_.AddRecord(5, 2, 2, RecordOf(SolidPng(255, 0, 0)));
  store_.Save();
  TileStoreFixture objects;
  objects.AddRecord(5, 2, 2, RecordOf(SolidPng(0, 255, 0)));
  objects.Save();
  // Index and tiles must be copied as a pair, because the index holds offsets into its own tiles
  // file. Afterwards one folder has a red tile in the map layer and a green one in the objects
  // layer at the same address.
  for (const auto kind : {store::FileKind::Index, store::FileKind::Tiles}) {
    std::filesystem::copy_file(store::StorePath(objects.prefix(), store::Layer::Objects, kind),
                               store::StorePath(store_.prefix(), store::Layer::Objects, kind),
                               std::filesystem::copy_options::overwrite_existing);
  }
  EXPECT_EQ(ServedColor(Folder(store_), 1, 5, 2, 2), QColor(255, 0, 0));
  EXPECT_EQ(ServedColor(Folder(store_), 2, 5, 2, 2), QColor(0, 255, 0));
  // Only map id 2 selects the objects layer; an unknown id such as 7 falls back to the base map.
  EXPECT_EQ(ServedColor(Folder(store_), 7, 5, 2, 2), QColor(255, 0, 0));
}

TEST_F(ZarvomapsReplyTest, ServedTilesAreArgbPngWhateverTheStoredFormat) {
  store_.AddRecord(6, 9, 9, RecordOf(SolidPng(1, 2, 3, false)));
  store_.Save();
  QGeoMapReplyZarvomaps reply(QGeoTileSpec(QStringLiteral("zarvomaps"), 1, 6, 9, 9), Folder(store_));
  EXPECT_EQ(reply.mapImageFormat(), QStringLiteral("PNG"));
  const QImage image = QImage::fromData(reply.mapImageData(), "PNG");
  // The reply decodes the stored picture and encodes it again as ARGB32, so the alpha channel must
  // be there even if the record had none.
  EXPECT_TRUE(image.hasAlphaChannel());
  EXPECT_EQ(image.pixelColor(0, 0), QColor(1, 2, 3));
}

TEST_F(ZarvomapsReplyTest, DamagedStoresGiveTilesWithoutData) {
  const std::vector<uint8_t> good = RecordOf(SolidPng(9, 9, 9));
  // A record whose body is no PNG: finished, empty data, format "PNG".
  std::vector<uint8_t> garbage = good;
  // The first two bytes keep the record's length, so reading succeeds and only decoding fails.
  std::fill(garbage.begin() + 2, garbage.end(), 0x5A);
  store_.AddRecord(4, 0, 0, garbage);
  // A length beyond the record buffer, past the end of the file.
  store_.AddRecord(4, 0, 1, {0xF0, 0xFF, 1, 2, 3});
  // A length within the buffer that runs past the end of the file.
  store_.AddRecord(4, 0, 2, {0x00, 0x10, 1, 2, 3});
  store_.SetEntry(4, 0, 3, -7);           // negative: no offset
  // This is 15 below the largest int32_t, so adding a record length to it in 32 bits would
  // overflow.
  store_.SetEntry(4, 0, 4, 0x7FFFFFF0);   // far past the end
  store_.AddRecord(4, 0, 5, {0x00, 0x00});  // empty record
  store_.Save();
  // This record can be read but not decoded, so the constructor still sets the format and hands on
  // empty data. When reading itself fails, the constructor returns before it sets a format.
  QGeoMapReplyZarvomaps undecodable(QGeoTileSpec(QStringLiteral("zarvomaps"), 1, 4, 0, 0), Folder(store_));
  EXPECT_TRUE(undecodable.isFinished());
  EXPECT_TRUE(undecodable.mapImageData().isEmpty());
  EXPECT_EQ(undecodable.mapImageFormat(), QStringLiteral("PNG"));
  for (int y = 1; y <= 5; ++y) {
    QGeoMapReplyZarvomaps reply(QGeoTileSpec(QStringLiteral("zarvomaps"), 1, 4, 0, y), Folder(store_));
    // The row is added to the message because it is what tells the damaged entries apart.
    EXPECT_TRUE(reply.isFinished()) << y;
    EXPECT_FALSE(reply.isCached()) << y;
    EXPECT_EQ(reply.error(), QGeoTiledMapReply::NoError) << y;
    EXPECT_TRUE(reply.mapImageData().isEmpty()) << y;
  }
}

TEST_F(ZarvomapsReplyTest, SamplesThatDoNotFitTheBufferAreRefused) {
  std::vector<uint8_t> huge = SolidPng(5, 5, 5);
  // PNG decoders stop at IEND, so the picture itself stays valid and only the size, one byte over
  // the limit, can cause the refusal.
  huge.resize(store::kMaxRecordSize + 1, 0);  // trailing bytes after IEND
  store_.WriteSample(store::kLandSample, huge);
  // Two bytes are too few for any PNG.
  store_.WriteSample(store::kSeaSample, {0x89, 0x50});
  store_.SetEntry(3, 1, 1, store::kLandSample);
  store_.SetEntry(3, 1, 2, store::kSeaSample);
  store_.Save();
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 3, 1, 1).isValid());
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 3, 1, 2).isValid());

  // The limit is inclusive. No new Save is needed: the index entry is unchanged, and the sample's
  // file is read again for each reply.
  huge.resize(store::kMaxRecordSize);  // exactly the buffer
  store_.WriteSample(store::kLandSample, huge);
  EXPECT_EQ(ServedColor(Folder(store_), 1, 3, 1, 1), QColor(5, 5, 5));
}

TEST_F(ZarvomapsReplyTest, TruncatedIndexAndMissingFilesServeNothing) {
  store_.AddRecord(10, 1023, 1023, RecordOf(SolidPng(1, 1, 1)));
  store_.AddRecord(2, 0, 0, RecordOf(SolidPng(2, 2, 2)));
  // Tile (0, 0) of zoom 2 is the first index entry and survives the cut, while (1023, 1023) of
  // zoom 10 is the last one and is lost.
  store_.Save(100);  // the index ends within zoom 2
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 10, 1023, 1023).isValid());
  EXPECT_EQ(ServedColor(Folder(store_), 1, 2, 0, 0), QColor(2, 2, 2));
  // The index still names the record, but a reply needs both files open before it looks at an
  // entry.
  std::filesystem::remove(store::StorePath(store_.prefix(), store::Layer::Map, store::FileKind::Tiles));
  EXPECT_FALSE(ServedColor(Folder(store_), 1, 2, 0, 0).isValid());
  EXPECT_FALSE(ServedColor(QStringLiteral("/nonexistent/folder/"), 1, 2, 0, 0).isValid());
}

TEST(ZarvomapsParameters, FolderKeysAndDefaults) {
  using zarvo::geoservices::ZarvomapsProfile;
  using zarvo::geoservices::ZarvomapsTilesFolder;
  EXPECT_EQ(ZarvomapsTilesFolder({}), QString());
  EXPECT_EQ(ZarvomapsTilesFolder({{"zarvomaps.tiles", "/a/"}}), QStringLiteral("/a/"));
  // With both keys set, the longer key wins.
  EXPECT_EQ(ZarvomapsTilesFolder({{"zarvomaps.tiles", "/a/"}, {"zarvomaps.tiles.folder", "/b/"}}),
            QStringLiteral("/b/"));
  // An empty key is not set: it neither wins nor makes the working folder the store.
  EXPECT_EQ(ZarvomapsTilesFolder({{"zarvomaps.tiles", "/a/"}, {"zarvomaps.tiles.folder", ""}}), QStringLiteral("/a/"));
  EXPECT_EQ(ZarvomapsTilesFolder({{"zarvomaps.tiles", ""}, {"zarvomaps.tiles.folder", ""}}), QString());

  const auto defaults = ZarvomapsProfile({});
  EXPECT_EQ(defaults.minimumZoom, 3.0);
  EXPECT_EQ(defaults.maximumZoom, 10.0);
  EXPECT_EQ(defaults.tileEdge, 256);
  EXPECT_TRUE(defaults.memoryCacheOnly);
  EXPECT_TRUE(defaults.cacheFolder.isEmpty());
  // A default stands in only for an absent key. Text that is no number counts as 0, so "abc" gives
  // a maximum zoom of 0.0 and not 10.0.
  const auto texts = ZarvomapsProfile(
      {{"zarvomaps.zoom.minzoom", "2"}, {"zarvomaps.zoom.maxzoom", "abc"}, {"zarvomaps.tiles.size", "abc"}});
  EXPECT_EQ(texts.minimumZoom, 2.0);
  EXPECT_EQ(texts.maximumZoom, 0.0);
  EXPECT_EQ(texts.tileEdge, 0);
}

}  // namespace
