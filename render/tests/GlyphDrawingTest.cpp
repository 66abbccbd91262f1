/*
 * Draws glyphs, polylines, circles and routes with the real OpenGL renderers and checks the pixels
 * that come back. The renderer tests share one path: create a surface, bind its framebuffer, draw,
 * bind framebuffer 0 and read the picture. The route tests let the surface do its own drawing
 * through render(). Renderers take window coordinates with row 0 at the top while pictures hold
 * the bottom row first, so expected rows are flipped by hand. GL state such as the bound
 * framebuffer, the program and the line width belongs to the context and outlives a single draw.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GlTestSupport.h"
#include "core/CoreFactoryRegistry.h"
#include "render/projection/MercatorConvertCoordinate.h"
#include "render/drawing/ArrowObjectRenderer.h"
#include "render/drawing/CircleInstancesRenderer.h"
#include "render/drawing/CircleRenderer.h"
#include "render/drawing/DirectionArrow.h"
#include "render/drawing/FramePolyline.h"
#include "render/drawing/PolylineRenderer.h"
#include "render/surfaces/SailRouteSurface.h"
#include "render/drawing/WindBarb.h"

namespace zarvo::render {
namespace {

using namespace testing_support;

// Target leaves the new surface's framebuffer bound and the viewport at its size, so whatever a
// test draws next lands there pixel for pixel. The caller keeps the returned pointer to read the
// surface afterwards.
class GlyphDrawingTest : public GlTest {
 protected:
  // Binds a surface cleared to opaque white as the drawing target.
  std::shared_ptr<OpenGLSurface> Target(int width, int height) {
    auto surface = std::make_shared<OpenGLSurface>(width, height, false);
    surface->Clear(Color{255, 255, 255, 255});
    glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFrameBuffer());
    glViewport(0, 0, width, height);
    return surface;
  }
};

// Smoothed lines carry their coverage in alpha, so only the colour counts on
// opaque targets; on transparent surfaces the alpha tells drawn from cleared.
bool IsRed(Rgba c) { return c.r > 200 && c.g < 60 && c.b < 60; }
// The alpha test matters on route surfaces: their clear colour is (255, 26, 26, 0), which IsRed
// alone would accept as red.
bool IsDrawnRed(Rgba c) { return IsRed(c) && c.a > 0; }

// Counts over the half-open box from (x0, y0) up to but not including (x1, y1), in bottom-first
// rows. Nothing clips the box, so it must lie within the picture.
int CountRed(const Picture& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += IsRed(p.at(x, y)) ? 1 : 0;
  return n;
}

TEST_F(GlyphDrawingTest, BarbPointsUpAtAngleZeroAndLeftAtNinety) {
  const uint8_t red[3] = {255, 0, 0};
  auto barb = std::make_shared<WindBarb>(10);
  barb->build();
  for (const float angle : {0.0f, 90.0f}) {
    auto target = Target(100, 100);
    ArrowObjectRenderer(100, 100).draw(barb, red, 50, 50, angle);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const Picture p = Read(*target);  // rows bottom first: window y = 99 - pixel row
    // The limit of 15 leaves the 20-pixel shaft some room for ragged ends, and the blank areas
    // start about five pixels beyond each end.
    if (angle == 0.0f) {
      // The 20-pixel shaft runs from row 40 to row 60 at column 50.
      EXPECT_GT(CountRed(p, 49, 40, 52, 60), 15);
      EXPECT_EQ(CountRed(p, 0, 0, 100, 35), 0);
      EXPECT_EQ(CountRed(p, 0, 66, 100, 100), 0);
    } else {
      // Turned by 90 degrees the shaft lies along row 50, so the same limits now apply to columns
      // 40 to 60.
      EXPECT_GT(CountRed(p, 40, 48, 60, 52), 15);
      EXPECT_EQ(CountRed(p, 0, 0, 35, 100), 0);
    }
  }
}

// Two segments and a vertex without a partner, which a line draw leaves out.
class DanglingVertexGlyph : public BasePolyline {
 public:
  void build() override { points_ = {0.0f, -4.0f, 0.0f, 4.0f, -2.0f, 0.0f, 2.0f, 0.0f, 3.0f, 3.0f}; }
};

// A glyph pass queues its glyphs and draws them at once: the blended,
// multisampled result must equal drawing them one by one, overlaps, colour
// changes and odd vertex counts included.
TEST_F(GlyphDrawingTest, QueuedPassDrawsTheSamePixelsAsSingleGlyphs) {
  const int width = 160;
  const int height = 120;
  std::vector<std::shared_ptr<BasePolyline>> glyphs;
  for (const int32_t knots : {0, 5, 15, 35, 65, 120, 175}) {
    glyphs.push_back(std::make_shared<WindBarb>(knots));
  }
  glyphs.push_back(std::make_shared<DirectionArrow>());
  for (auto& glyph : glyphs) glyph->build();
  glyphs.push_back(std::make_shared<DanglingVertexGlyph>());
  const uint8_t dark[3] = {20, 20, 20};
  const uint8_t red[3] = {230, 30, 10};

  // Paints the same scene in either mode. Position, glyph, colour and angle all follow from n, so
  // the two pictures can differ only through queue or draw.
  auto paint = [&](bool queued) {
    auto surface = std::make_shared<OpenGLSurface>(width, height, true);
    glBindFramebuffer(GL_FRAMEBUFFER, surface->GetFrameBuffer());
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The cleared pixels have the dark glyph colour with alpha 0: blending a dark edge leaves its
    // colour unchanged, and alpha still tells drawn pixels from empty ones.
    glClearColor(20 / 255.0f, 20 / 255.0f, 20 / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ArrowObjectRenderer renderer(width, height);
    int n = 0;
    // Every 9 pixels, so neighbouring glyphs overlap.
    for (int32_t y = 6; y < height; y += 9) {
      // 18 columns by 13 rows give 234 glyphs.
      for (int32_t x = 5; x < width; x += 9, ++n) {
        const auto& glyph = glyphs[static_cast<size_t>(n) % glyphs.size()];
        // Colours change every 17 glyphs against 18 glyphs a row, so the change moves along from
        // row to row: n 0 to 33 is dark, 34 to 50 red, 51 to 84 dark again.
        const uint8_t* color = (n / 17) % 3 == 2 ? red : dark;
        const float angle = static_cast<float>(n) * 37.3f - 180.0f;
        if (queued) {
          renderer.queue(*glyph, color, x, y, angle);
        } else {
          renderer.draw(glyph, color, x, y, angle);
        }
      }
    }
    // Queued glyphs must reach the surface here, while its framebuffer is still bound and blending
    // is still on.
    renderer.flush();
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // OpenGL cannot read pixels straight from a multisampled framebuffer, so the result is first
    // copied into a plain surface.
    auto resolved = std::make_shared<OpenGLSurface>(width, height, false);
    resolved->CopyFrom(surface, 0, 0, width, height, false, false);
    return Read(*resolved);
  };
  const Picture single = paint(false);
  const Picture queued = paint(true);
  int drawn = 0;
  // Starts at byte 3 and steps by 4 to look at alpha alone. Without the coverage check, two blank
  // pictures would compare equal and pass; at least a tenth of the 19200 pixels must be drawn.
  for (size_t i = 3; i < single.bytes.size(); i += 4) drawn += single.bytes[i] > 0 ? 1 : 0;
  EXPECT_GT(drawn, width * height / 10);
  EXPECT_TRUE(single.bytes == queued.bytes);
}

TEST_F(GlyphDrawingTest, EmptyPolylineChangesNoState) {
  auto target = Target(20, 20);
  GLint programBefore = -1;
  // With no program bound beforehand, a draw that got as far as selecting its shader would show up
  // in the query below. The first draw has no polyline at all, the second has one without points.
  glUseProgram(0);
  PolylineRenderer renderer(20, 20);
  renderer.draw(PolylineRenderer::kStrip, 4.0f);
  renderer.setPolyline(std::make_shared<FramePolyline>(20, 20, 0, 0, 0, 0));  // never built: no points
  renderer.draw(PolylineRenderer::kStrip, 4.0f);
  glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
  EXPECT_EQ(programBefore, 0);
  GLfloat lineWidth = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &lineWidth);
  // 1 is OpenGL's initial line width, so a leftover 4 from either draw would be noticed.
  EXPECT_EQ(lineWidth, 1.0f);
}

TEST_F(GlyphDrawingTest, FrameStripOutlinesTheRectangle) {
  auto target = Target(200, 100);
  PolylineRenderer renderer(200, 100);
  auto frame = std::make_shared<FramePolyline>(200, 100, 10, 20, 100, 50);
  frame->build();
  renderer.setPolyline(frame);
  renderer.setColor(Color{255, 0, 0, 255});
  renderer.draw(PolylineRenderer::kStrip, 1.0f);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const Picture p = Read(*target);
  // Top edge at pixel row 20 (window row 79 or 80), inside stays white.
  EXPECT_GT(CountRed(p, 12, 78, 108, 82), 90);
  // The frame spans window rows 20 to 70, which are picture rows 30 to 80, and columns 10 to 110.
  // The box checked stays five pixels or more inside each edge.
  EXPECT_EQ(CountRed(p, 15, 35, 105, 75), 0);
  GLfloat lineWidth = 0.0f;
  glGetFloatv(GL_LINE_WIDTH, &lineWidth);
  EXPECT_EQ(lineWidth, 1.0f);
}

TEST_F(GlyphDrawingTest, CircleIsOpaqueWithinItsRadius) {
  auto target = Target(200, 100);
  const uint8_t red[3] = {255, 0, 0};
  CircleRenderer(200, 100).draw(100, 50, 5, red);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const Picture p = Read(*target);
  // The centre (100, 50) is halfway up the 100-pixel surface, so the flipped rows need no
  // correction here.
  for (int y = 40; y < 60; ++y) {
    for (int x = 90; x < 110; ++x) {
      // Fragment centres sit at half pixels.
      const double d = std::hypot(x + 0.5 - 100.0, y + 0.5 - 50.0);
      // Centres between 4.9 and 5.1 from the middle may round either way and are left unchecked.
      // Pixel (103, 53) is 4.95 away and skipped, (104, 50) at 4.53 must be red and (105, 50) at
      // 5.52 white.
      if (d <= 4.9) {
        EXPECT_EQ(p.at(x, y), (Rgba{255, 0, 0, 255})) << x << "," << y;
      } else if (d >= 5.1) {
        EXPECT_EQ(p.at(x, y), (Rgba{255, 255, 255, 255})) << x << "," << y;
      }
    }
  }
}

TEST_F(GlyphDrawingTest, InstancedCirclesLandAtTheirPixels) {
  auto target = Target(200, 100);
  const uint8_t red[3] = {255, 0, 0};
  CircleInstancesRenderer(200, 100).draw({{20, 20}, {150, 70}}, 3, red);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const Picture p = Read(*target);
  EXPECT_TRUE(IsRed(p.at(20, 79)));  // pixel row 20 is window row 79/80
  EXPECT_TRUE(IsRed(p.at(150, 29)));
  // The box holds the first circle alone. A total of exactly twice its count means the second has
  // as many pixels and nothing red lies elsewhere.
  EXPECT_EQ(CountRed(p, 0, 0, 200, 100), 2 * CountRed(p, 10, 70, 30, 90));
}

// Builds a route from latitude and longitude pairs in degrees, in the order given; an empty list
// yields a route without points.
std::shared_ptr<core::IRoute> RouteOf(std::initializer_list<std::pair<double, double>> positions) {
  const auto& registry = core::CoreFactoryRegistry::Instance();
  auto route = registry.GetRouteFactory()->Create();
  for (const auto& [lat, lon] : positions) {
    auto point = registry.GetRoutePointFactory()->Create();
    point->SetPosition(lat, lon);
    route->Add(point);
  }
  return route;
}

TEST_F(GlyphDrawingTest, RouteSurfaceDrawsLinesAndPointCircles) {
  const int width = 400;
  const int height = 200;
  const int32_t red = ColorToInt(Color{255, 0, 0, 255});
  auto route = RouteOf({{0.0, -10.0}, {0.0, 0.0}, {5.0, 10.0}});
  // Has the same size, radius and centre as the surfaces below, so its screen positions are also
  // theirs.
  MercatorConvertCoordinate converter(width, height, 200, 0.0, 0.0);
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  converter.Geo2Screen(0.0, -10.0, x0, y0);
  converter.Geo2Screen(0.0, 0.0, x1, y1);

  struct Case {
    int32_t flags;
    bool line;
    bool circle;
  };
  // Bit 1 of the flags turns on the point circles and bit 2 the lines. Each case renders into a
  // surface of its own, so nothing carries over.
  for (const Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, false}, Case{3, true, true}}) {
    SailRouteSurface surface(route, red, width, height, 200, 0.0, 0.0, c.flags);
    surface.render();
    if (c.flags == 3) SaveForViewing(surface, "route");
    const Picture p = Read(surface);
    // The first two points share latitude 0, so the line between them is level and its middle lies
    // well away from both circles. The line may fall on either side of a pixel boundary, hence the
    // two rows tried.
    const int midX = (x0 + x1) / 2;
    const int row = height - 1 - y0;
    EXPECT_EQ(IsDrawnRed(p.at(midX, row)) || IsDrawnRed(p.at(midX, row + 1)), c.line) << "flags " << c.flags;
    // Below the first point, away from the line: only its circle reaches there.
    EXPECT_EQ(IsDrawnRed(p.at(x0, row - 2)), c.circle) << "flags " << c.flags;
    if (c.flags == 0) {
      EXPECT_EQ(p.at(0, 0).a, 0);
    }
  }
}

TEST_F(GlyphDrawingTest, RouteLinesOfTheOptimisedGreenAreThinner) {
  auto route = RouteOf({{0.0, -30.0}, {0.0, 30.0}});
  // Smoothed lines spread their width over soft edges: the coverage across
  // the line, summed, is its width.
  auto coverage = [&](Color color) {
    SailRouteSurface surface(route, ColorToInt(color), 400, 200, 200, 0.0, 0.0, SailRouteSurface::kDrawLines);
    surface.render();
    const Picture p = Read(surface);
    int sum = 0;
    // The route runs along the equator, so column 200 crosses it at a right angle. Two fully
    // covered pixels sum to 510, which gives a width of 2.
    for (int y = 0; y < 200; ++y) sum += p.at(200, y).a;
    return sum / 255.0;
  };
  // One level of green separates the two colours, yet the widths are 2 and 3: the thinner line
  // depends on the exact colour.
  EXPECT_NEAR(coverage(Color{0, 112, 0, 255}), 2.0, 0.5);
  EXPECT_NEAR(coverage(Color{0, 113, 0, 255}), 3.0, 0.5);
}

TEST_F(GlyphDrawingTest, EmptyRouteDrawsNothing) {
  SailRouteSurface surface(RouteOf({}), ColorToInt(Color{0, 0, 255, 255}), 64, 32, 200, 0.0, 0.0, 3);
  surface.render();
  const Picture p = Read(surface);
  EXPECT_EQ(p.at(32, 16), (Rgba{255, 26, 26, 0}));  // the new surface's own clear colour, not the route's
}

}  // namespace
}  // namespace zarvo::render
