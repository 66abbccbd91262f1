// The C interface of the engine, used as a client would: handles, value
// colours and drawing onto surfaces read back through OpenGL.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/testing/TemporaryFolder.h"
#include "render/zarvoRender.h"
#include "render/tests/PackedColor.h"
#include "render/tests/SurfacePixels.h"

namespace {

using zarvo::render::testing_support::Pack;

constexpr uint64_t kNoId = ~uint64_t{0};

// The channels are int rather than uint8_t so that a failure message prints numbers and not
// characters.
struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Gives the tests one shared GL context and helpers to look at single pixels. ReadSurface returns
// the top row first, as the frame test shows: a frame at y 20 has its top edge in row 20 of the
// buffer.
class RenderInterfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The display comes first because glewInit needs a current GL context.
    ASSERT_EQ(zarvoInitDisplayMode(false), 1);
    // Has to be set before glewInit, which reads it while looking up the entry points.
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
  }

  static std::vector<uint8_t> ReadSurface(SurfaceHandle surface, int width, int height) {
    return zarvo::render::testing_support::ReadSurfacePixels(surface, width, height);
  }

  static Rgba At(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    // There is no bounds check: x and y must lie inside the picture the buffer was read from.
    const size_t i = static_cast<size_t>((y * width + x) * 4);
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }

  // A one-pixel line drawn with smoothing may fall on either neighbour of the
  // exact row or column and carry partial alpha: look for its colour nearby.
  static bool LineNear(const std::vector<uint8_t>& pixels, int width, int x, int y, Rgba color) {
    // The neighbours are read unchecked as well, so the point asked for must be at least one pixel
    // away from every border.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const Rgba c = At(pixels, width, x + dx, y + dy);
        // Alpha above 0 is required so that a fully transparent pixel with matching colour
        // channels does not pass for a line.
        if (c.r == color.r && c.g == color.g && c.b == color.b && c.a > 0) {
          return true;
        }
      }
    }
    return false;
  }
};

TEST_F(RenderInterfaceTest, NullAndEmptyHandlesGiveFailureValues) {
  // The outputs start at values no call here would give, so an output written despite a failure is
  // noticed.
  int out = -7;
  double value = -7.0;
  uint8_t rgba[4] = {9, 9, 9, 9};
  EXPECT_EQ(zarvoDeleteSurface(nullptr), 0);
  EXPECT_EQ(zarvoDeleteStyle(nullptr), 0);
  EXPECT_EQ(zarvoDeleteColorScale(nullptr), 0);
  EXPECT_EQ(zarvoDeleteGeoConverter(nullptr), 0);
  EXPECT_EQ(zarvoDeleteImage(nullptr), 0);
  EXPECT_EQ(zarvoDeleteLegendObject(nullptr), 0);
  EXPECT_EQ(zarvoClearSurface(nullptr, 0), 0);
  EXPECT_EQ(zarvoDrawMap(nullptr), 0);
  EXPECT_EQ(zarvoExportSurfaceToOpenGL(nullptr, &out), 0);
  EXPECT_EQ(out, -7);
  EXPECT_EQ(zarvoGetMeteoUnit(nullptr), 0u);
  EXPECT_EQ(zarvoGetValueColor(nullptr, 1.0), 0);
  EXPECT_EQ(zarvoGetScaleEntriesCount(nullptr), 0);
  EXPECT_EQ(zarvoGetScaleEntry(nullptr, 0, &value, rgba), 0);
  // Calls that create something report failure with a null handle; the others return 0.
  EXPECT_EQ(zarvoCreateRotatedImage(nullptr, 45.0), nullptr);
  EXPECT_EQ(zarvoCreateLegendObject(nullptr, 18, 18), nullptr);
  EXPECT_EQ(zarvoDropLegendOnOpenGL(nullptr, 0, 0, 10, 10, 0, 0), 0);
  EXPECT_EQ(zarvoDrawDualMeteoData(nullptr, nullptr, 0, kNoId, nullptr), 0);
  EXPECT_EQ(zarvoDrawIsolines(nullptr, nullptr, 0x300000000ULL, nullptr, 100.0), 0);
  EXPECT_EQ(zarvoDrawTimeStamp(nullptr, nullptr, 0), 0);
  const zarvo::test_support::TemporaryFolder folder("zarvo-render-interface");
  EXPECT_EQ(zarvoExportSurfaceToFile(nullptr, folder.File("never.bmp").c_str(), 0), 0);
  // 0x80000000 is 2147483648, one more than the largest int32.
  EXPECT_EQ(zarvoCreateSurface(0x80000000u, 10), nullptr) << "wider than 32-bit pixel counts";
}

