// A map scene composed through the C interface: chart tiles from a tile store,
// a forecast's wind as colours and barbs, isobars, a legend, a route and a
// ship. Checks where tiles, routes and circles land, and compares the whole
// picture with a committed reference.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/CoreFactoryRegistry.h"
#include "common/SharedHandle.h"
#include "common/testing/RenderChecker.h"
#include "parse/zarvoParse.h"
#include "render/zarvoRender.h"
#include "render/tilestore/testing/TileStoreFixture.h"
#include "render/tests/PackedColor.h"
#include "render/tests/SurfacePixels.h"

namespace {

using zarvo::render::testing_support::Pack;
using zarvo::render::testing_support::ReadSurfacePixels;
using zarvo::render::testing_support::Rgb;

using zarvo::render::testing_support::RecordOf;
using zarvo::render::testing_support::SolidPng;
using zarvo::render::testing_support::TileStoreFixture;

constexpr uint64_t kWindU = 0x20267000AULL;
constexpr uint64_t kWindV = 0x20367000AULL;
constexpr uint64_t kPressure = 0x301650000ULL;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// RGBA pixels of a surface, row 0 at the top.
std::vector<uint8_t> ReadSurface(SurfaceHandle surface) { return ReadSurfacePixels(surface, kWidth, kHeight); }

Rgb At(const std::vector<uint8_t>& pixels, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

class SceneDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(zarvoInitDisplayMode(false), 1);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
  }

  // Zoom 3 (radius 512, a world of 8 x 8 tiles): four tiles round the
  // Greenwich-equator corner in four colours, the rest of the level sea.
  void MakeStore(TileStoreFixture& store) {
    const uint8_t colors[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}};
    for (int i = 0; i < 4; ++i) {
      store.AddRecord(3, 3 + i % 2, 3 + i / 2, RecordOf(SolidPng(colors[i][0], colors[i][1], colors[i][2])));
    }
    store.WriteSample(1, SolidPng(236, 224, 190));
    store.WriteSample(2, SolidPng(170, 210, 230));
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        if (x < 3 || x > 4 || y < 3 || y > 4) {
          store.SetEntry(3, x, y, 2);
        }
      }
    }
    // Zoom 4 for the forecast scene: sea, with land tiles where Europe and
    // Africa roughly are (columns 8-10, rows 4-7).
    for (int x = 0; x < 16; ++x) {
      for (int y = 0; y < 16; ++y) {
        const bool land = (x == 8 && y >= 4 && y <= 5) || (x == 9 && y == 4) || (x >= 8 && x <= 9 && y >= 6 && y <= 7);
        store.SetEntry(4, x, y, land ? 1 : 2);
      }
    }
    store.Save();
  }

  // The store made and named as the tile path, and a surface centred on its
  // zoom-3 corner (0 N 0 E, radius 512).
  SurfaceHandle CornerSurface(TileStoreFixture& store) {
    MakeStore(store);
    EXPECT_EQ(zarvoSetTilePath(store.prefix().c_str()), 0);
    SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
    zarvoSetSurfaceCenterPoint(surface, 0.0, 0.0);
    zarvoSetSurfaceRadius(surface, 512);
    return surface;
  }
};

