#include <gtest/gtest.h>

#include <cmath>

#include "GlTestSupport.h"
#include "render/tilestore/testing/TileStoreFixture.h"
#include "render/tiles/TileOpenGLSurface.h"
#include "render/tiles/TileProviderFactory.h"

namespace zarvo::render {
namespace {

using namespace testing_support;

const Rgba kTransparent{255, 26, 26, 0};
const Rgba kRed{200, 0, 0, 255};
const Rgba kSea{0, 0, 180, 255};
const Rgba kGreen{0, 160, 0, 255};

// Latitude of the middle of tile row `row` at a zoom.
double RowCentreLatitude(int row, int zoom) {
  const double mercator = M_PI * (1.0 - (row + 0.5) / (1 << (zoom - 1)));
  return std::atan(std::sinh(mercator)) * 180.0 / M_PI;
}

class TileSurfaceTest : public GlTest {
 protected:
  // Zoom 3 around (0, 0): tiles (3, 3), (4, 3), (3, 4), (4, 4) fill a 512 x 512 view.
  void SetUp() override {
    store_.AddRecord(3, 3, 3, RecordOf(SolidPng(200, 0, 0)));
    store_.SetEntry(3, 4, 3, tile_store::kSeaSample);
    std::vector<uint8_t> broken = RecordOf(SolidPng(0, 160, 0));
    for (size_t i = 30; i < broken.size(); i += 5) broken[i] ^= 0x33;
    store_.AddRecord(3, 3, 4, broken);
    store_.SetEntry(3, 4, 4, 0x7FFFFFF0);  // far past the end of the tiles file
    store_.AddRecord(3, 7, 3, RecordOf(SolidPng(0, 160, 0)));  // the column west of 0 wraps to 7
    store_.WriteSample(tile_store::kSeaSample, SolidPng(0, 0, 180));
    store_.Save();
  }

  TileStoreFixture store_;
};

TEST_F(TileSurfaceTest, TilesLandWhereTheyBelongAndBadTilesLeaveGaps) {
  MapSurface surface(512, 512, 512, 0.0, 0.0, store_.prefix());
  ASSERT_TRUE(surface.RenderTile(1));
  const Picture p = Read(surface);  // texture row 0 is the northern edge
  EXPECT_EQ(p.at(10, 10), kRed);
  EXPECT_EQ(p.at(255, 255), kRed);
  EXPECT_EQ(p.at(256, 10), kSea);
  EXPECT_EQ(p.at(500, 200), kSea);
  EXPECT_EQ(p.at(10, 300), kTransparent);   // the corrupt record
  EXPECT_EQ(p.at(300, 300), kTransparent);  // the record past the end of the file
}

TEST_F(TileSurfaceTest, WestOfTheDateLineWrapsAndNarrowViewsClipBothSides) {
  // Centred on the middle of tile (3, 3): a 100-pixel view lies inside it.
  MapSurface narrow(100, 60, 512, RowCentreLatitude(3, 3), -22.5, store_.prefix());
  ASSERT_TRUE(narrow.RenderTile(1));
  const Picture p = Read(narrow);
  EXPECT_EQ(p.at(0, 0), kRed);
  EXPECT_EQ(p.at(99, 59), kRed);

  // At 180 degrees west the view's western half shows column 7.
  MapSurface dateLine(512, 512, 512, RowCentreLatitude(3, 3), -180.0, store_.prefix());
  ASSERT_TRUE(dateLine.RenderTile(1));
  SaveForViewing(dateLine, "tiles_date_line");
  const Picture q = Read(dateLine);
  EXPECT_EQ(q.at(100, 256), kGreen);
}

TEST_F(TileSurfaceTest, MissingFilesAndZoomsOutsideTheStoreDrawNothing) {
  MapSurface missing(64, 64, 512, 0.0, 0.0, store_.prefix() + "nowhere/");
  EXPECT_FALSE(missing.RenderTile(1));
  EXPECT_EQ(Read(missing).at(32, 32), kTransparent);

  MapSurface tooClose(64, 64, 131072, 0.0, 0.0, store_.prefix());
  EXPECT_FALSE(tooClose.RenderTile(1));
  EXPECT_EQ(Read(tooClose).at(32, 32), kTransparent);
}

TEST_F(TileSurfaceTest, ProviderKeepsEachLayerUntilTheViewChanges) {
  auto provider = TileProviderFactory().create(store_.prefix().c_str());
  provider->SetWidth(512);
  provider->SetHeight(512);
  provider->SetRadius(512.0);
  provider->SetCenter(0.0, 0.0);
  const auto map = provider->GetMapSurface();
  EXPECT_EQ(provider->GetMapSurface(), map);
  EXPECT_EQ(Read(*map).at(10, 10), kRed);
  const auto objects = provider->GetObjectsSurface();
  EXPECT_NE(objects, map);
  EXPECT_EQ(Read(*objects).at(300, 10), kSea);
  provider->SetCenter(0.0, 0.0);  // unchanged: kept
  EXPECT_EQ(provider->GetMapSurface(), map);
  provider->SetRadius(1024.0);
  EXPECT_NE(provider->GetMapSurface(), map);
}

}  // namespace
}  // namespace zarvo::render