TEST_F(RenderInterfaceTest, LegendThatCannotBeMadeLeavesAnEmptyHandle) {
  StyleHandle style = zarvoCreateStyle();
  // A height of 0 makes the legend impossible, but the style is valid, so an empty handle comes
  // back. With a null style there is no handle at all.
  LegendHandle legend = zarvoCreateLegendObject(style, 18, 0);
  ASSERT_NE(legend, nullptr) << "the factory made nothing, the handle still has to be deleted";
  EXPECT_EQ(zarvoGetLegendWidth(legend), 0);
  EXPECT_EQ(zarvoDropLegendOnSurface(legend, nullptr, 0, 0), 0);
  EXPECT_EQ(zarvoDeleteLegendObject(legend), 0) << "an empty legend handle reports 0 and is freed";
  zarvoDeleteStyle(style);
}

TEST_F(RenderInterfaceTest, DefaultScaleWithoutBuiltInHoldsNothing) {
  // An id without a built-in scale still gives a handle. It can be asked for its entries and must
  // be deleted, but it cannot be assigned to a style.
  ColorScaleHandle none = zarvoCreateDefaultColorScale(0x7777777777777777ULL);
  ASSERT_NE(none, nullptr);
  StyleHandle style = zarvoCreateStyle();
  EXPECT_EQ(zarvoAssignColorScale(style, none), 0);
  EXPECT_EQ(zarvoGetScaleEntriesCount(none), 0);
  // Deleting this empty handle reports 1, unlike an empty legend handle, which reports 0.
  EXPECT_EQ(zarvoDeleteColorScale(none), 1);
  EXPECT_EQ(zarvoDeleteStyle(style), 1);
}

TEST_F(RenderInterfaceTest, ValueColorIsSteppedInTheBaseUnit) {
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateColorScale();
  // Pack gives the bytes r, g, b, a in memory order, so these are the integers to expect for the
  // entries added below with separate channels.
  const int stop0 = Pack(0, 0, 255, 255);
  const int stop1 = Pack(0, 255, 0, 255);
  const int stop2 = Pack(255, 0, 0, 255);
  zarvoAddScaleEntry(scale, 0.0, 0, 0, 255, 255);
  zarvoAddScaleEntry(scale, 10.0, 0, 255, 0, 255);
  zarvoAddScaleEntry(scale, 20.0, 255, 0, 0, 255);
  ASSERT_EQ(zarvoAssignColorScale(style, scale), 1);
  // The scale is deleted right after it is assigned, and the lookups below still work: the style
  // does not need the caller's handle any more.
  ASSERT_EQ(zarvoDeleteColorScale(scale), 1);
  EXPECT_EQ(zarvoGetValueColor(style, 5.0), 0) << "unit 0 has no measure entry";
  ASSERT_EQ(zarvoSetMeteoUnit(style, 2), 1);
  // The stops are at 0, 10 and 20. Values below the first stop take its colour, 10 already takes
  // the second, but 20 still has the second and only larger values take the third. NaN, which
  // fails every comparison, ends at the last stop.
  const struct {
    double value;
    int color;
  } cases[] = {{-5, stop0}, {5, stop0}, {10, stop1}, {15, stop1}, {20, stop1}, {25, stop2}, {0.0 / 0.0, stop2}};
  for (const auto& c : cases) {
    EXPECT_EQ(zarvoGetValueColor(style, c.value), c.color) << c.value;
  }
  // Knots are converted to m/s before the lookup: 25 kn = 12.9 m/s.
  ASSERT_EQ(zarvoSetMeteoUnit(style, 5), 1);
  // 12.9 falls between the stops at 10 and 20. Looked up unconverted, 25 would have given the last
  // colour.
  EXPECT_EQ(zarvoGetValueColor(style, 25.0), stop1);
  // Bounds of the quantity: a range, an open end; never inverted or NaN.
  EXPECT_EQ(zarvoSetValueBounds(style, 0.0, 100.0), 1);
  // HUGE_VAL is infinity, which stands for the open end.
  EXPECT_EQ(zarvoSetValueBounds(style, 0.0, HUGE_VAL), 1);
  EXPECT_EQ(zarvoSetValueBounds(style, 1.0, 0.0), 0);
  EXPECT_EQ(zarvoSetValueBounds(style, 0.0 / 0.0, 1.0), 0);
  EXPECT_EQ(zarvoSetValueBounds(nullptr, 0.0, 1.0), 0);
  zarvoDeleteStyle(style);
}