TEST_F(SceneDrawingTest, TilesRoutesAndCirclesLandWhereTheirPositionsAre) {
  TileStoreFixture store;
  SurfaceHandle surface = CornerSurface(store);
  zarvoClearSurface(surface, Pack(0, 0, 0, 255));
  ASSERT_EQ(zarvoDrawMap(surface), 1);

  // A route from 10 S 20 W to 10 N 20 E and a ship at 20 N 60 E.
  const auto& core = zarvo::core::CoreFactoryRegistry::Instance();
  auto route = core.GetRouteFactory()->Create();
  route->Add(core.GetRoutePointFactory()->Create(-10.0, -20.0));
  route->Add(core.GetRoutePointFactory()->Create(10.0, 20.0));
  zarvo::SharedHandle<zarvo::core::IRoute> routeHandle{route};
  ASSERT_EQ(zarvoDrawSailRoute(surface, &routeHandle, Pack(255, 255, 255, 255), 3), 1);
  ASSERT_EQ(zarvoDrawShip(surface, 20.0, 60.0), 1);
  const std::vector<uint8_t> pixels = ReadSurface(surface);

  // The view's centre (640, 360) is the corner of tiles 3 and 4 in both directions.
  EXPECT_EQ(At(pixels, 512, 232), (Rgb{200, 40, 40})) << "tile (3, 3)";
  EXPECT_EQ(At(pixels, 768, 232), (Rgb{40, 200, 40})) << "tile (4, 3)";
  EXPECT_EQ(At(pixels, 512, 488), (Rgb{40, 40, 200})) << "tile (3, 4)";
  EXPECT_EQ(At(pixels, 768, 488), (Rgb{200, 200, 40})) << "tile (4, 4)";
  EXPECT_EQ(At(pixels, 100, 100), (Rgb{170, 210, 230})) << "a sea sample tile";

  GeoConverterHandle converter = zarvoCreateGeoConverter(kWidth, kHeight, 512, 0.0, 0.0);
  int x = 0;
  int y = 0;
  ASSERT_EQ(zarvoGeo2Screen(converter, 0.0, 0.0, &x, &y), 1);
  EXPECT_EQ(At(pixels, x, y), (Rgb{255, 255, 255})) << "the route passes the view's centre";
  ASSERT_EQ(zarvoGeo2Screen(converter, -10.0, -20.0, &x, &y), 1);
  EXPECT_EQ(At(pixels, x + 2, y), (Rgb{255, 255, 255})) << "a marked route point";
  ASSERT_EQ(zarvoGeo2Screen(converter, 20.0, 60.0, &x, &y), 1);
  EXPECT_EQ(At(pixels, x, y), (Rgb{0, 0, 0})) << "the ship";
  EXPECT_EQ(At(pixels, x + 3, y), (Rgb{0, 0, 0}));
  EXPECT_NE(At(pixels, x + 8, y), (Rgb{0, 0, 0})) << "the ship's circle has a radius of 5 pixels";
  zarvoDeleteGeoConverter(converter);
  zarvoDeleteSurface(surface);
  zarvoSetTilePath("");
}

// Wind over chart tiles, as the program shows it.
TEST_F(SceneDrawingTest, CombinedPictureMatchesTheReference) {
  TileStoreFixture store;
  MakeStore(store);
  zarvoSetTilePath(store.prefix().c_str());
  GribHandle file = zarvoOpenGribFile("fixtures/forecast.grb2");
  ASSERT_NE(file, nullptr);
  zarvoGoToCompound(file, 1);
  SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
  zarvoSetSurfaceCenterPoint(surface, 22.0, 46.0);
  zarvoSetSurfaceRadius(surface, 1024);
  zarvoClearSurface(surface, Pack(0, 0, 0, 255));
  ASSERT_EQ(zarvoDrawMap(surface), 1);

  StyleHandle wind = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateColorScale();
  const struct {
    double knots;
    uint8_t r, g, b;
  } stops[] = {{0, 80, 140, 255}, {10, 70, 200, 160}, {20, 150, 220, 60}, {30, 250, 200, 40},
               {40, 250, 120, 30}, {55, 220, 40, 40}, {70, 170, 30, 140}};
  for (const auto& stop : stops) {
    zarvoAddScaleEntry(scale, zarvoConvertValueToTargetMeteoUnit(stop.knots, 2, 2) / 1.943844, stop.r, stop.g, stop.b,
                       150);
  }
  zarvoAssignColorScale(wind, scale);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(wind, 5);
  ASSERT_EQ(zarvoDrawDualMeteoData(surface, file, kWindU, kWindV, wind), 1);
  StyleHandle barbs = zarvoCreateStyle();
  zarvoSetViewStyle(barbs, 2);
  zarvoSetSymbolColor(barbs, Pack(20, 20, 20, 255));
  ASSERT_EQ(zarvoDrawDualMeteoData(surface, file, kWindU, kWindV, barbs), 1);
  StyleHandle isobars = zarvoCreateStyle();
  zarvoSetMeteoUnit(isobars, 17);
  zarvoSetIsolineColor(isobars, Pack(255, 255, 255, 255));
  zarvoSetIsolineLabelBackgroundColor(isobars, Pack(255, 255, 255, 255));
  zarvoSetIsolineLabelFrameColor(isobars, Pack(60, 60, 60, 255));
  zarvoSetIsolineLabelTextColor(isobars, Pack(0, 0, 0, 255));
  ASSERT_EQ(zarvoDrawIsolines(surface, file, kPressure, isobars, 400.0), 1);
  LegendHandle legend = zarvoCreateLegendObject(wind, 18, 18);
  ASSERT_EQ(zarvoDropLegendOnSurface(legend, surface, 10, 10), 1);
  const std::vector<uint8_t> pixels = ReadSurface(surface);

  // Antialiased edges may round differently between drivers.
  EXPECT_TRUE(zarvo::test_support::RenderChecker().Check("render-scene", {kWidth, kHeight, pixels}, {8, 0.005}));
  zarvoDeleteLegendObject(legend);
  zarvoDeleteStyle(isobars);
  zarvoDeleteStyle(barbs);
  zarvoDeleteStyle(wind);
  zarvoDeleteSurface(surface);
  zarvoCloseGribFile(file);
  zarvoSetTilePath("");
}

