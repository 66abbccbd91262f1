// A map scene composed through the C interface: chart tiles from a tile store,
// a forecast's wind as colours and barbs, isobars, a legend, a route and a
// ship. Checks where tiles, routes and circles land, and compares the whole
// picture with a committed reference.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CoreFactoryRegistry.h"
#include "core/SharedHandle.h"
#include "parse/zarvoParse.h"
#include "render/Source/zarvoRender.h"
#include "render/tests/TileStoreFixture.h"

namespace {

using zarvo::render::testing_support::RecordOf;
using zarvo::render::testing_support::SolidPng;
using zarvo::render::testing_support::TileStoreFixture;

constexpr uint64_t kWindU = 0x20267000AULL;
constexpr uint64_t kWindV = 0x20367000AULL;
constexpr uint64_t kPressure = 0x301650000ULL;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr const char* kReference = "fixtures/scene.reference.png";

int Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  int packed = 0;
  std::memcpy(&packed, bytes, sizeof packed);
  return packed;
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// RGBA pixels of a surface, row 0 at the top.
std::vector<uint8_t> ReadSurface(SurfaceHandle surface) {
  int fbo = -1;
  EXPECT_EQ(zarvoExportSurfaceToOpenGL(surface, &fbo), 1);
  std::vector<uint8_t> bottomUp(static_cast<size_t>(kWidth * kHeight * 4));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::vector<uint8_t> topDown(bottomUp.size());
  const size_t row = kWidth * 4;
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(&topDown[y * row], &bottomUp[(kHeight - 1 - y) * row], row);
  }
  return topDown;
}

Rgb At(const std::vector<uint8_t>& pixels, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  if (image.width != kWidth || image.height != kHeight) {
    png_image_free(&image);
    return false;
  }
  pixels.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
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
};

TEST_F(SceneDrawingTest, TilesRoutesAndCirclesLandWhereTheirPositionsAre) {
  TileStoreFixture store;
  MakeStore(store);
  ASSERT_EQ(zarvoSetTilePath(store.prefix().c_str()), 0);
  SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
  zarvoSetSurfaceCenterPoint(surface, 0.0, 0.0);
  zarvoSetSurfaceRadius(surface, 512);
  zarvoClearSurface(surface, Pack(0, 0, 0, 255));
  ASSERT_EQ(zarvoDrawMap(surface), 1);

  // A route from 10 S 20 W to 10 N 20 E and a ship at 20 N 60 E.
  const auto& core = zarvo::core::CoreFactoryRegistry::Instance();
  auto route = core.GetRouteFactory()->Create();
  route->Add(core.GetRoutePointFactory()->Create(-10.0, -20.0));
  route->Add(core.GetRoutePointFactory()->Create(10.0, 20.0));
  zarvo::core::SharedHandle<zarvo::core::IRoute> routeHandle{route};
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

// Wind over chart tiles, as the program shows it. ZARVO_WRITE_REFERENCE=1
// writes the picture as the new reference instead of comparing.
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

  const char* write = std::getenv("ZARVO_WRITE_REFERENCE");
  if (write != nullptr && std::string(write) == "1") {
    ASSERT_TRUE(WritePng(kReference, pixels));
  } else {
    std::vector<uint8_t> reference;
    ASSERT_TRUE(ReadPng(kReference, reference)) << kReference;
    size_t different = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
      for (size_t c = 0; c < 3; ++c) {
        if (std::abs(static_cast<int>(pixels[i + c]) - static_cast<int>(reference[i + c])) > 8) {
          ++different;
          break;
        }
      }
    }
    // Antialiased edges may round differently between drivers.
    EXPECT_LT(different, pixels.size() / 4 / 200) << different << " pixels differ";
    if (different >= pixels.size() / 4 / 200) {
      WritePng("scene.actual.png", pixels);
    }
  }
  zarvoDeleteLegendObject(legend);
  zarvoDeleteStyle(isobars);
  zarvoDeleteStyle(barbs);
  zarvoDeleteStyle(wind);
  zarvoDeleteSurface(surface);
  zarvoCloseGribFile(file);
  zarvoSetTilePath("");
}

}  // namespace