TEST_F(RenderInterfaceTest, ScaleEntriesReadBackAndOutOfRangeLeavesOutputs) {
  ColorScaleHandle scale = zarvoCreateColorScale();
  zarvoAddScaleEntry(scale, 1.5, 10, 20, 30, 40);
  double value = -1.0;
  uint8_t rgba[4] = {0, 0, 0, 0};
  ASSERT_EQ(zarvoGetScaleEntry(scale, 0, &value, rgba), 1);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(rgba[0], 10);
  EXPECT_EQ(rgba[3], 40);
  // Reset before the failing calls; otherwise the 1.5 read above would hide whether they wrote
  // anything.
  value = -1.0;
  EXPECT_EQ(zarvoGetScaleEntry(scale, 1, &value, rgba), 0);
  EXPECT_EQ(zarvoGetScaleEntry(scale, -1, &value, rgba), 0);
  EXPECT_EQ(value, -1.0);
  EXPECT_EQ(zarvoClearColorScale(scale), 1);
  EXPECT_EQ(zarvoGetScaleEntriesCount(scale), 0);
  zarvoDeleteColorScale(scale);
}

TEST_F(RenderInterfaceTest, GeoConverterTakesLatitudeFirst) {
  GeoConverterHandle converter = zarvoCreateGeoConverter(200, 100, 512, 10.0, 20.0);
  ASSERT_NE(converter, nullptr);
  int x = -1;
  int y = -1;
  // The centre of the view lands on half its size, (200 / 2, 100 / 2).
  EXPECT_EQ(zarvoGeo2Screen(converter, 10.0, 20.0, &x, &y), 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  double latitude = 0.0;
  double longitude = 0.0;
  EXPECT_EQ(zarvoScreen2Geo(converter, 100, 50, &latitude, &longitude), 1);
  // At radius 512 a pixel is 180 / 1024 = 0.176 degrees, so a tolerance of 0.2 allows for a loss
  // of about one pixel.
  EXPECT_NEAR(latitude, 10.0, 0.2);
  EXPECT_NEAR(longitude, 20.0, 0.2);
  // 80 degrees east of the centre is 455 pixels, far beyond the 100 that remain to the right edge.
  EXPECT_EQ(zarvoGeo2Screen(converter, 10.0, 100.0, &x, &y), 0) << "far east of the view";
  EXPECT_EQ(zarvoDeleteGeoConverter(converter), 1);
}

// A picture that cannot be written, and a view setting the engine cannot hold,
// are failures: the call returns 0 and the surface keeps its view.
TEST_F(RenderInterfaceTest, UnwritableExportAndUnusableViewSettingsFail) {
  SurfaceHandle surface = zarvoCreateSurface(64, 32);
  ASSERT_NE(surface, nullptr);
  const zarvo::test_support::TemporaryFolder folder("zarvo-render-interface");
  EXPECT_EQ(zarvoExportSurfaceToFile(surface, folder.File("missing/picture.bmp").c_str(), 0), 0);
  EXPECT_EQ(zarvoExportSurfaceToFile(surface, folder.Path().c_str(), 0), 0) << "a folder";
  EXPECT_EQ(zarvoExportSurfaceToFile(surface, nullptr, 0), 0);
  // The same surface and folder succeed with a plain file name, so the failures above come from
  // the paths.
  EXPECT_EQ(zarvoExportSurfaceToFile(surface, folder.File("picture.bmp").c_str(), 0), 1);

  // A usable view is set first, so that the refused settings below have something to leave
  // unchanged.
  ASSERT_EQ(zarvoSetSurfaceCenterPoint(surface, 0.0, 0.0), 1);
  ASSERT_EQ(zarvoSetSurfaceRadius(surface, 512), 1);
  EXPECT_EQ(zarvoSetSurfaceRadius(surface, 0x80000000u), 0) << "beyond the engine's 32-bit pixels";
  EXPECT_EQ(zarvoSetSurfaceRadius(surface, 0xFFFFFFFFu), 0);
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  // Longitude comes first in this call: the last two pairs fail for latitudes beyond 90 degrees,
  // the others for values that are not finite.
  const double centres[][2] = {{0.0, nan}, {nan, 0.0}, {infinity, 0.0}, {0.0, -infinity}, {0.0, 90.5}, {0.0, -91.0}};
  for (const auto& centre : centres) {
    EXPECT_EQ(zarvoSetSurfaceCenterPoint(surface, centre[0], centre[1]), 0) << centre[0] << ", " << centre[1];
  }
  // The view kept: a circle at the centre still lands in the middle.
  EXPECT_EQ(zarvoDrawGeoCircle(surface, 0.0, 0.0, 4, Pack(255, 0, 0, 255)), 1);
  // A pole is a position, though no view can centre on it.
  EXPECT_EQ(zarvoSetSurfaceCenterPoint(surface, 0.0, 90.0), 1);
  // The setter accepted the pole, so the failure appears only at the drawing call. The Mercator
  // ordinate is infinite at 90 degrees, which leaves the view without a usable centre row.
  EXPECT_EQ(zarvoDrawGeoCircle(surface, 0.0, 0.0, 4, Pack(255, 0, 0, 255)), 0);
  EXPECT_EQ(zarvoDeleteSurface(surface), 1);
}

TEST_F(RenderInterfaceTest, ImageNeedsAllItsBytes) {
  const uint8_t pixels[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  // 2 x 2 pixels of 4 bytes need 16, so 15 is one byte short.
  EXPECT_EQ(zarvoCreateImage(2, 2, pixels, 15), nullptr);
  EXPECT_EQ(zarvoCreateImage(2, 2, nullptr, 16), nullptr);
  // The size is 2^30 * 2^30 * 4 = 2^62 bytes. Cut to 32 bits that is 0, and the 16 bytes given
  // would then seem to be enough.
  EXPECT_EQ(zarvoCreateImage(0x40000000u, 0x40000000u, pixels, 16), nullptr) << "size overflowing 32 bits";
  ImageHandle image = zarvoCreateImage(2, 2, pixels, 16);
  ASSERT_NE(image, nullptr);
  // The rotated image is a handle of its own; both have to be deleted.
  ImageHandle rotated = zarvoCreateRotatedImage(image, 90.0);
  ASSERT_NE(rotated, nullptr);
  EXPECT_EQ(zarvoDeleteImage(rotated), 1);
  EXPECT_EQ(zarvoDeleteImage(image), 1);
}

TEST_F(RenderInterfaceTest, ClearFrameCircleAndImageLandWhereAsked) {
  const int width = 200;
  const int height = 100;
  SurfaceHandle surface = zarvoCreateSurface(width, height);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(zarvoSetSurfaceCenterPoint(surface, 0.0, 0.0), 1);
  ASSERT_EQ(zarvoSetSurfaceRadius(surface, 512), 1);
  // Clearing covers the whole surface, so it has to come before the shapes.
  ASSERT_EQ(zarvoClearSurface(surface, Pack(255, 255, 255, 255)), 1);
  // Left 10, top 20, width 100, height 50: the vertical edges are near columns 10 and 110, the
  // horizontal ones near rows 20 and 70.
  ASSERT_EQ(zarvoDrawFrame(surface, 10, 20, 100, 50, Pack(255, 0, 0, 255)), 1);
  // The centre of the view is pixel (100, 50). With radius 6 the circle reaches to about column
  // 106, so 103 is inside it and 108 outside.
  ASSERT_EQ(zarvoDrawGeoCircle(surface, 0.0, 0.0, 6, Pack(0, 0, 255, 255)), 1);
  const uint8_t green[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
  ImageHandle image = zarvoCreateImage(2, 2, green, 16);
  // 45 degrees east is 64 pixels east of the centre at radius 512 (world of 2048 pixels).
  ASSERT_EQ(zarvoDropImageOnSurface(surface, image, 0.0, 45.0), 1);
  const std::vector<uint8_t> pixels = ReadSurface(surface, width, height);
  const Rgba white{255, 255, 255, 255};
  const Rgba red{255, 0, 0, 255};
  const Rgba blue{0, 0, 255, 255};
  EXPECT_EQ(At(pixels, width, 5, 5), white);
  EXPECT_TRUE(LineNear(pixels, width, 60, 20, red)) << "top edge of the frame";
  EXPECT_TRUE(LineNear(pixels, width, 10, 45, red)) << "left edge of the frame";
  EXPECT_TRUE(LineNear(pixels, width, 110, 45, red)) << "right edge of the frame";
  // The middle of the rectangle, (10 + 100 / 2, 20 + 50 / 2), keeps the background because only
  // the outline is drawn.
  EXPECT_EQ(At(pixels, width, 60, 45), white) << "inside the frame";
  EXPECT_EQ(At(pixels, width, 100, 50), blue) << "circle centre";
  EXPECT_EQ(At(pixels, width, 103, 50), blue);
  EXPECT_EQ(At(pixels, width, 108, 50), white) << "outside the circle";
  EXPECT_EQ(At(pixels, width, 164, 50).g, 255) << "image centred 64 pixels east";
  zarvoDeleteImage(image);
  EXPECT_EQ(zarvoDeleteSurface(surface), 1);
}

TEST_F(RenderInterfaceTest, GeoFrameOutlinesTheRegion) {
  const int width = 400;
  const int height = 300;
  SurfaceHandle surface = zarvoCreateSurface(width, height);
  // Longitude first, then latitude. The converter made below for the same view takes them the
  // other way round, 45.0 before 5.0.
  zarvoSetSurfaceCenterPoint(surface, 5.0, 45.0);
  zarvoSetSurfaceRadius(surface, 1024);
  zarvoClearSurface(surface, Pack(0, 0, 0, 255));
  // Thousandths of a degree, in the order north, east, south, west: 50 to 40 degrees north and 0
  // to 10 degrees east.
  const int32_t region[4] = {50000, 10000, 40000, 0};
  ASSERT_EQ(zarvoDrawGeoFrame(surface, region, Pack(255, 255, 0, 255)), 1);
  // The converter has the same size, radius and centre as the surface, so it tells in which pixels
  // the edges must lie. West and east, 5 degrees from the centre, are 56 pixels away, at columns
  // 144 and 256.
  GeoConverterHandle converter = zarvoCreateGeoConverter(width, height, 1024, 45.0, 5.0);
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  zarvoGeo2Screen(converter, 50.0, 0.0, &x1, &y1);
  zarvoGeo2Screen(converter, 40.0, 10.0, &x2, &y2);
  zarvoDeleteGeoConverter(converter);
  const std::vector<uint8_t> pixels = ReadSurface(surface, width, height);
  const Rgba yellow{255, 255, 0, 255};
  EXPECT_TRUE(LineNear(pixels, width, (x1 + x2) / 2, y1, yellow));
  EXPECT_TRUE(LineNear(pixels, width, (x1 + x2) / 2, y2, yellow));
  EXPECT_TRUE(LineNear(pixels, width, x1, (y1 + y2) / 2, yellow));
  EXPECT_TRUE(LineNear(pixels, width, x2, (y1 + y2) / 2, yellow));
  // The parentheses around the colour are needed because the preprocessor would otherwise split
  // the macro's arguments at the commas inside the braces.
  EXPECT_EQ(At(pixels, width, (x1 + x2) / 2, (y1 + y2) / 2), (Rgba{0, 0, 0, 255}));
  zarvoDeleteSurface(surface);
}

TEST_F(RenderInterfaceTest, LegendHasOneBoxPerStopInTheStopColours) {
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateColorScale();
  const uint8_t stops[3][3] = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    zarvoAddScaleEntry(scale, 10.0 * i, stops[i][0], stops[i][1], stops[i][2], 255);
  }
  zarvoAssignColorScale(style, scale);
  // The style keeps the colours it was given; the legend is made from it after this handle is
  // gone.
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(style, 2);
  LegendHandle legend = zarvoCreateLegendObject(style, 18, 18);
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(zarvoGetLegendWidth(legend), 58);
  // Four rows of 18 pixels: three stops plus the unit.
  EXPECT_EQ(zarvoGetLegendHeight(legend), 72) << "a row per stop and one for the unit";

  const int width = 120;
  const int height = 100;
  SurfaceHandle surface = zarvoCreateSurface(width, height);
  zarvoClearSurface(surface, Pack(255, 255, 255, 255));
  ASSERT_EQ(zarvoDropLegendOnSurface(legend, surface, 10, 5), 1);
  std::vector<uint8_t> pixels = ReadSurface(surface, width, height);
  // Box i covers window rows from 5 + 18 (i + 1), 17 pixels high, columns 10 to 26.
  for (int i = 0; i < 3; ++i) {
    // 8 rows up from the lower edge of a box 17 pixels high is its middle. For the first box that
    // is 5 + 18 + 8 = 31.
    const int windowY = 5 + 18 * (i + 1) + 8;
    // Window rows count from the bottom and the buffer's rows from the top, hence the reversal:
    // window row 31 is buffer row 100 - 1 - 31 = 68. Column 18 is the middle of columns 10 to 26.
    EXPECT_EQ(At(pixels, width, 18, height - 1 - windowY), (Rgba{stops[i][0], stops[i][1], stops[i][2], 255}))
        << "box " << i;
  }

  // The surface's own legend of the style last drawn with: boxes of 18 pixels too.
  EXPECT_EQ(zarvoDrawLegend(surface, 60, 5), 0) << "no style drawn yet: nothing to show";
  zarvoDeleteLegendObject(legend);
  zarvoDeleteStyle(style);
  zarvoDeleteSurface(surface);
}

TEST_F(RenderInterfaceTest, ProxyOverTheCallersFramebufferCropAndExport) {
  const int width = 64;
  const int height = 48;
  GLuint framebuffers[2] = {0, 0};
  GLuint textures[2] = {0, 0};
  glGenFramebuffers(2, framebuffers);
  glGenTextures(2, textures);
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    // The null pointer only reserves storage and leaves the contents undefined, so a surface has
    // to be cleared before its pixels mean anything.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
  }
  // Unbinds the second framebuffer, so the calls below have to bind the one they need.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SurfaceHandle surface = zarvoCreateProxySurface(framebuffers[0], textures[0], width, height);
  ASSERT_NE(surface, nullptr);
  // -1 differs from the names generated above, so the comparisons below prove that the calls wrote
  // their outputs.
  int fbo = -1;
  int texture = -1;
  ASSERT_EQ(zarvoExportSurfaceToOpenGL(surface, &fbo), 1);
  ASSERT_EQ(zarvoExportSurfaceToOpenGLTexture(surface, &texture), 1);
  EXPECT_EQ(fbo, static_cast<int>(framebuffers[0]));
  EXPECT_EQ(texture, static_cast<int>(textures[0]));
  ASSERT_EQ(zarvoClearSurface(surface, Pack(0, 128, 255, 255)), 1);
  EXPECT_EQ(At(ReadSurface(surface, width, height), width, 10, 10), (Rgba{0, 128, 255, 255}));

  // The next frame draws into the other framebuffer.
  ASSERT_EQ(zarvoAttachOpenglObjects(surface, framebuffers[1], textures[1]), 1);
  ASSERT_EQ(zarvoExportSurfaceToOpenGL(surface, &fbo), 1);
  EXPECT_EQ(fbo, static_cast<int>(framebuffers[1]));
  ASSERT_EQ(zarvoClearSurface(surface, Pack(255, 0, 0, 255)), 1);
  // Framebuffer 0 of the pair still holds {0, 128, 255} from the first clear, so the red found
  // there afterwards can only come from this copy.
  EXPECT_EQ(zarvoCropSurface(surface, framebuffers[0], textures[0], 0, height, width, height, 1.0), 1);
  // The surface is pointed back at the first pair because ReadSurface reads whatever the surface
  // is attached to.
  ASSERT_EQ(zarvoAttachOpenglObjects(surface, framebuffers[0], textures[0]), 1);
  EXPECT_EQ(At(ReadSurface(surface, width, height), width, 10, 10), (Rgba{255, 0, 0, 255})) << "cropped copy";

  const zarvo::test_support::TemporaryFolder folder("zarvo-render-interface");
  const std::string path = folder.File("export.bmp");
  ASSERT_EQ(zarvoExportSurfaceToFile(surface, path.c_str(), 1), 1);
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char magic[2] = {0, 0};
  EXPECT_EQ(std::fread(magic, 1, 2, file), 2u);
  std::fclose(file);
  // A BMP file begins with the two letters BM.
  EXPECT_EQ(magic[0], 'B');
  EXPECT_EQ(magic[1], 'M');
  EXPECT_EQ(zarvoDeleteSurface(surface), 1);
  // The test generated these objects, so it deletes them itself, after the surface that refers to
  // them.
  glDeleteFramebuffers(2, framebuffers);
  glDeleteTextures(2, textures);
}

// A blit reports 1 only when it drew: a rectangle without area, or wholly
// left of or below framebuffer 0, copies nothing and returns 0.
TEST_F(RenderInterfaceTest, BlitReportsWhetherItDrew) {
  SurfaceHandle surface = zarvoCreateSurface(8, 8);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(zarvoClearSurface(surface, Pack(255, 0, 0, 255)), 1);
  // The first four have no area. {-8, 0, 8, 8} ends at column -8 + 8 = 0 and so covers only -8 to
  // -1, and {0, -9, 8, 8} stops just below row 0. With INT32_MIN the right edge is still far to
  // the left.
  const int nothing[][4] = {{0, 0, 0, 8}, {0, 0, 8, 0}, {0, 0, -8, 8}, {0, 0, 8, -1},
                            {-8, 0, 8, 8}, {0, -9, 8, 8}, {INT32_MIN, 0, 8, 8}};
  for (const auto& r : nothing) {
    EXPECT_EQ(zarvoBlitSurface(surface, 0, r[0], r[1], r[2], r[3]), 0)
        << r[0] << ", " << r[1] << ", " << r[2] << " x " << r[3];
  }
  uint8_t pixel[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Framebuffer 0 is made blue first, so a red pixel there can only have come from the blit.
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(zarvoBlitSurface(surface, 0, 0, 0, 8, 8), 1);
  // Bound again because glReadPixels reads from the current framebuffer and the blit may have
  // changed the binding.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ((Rgba{pixel[0], pixel[1], pixel[2], pixel[3]}), (Rgba{255, 0, 0, 255})) << "the surface on framebuffer 0";
  // The rectangle covers columns and rows -4 to 3, so a 4 x 4 corner still falls on the
  // framebuffer and counts as drawn.
  EXPECT_EQ(zarvoBlitSurface(surface, 0, -4, -4, 8, 8), 1) << "partly on the framebuffer";
  EXPECT_EQ(zarvoBlitSurface(nullptr, 0, 0, 0, 8, 8), 0);
  EXPECT_EQ(zarvoDeleteSurface(surface), 1);
}

TEST_F(RenderInterfaceTest, OverlongFontPathIsRefusedAndTheSettingKept) {
  // 1024 characters, not counting the terminating zero.
  const std::string overlong(1024, 'a');
  EXPECT_EQ(zarvoSetFontPath(overlong.c_str()), 0);
  EXPECT_EQ(zarvoSetFontPath(nullptr), 0);
  // Surfaces made afterwards still draw text with the font set before.
  SurfaceHandle surface = zarvoCreateSurface(200, 60);
  zarvoClearSurface(surface, Pack(255, 255, 255, 255));
  // Drawing still succeeds, so neither the overlong path nor the null one has replaced the font.
  ASSERT_EQ(zarvoDrawText(surface, "WWW", 10, 20), 1);
  EXPECT_EQ(zarvoDrawText(surface, "", 10, 20), 0) << "nothing to draw";
  const std::vector<uint8_t> pixels = ReadSurface(surface, 200, 60);
  // Counts the pixels whose red channel fell clearly below the white background. Faint smoothed
  // edges at 200 or above do not count, so the test needs real strokes and not just a tint.
  int inked = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    inked += pixels[i] < 200 ? 1 : 0;
  }
  EXPECT_GT(inked, 20);
  zarvoDeleteSurface(surface);
}

}  // namespace