bool IsWhite(Rgb c) { return c.r >= 250 && c.g >= 250 && c.b >= 250; }
bool IsBlack(Rgb c) { return c.r <= 5 && c.g <= 5 && c.b <= 5; }

// Whether any pixel of the 3 x 3 block round (x, y) passes the test.
template <typename Test>
bool AnyNear(const std::vector<uint8_t>& pixels, int x, int y, Test test) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (test(At(pixels, x + dx, y + dy))) return true;
    }
  }
  return false;
}

// Two routes in one collection: each route is one line, the routes are not
// joined to each other, and every point is marked, as the flags ask.
TEST_F(SceneDrawingTest, RouteCollectionDrawsEachRouteOnItsOwn) {
  const auto& core = zarvo::core::CoreFactoryRegistry::Instance();
  const double positions[2][2][2] = {{{20.0, -40.0}, {20.0, -10.0}}, {{-20.0, 10.0}, {-20.0, 40.0}}};
  auto collection = core.GetRouteCollectionFactory()->Create();
  for (const auto& routePositions : positions) {
    auto route = core.GetRouteFactory()->Create();
    for (const auto& position : routePositions) {
      route->Add(core.GetRoutePointFactory()->Create(position[0], position[1]));
    }
    collection->Add(route);
  }
  zarvo::SharedHandle<zarvo::core::IRouteCollection> handle{collection};
  GeoConverterHandle converter = zarvoCreateGeoConverter(kWidth, kHeight, 512, 0.0, 0.0);
  int pointX[2][2] = {};
  int pointY[2][2] = {};
  for (int r = 0; r < 2; ++r) {
    for (int p = 0; p < 2; ++p) {
      ASSERT_EQ(zarvoGeo2Screen(converter, positions[r][p][0], positions[r][p][1], &pointX[r][p], &pointY[r][p]), 1);
    }
  }
  zarvoDeleteGeoConverter(converter);

  struct Case {
    int flags;
    bool lines;
    bool marks;
  };
  for (const Case c : {Case{1, false, true}, Case{2, true, false}, Case{3, true, true}, Case{0x103, true, true}}) {
    SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
    zarvoSetSurfaceCenterPoint(surface, 0.0, 0.0);
    zarvoSetSurfaceRadius(surface, 512);
    zarvoClearSurface(surface, Pack(0, 0, 0, 255));
    ASSERT_EQ(zarvoDrawRoutesCollection(surface, &handle, Pack(255, 255, 255, 255), c.flags), 1);
    const std::vector<uint8_t> pixels = ReadSurface(surface);
    for (int r = 0; r < 2; ++r) {
      const int midX = (pointX[r][0] + pointX[r][1]) / 2;
      EXPECT_EQ(AnyNear(pixels, midX, pointY[r][0], IsWhite), c.lines) << "route " << r << ", flags " << c.flags;
      // Left of a route's first point only its mark reaches.
      EXPECT_EQ(IsWhite(At(pixels, pointX[r][0] - 2, pointY[r][0])), c.marks)
          << "route " << r << ", flags " << c.flags;
      EXPECT_EQ(IsWhite(At(pixels, pointX[r][1] + 1, pointY[r][1])), c.marks)
          << "route " << r << ", flags " << c.flags;
    }
    // Half-way from the first route's end to the second route's start.
    const int gapX = (pointX[0][1] + pointX[1][0]) / 2;
    const int gapY = (pointY[0][1] + pointY[1][0]) / 2;
    EXPECT_FALSE(AnyNear(pixels, gapX, gapY, [](Rgb near) { return !IsBlack(near); })) << "flags " << c.flags;
    zarvoDeleteSurface(surface);
  }

  // An empty collection draws nothing and says so; a handle without a collection is refused.
  SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
  zarvoClearSurface(surface, Pack(0, 0, 0, 255));
  zarvo::SharedHandle<zarvo::core::IRouteCollection> empty{core.GetRouteCollectionFactory()->Create()};
  EXPECT_EQ(zarvoDrawRoutesCollection(surface, &empty, Pack(255, 255, 255, 255), 3), 0);
  zarvo::SharedHandle<zarvo::core::IRouteCollection> none{};
  EXPECT_EQ(zarvoDrawRoutesCollection(surface, &none, Pack(255, 255, 255, 255), 3), 0);
  EXPECT_EQ(zarvoDrawRoutesCollection(surface, nullptr, Pack(255, 255, 255, 255), 3), 0);
  const std::vector<uint8_t> pixels = ReadSurface(surface);
  size_t lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0;
  EXPECT_EQ(lit, 0u);
  zarvoDeleteSurface(surface);
}

// The forecast's valid time, formatted month first, at the middle of the
// view less (200, 50), in the time stamp's green: the same pixels as the text
// drawn there, in another colour.
TEST_F(SceneDrawingTest, TimeStampShowsTheValidTimeBelowTheCentre) {
  GribHandle file = zarvoOpenGribFile("fixtures/forecast.grb2");
  ASSERT_NE(file, nullptr);
  auto inkOf = [](const std::vector<uint8_t>& pixels) {
    std::vector<bool> ink(pixels.size() / 4);
    for (size_t i = 0; i < ink.size(); ++i) {
      ink[i] = pixels[4 * i] != 0 || pixels[4 * i + 1] != 0 || pixels[4 * i + 2] != 0;
    }
    return ink;
  };
  auto drawn = [&](auto draw) {
    SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
    zarvoClearSurface(surface, Pack(0, 0, 0, 255));
    draw(surface);
    std::vector<uint8_t> pixels = ReadSurface(surface);
    zarvoDeleteSurface(surface);
    return pixels;
  };
  // Text positions count from the bottom edge; the interface's rows from the top.
  const int textX = kWidth / 2 - 200;
  const int textY = kHeight / 2 - 50;

  const char* expected[] = {"Time: 01/15/2024 00:00:00", "Time: 01/15/2024 06:00:00", "Time: 01/15/2024 12:00:00"};
  for (int compound = 0; compound < 3; ++compound) {
    zarvoGoToCompound(file, compound);
    int result = -1;
    const std::vector<uint8_t> stamp = drawn([&](SurfaceHandle s) { result = zarvoDrawTimeStamp(s, file, kWindU); });
    ASSERT_EQ(result, 1);
    const std::vector<uint8_t> text =
        drawn([&](SurfaceHandle s) { ASSERT_EQ(zarvoDrawText(s, expected[compound], textX, textY), 1); });
    const std::vector<bool> stampInk = inkOf(stamp);
    ASSERT_EQ(stampInk, inkOf(text)) << expected[compound];

    size_t inked = 0;
    int firstColumn = kWidth;
    int lastRow = 0;
    for (size_t i = 0; i < stampInk.size(); ++i) {
      if (!stampInk[i]) continue;
      ++inked;
      const int x = static_cast<int>(i % kWidth);
      const int y = static_cast<int>(i / kWidth);
      firstColumn = std::min(firstColumn, x);
      lastRow = std::max(lastRow, y);
      // One colour, (0.5, 0.8, 0.2), at every coverage.
      const int r = stamp[4 * i];
      const int g = stamp[4 * i + 1];
      const int b = stamp[4 * i + 2];
      if (g >= 40) {
        EXPECT_NEAR(r * 8.0 / g, 5.0, 0.6) << x << "," << y;
        EXPECT_NEAR(b * 8.0 / g, 2.0, 0.6) << x << "," << y;
      }
    }
    EXPECT_GT(inked, 200u);
    EXPECT_NEAR(firstColumn, textX, 3);
    // Nothing but descenders below the baseline (row kHeight - textY from the top).
    EXPECT_LE(lastRow, kHeight - textY + 6);
    EXPECT_GT(lastRow, kHeight - textY - 3);
  }

  // A field the compound does not hold draws nothing.
  const std::vector<uint8_t> none = drawn([&](SurfaceHandle s) { EXPECT_EQ(zarvoDrawTimeStamp(s, file, 0x1ULL), 0); });
  EXPECT_EQ(std::count(none.begin(), none.end(), uint8_t{0}), static_cast<std::ptrdiff_t>(none.size() / 4 * 3));
  zarvoCloseGribFile(file);
}

// Crops of the tile layers land in the caller's framebuffer: the layers, not
// the surface's picture. The layers hold the view's rows from the top (the
// surface flips them when it draws the map), and the crop's origin is
// (x, height - y) of the layers; crops outside the view draw nothing.
TEST_F(SceneDrawingTest, MapObjectsCropTakesTheTileLayers) {
  TileStoreFixture store;
  SurfaceHandle surface = CornerSurface(store);
  ASSERT_EQ(zarvoDrawMap(surface), 1);
  zarvoClearSurface(surface, Pack(0, 0, 0, 255));  // the crop does not read the picture

  const int width = 256;
  const int height = 256;
  GLuint framebuffer = 0;
  GLuint texture = 0;
  glGenFramebuffers(1, &framebuffer);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  auto clearCrop = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  };
  // Pixel (fx, fy) of the crop's framebuffer.
  auto cropPixel = [&](int fx, int fy) {
    uint8_t rgba[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(fx, fy, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return Rgb{rgba[0], rgba[1], rgba[2]};
  };
  const Rgb untouched{255, 0, 255};

  // x = 512, y = 24: view columns 512 to 767 and rows 232 to 487 from the
  // top, round the view's centre (640, 360), where the four coloured tiles meet.
  clearCrop();
  ASSERT_EQ(zarvoCropMapObjectsSurface(surface, framebuffer, texture, 512, 24, width, height), 1);
  EXPECT_EQ(cropPixel(64, 64), (Rgb{200, 40, 40})) << "tile (3, 3), above and left of the centre";
  EXPECT_EQ(cropPixel(192, 64), (Rgb{40, 200, 40})) << "tile (4, 3)";
  EXPECT_EQ(cropPixel(64, 192), (Rgb{40, 40, 200})) << "tile (3, 4)";
  EXPECT_EQ(cropPixel(192, 192), (Rgb{200, 200, 40})) << "tile (4, 4)";
  // The tiles meet at view column 640 and row 360.
  EXPECT_EQ(cropPixel(127, 127), (Rgb{200, 40, 40}));
  EXPECT_EQ(cropPixel(128, 128), (Rgb{200, 200, 40}));

  const struct {
    int x, y;
  } outside[] = {{-width - 1, 24}, {kWidth + 1, 24}, {512, -height - 1}, {512, kHeight + 1}};
  for (const auto& crop : outside) {
    clearCrop();
    EXPECT_EQ(zarvoCropMapObjectsSurface(surface, framebuffer, texture, crop.x, crop.y, width, height), 0);
    EXPECT_EQ(cropPixel(128, 128), untouched) << crop.x << "," << crop.y;
  }
  zarvoDeleteSurface(surface);

  // Without tile layers there is nothing to crop.
  zarvoSetTilePath("");
  surface = zarvoCreateSurface(kWidth, kHeight);
  clearCrop();
  EXPECT_EQ(zarvoCropMapObjectsSurface(surface, framebuffer, texture, 512, 24, width, height), 0);
  EXPECT_EQ(cropPixel(128, 128), untouched);
  zarvoDeleteSurface(surface);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
}

}  // namespace
