/*
 * Checks text layout, measuring and drawing against metrics that FreeType gives for the same font.
 * Layout tests compare pen positions and glyph boxes with those metrics directly. Drawing tests
 * render onto a solid surface, find the box around the changed pixels and compare it with the box
 * that layout predicts. The last tests cover a second font and a font file that does not exist.
 */
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/testing/TemporaryFolder.h"
#include "GlTestSupport.h"
#include "render/drawing/DefaultFontPath.h"
#include "render/drawing/TextRenderer.h"

namespace zarvo::render {
namespace {

using namespace testing_support;

constexpr const char* kFont = kDefaultFontPath;

// The font's own metrics at the engine's raster size, read with FreeType here.
class FreeTypeMetrics {
 public:
  FreeTypeMetrics() {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, kFont, 0, &face_);
    // Width 0 means "same as the height", so this asks for 48 pixels. All expected numbers depend
    // on this size matching the renderer's.
    FT_Set_Pixel_Sizes(face_, 0, 48);
  }
  ~FreeTypeMetrics() {
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  // A copy would release the same FreeType handles a second time.
  FreeTypeMetrics(const FreeTypeMetrics&) = delete;
  FreeTypeMetrics& operator=(const FreeTypeMetrics&) = delete;

  struct Metrics {
    int left, top, width, rows;
    long advance;
  };
  // FreeType keeps one glyph slot per face and overwrites it on the next load, so the numbers are
  // returned by value. The advance is in 1/64 pixel, the other fields in whole pixels.
  Metrics of(unsigned long code) const {
    FT_Load_Char(face_, code, FT_LOAD_RENDER);
    const FT_GlyphSlot g = face_->glyph;
    return {g->bitmap_left, g->bitmap_top, static_cast<int>(g->bitmap.width), static_cast<int>(g->bitmap.rows),
            g->advance.x};
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

class TextRendererTest : public GlTest {
 protected:
  FreeTypeMetrics metrics_;
};

TEST_F(TextRendererTest, PenPositionsAndGlyphBoxesFollowTheFontMetrics) {
  TextRenderer renderer(200, 100, kFont, true);
  for (float scale : {0.5f, 0.25f, 1.0f}) {
    SCOPED_TRACE(scale);
    const std::string text = "Hi, AVg!7";
    // The fractions in 10.9 and 20.7 are there to be cut off: the boxes below are expected around
    // 10 and 20.
    const auto quads = renderer.layout(text, 10.9f, 20.7f, scale);
    ASSERT_EQ(quads.size(), text.size());
    int pen = 10;  // the pen starts at whole pixels
    for (size_t i = 0; i < text.size(); ++i) {
      SCOPED_TRACE(text.substr(i, 1));
      const auto m = metrics_.of(static_cast<unsigned char>(text[i]));
      EXPECT_EQ(quads[i].penX, pen);
      EXPECT_NEAR(quads[i].left, pen + m.left * scale, 1.0);
      EXPECT_NEAR(quads[i].right, pen + (m.left + m.width) * scale, 1.0);
      // y grows upwards from the baseline, so the bottom edge is the top bearing less the bitmap's
      // rows.
      EXPECT_NEAR(quads[i].top, 20 + m.top * scale, 1.0);
      EXPECT_NEAR(quads[i].bottom, 20 + (m.top - m.rows) * scale, 1.0);
      // The advance is cut to whole pixels, scaled, and the new pen is cut again, so no fraction
      // carries over. An advance of 29 pixels at scale 0.5 moves the pen from 10 to 24.
      pen = static_cast<int>(pen + static_cast<float>(m.advance >> 6) * scale);
    }
  }
}

TEST_F(TextRendererTest, BytesOutsideTheFirst128TakeNoRoom) {
  TextRenderer renderer(200, 100, kFont, true);
  const size_t glyphsBefore = renderer.glyphCount();
  EXPECT_EQ(glyphsBefore, 129u);  // codes 0-127 and the degree sign
  // The literal is split because B is a hex digit and would otherwise be read as part of the
  // escape.
  const auto quads = renderer.layout("A\xC8" "B", 0.0f, 0.0f, 0.5f);
  EXPECT_EQ(renderer.glyphCount(), glyphsBefore + 1);  // entered as an empty glyph
  // No advance and no width: B starts exactly where the unknown byte did.
  EXPECT_EQ(quads[1].penX, quads[2].penX);
  EXPECT_EQ(quads[1].left, quads[1].right);
  EXPECT_EQ(renderer.glyph('\xC8').texture, 0u);
  EXPECT_EQ(quads[2].penX, static_cast<int>((metrics_.of('A').advance >> 6) * 0.5f));
}

TEST_F(TextRendererTest, DegreeByteDrawsTheDegreeSign) {
  TextRenderer renderer(200, 100, kFont, true);
  const GlyphInfo& degree = renderer.glyph(TextRenderer::kDegreeByte);
  const auto m = metrics_.of(0x00B0);
  EXPECT_NE(degree.texture, 0u);
  EXPECT_EQ(degree.sizeX, m.width);
  EXPECT_EQ(degree.sizeY, m.rows);
  EXPECT_EQ(degree.bearingY, m.top);
  // Compared unshifted, so the renderer has to keep the advance in 1/64 pixel.
  EXPECT_EQ(static_cast<long>(degree.advance), m.advance);
}

TEST_F(TextRendererTest, Measure) {
  TextRenderer renderer(200, 100, kFont, true);
  // Starting at -1 shows that the zeros for an empty string are really written.
  int32_t width = -1;
  int32_t height = -1;
  renderer.measure("", 0.5f, &width, &height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);

  float sum = 0.0f;
  float tallest = 0.0f;
  for (char c : std::string("Hg")) {
    const auto m = metrics_.of(static_cast<unsigned char>(c));
    sum += static_cast<float>((static_cast<uint32_t>(m.advance) + m.left + m.width) >> 6) * 0.25f;
    // The height is that of the tallest bitmap alone; how far a glyph such as g hangs below the
    // baseline does not add to it.
    tallest = std::max(tallest, m.rows * 0.25f);
  }
  width = -1;
  // Either output may be null. The second call checks that width keeps its -7 when it is not asked
  // for.
  renderer.measure("Hg", 0.25f, &width, nullptr);
  EXPECT_EQ(width, static_cast<int>(std::floor(sum + 0.5f)));
  width = -7;
  renderer.measure("Hg", 0.25f, nullptr, &height);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(height, static_cast<int>(std::floor(tallest + 0.5f)));
}

// Half open: right and top lie one past the last pixel. The starting values are inside out, so the
// first pixel sets all four sides, and a box that met no pixel still has right = -1 and counts as
// empty.
struct Box {
  int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
  bool empty() const { return right < 0; }
};

// The smallest box around pixels that differ from the background.
Box InkBox(const Picture& picture, Rgba background) {
  Box box;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!(picture.at(x, y) == background)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::min(box.bottom, y);
        box.top = std::max(box.top, y + 1);
      }
    }
  }
  return box;
}

Box LayoutBox(const std::vector<GlyphQuad>& quads) {
  Box box;
  for (const GlyphQuad& q : quads) {
    // A glyph without width leaves no ink, so its position must not stretch the box.
    if (q.right <= q.left) continue;
    // Rounds outwards to whole pixels: a glyph from 12.3 to 20.1 takes up 12 to 21.
    box.left = std::min(box.left, static_cast<int>(std::floor(q.left)));
    box.right = std::max(box.right, static_cast<int>(std::ceil(q.right)));
    box.bottom = std::min(box.bottom, static_cast<int>(std::floor(q.bottom)));
    box.top = std::max(box.top, static_cast<int>(std::ceil(q.top)));
  }
  return box;
}

// The renderer draws into whatever framebuffer is bound, so the surface is bound around the call.
void DrawOn(OpenGLSurface& surface, TextRenderer& renderer, const TextItem& item) {
  glBindFramebuffer(GL_FRAMEBUFFER, surface.GetFrameBuffer());
  renderer.draw(item);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(TextRendererTest, DrawnInkStaysInsideTheLaidOutBoxes) {
  const Rgba black{0, 0, 0, 255};
  auto surface = MakeSolid(200, 100, black);
  // The same size as the surface, so layout units are surface pixels and the two boxes can be
  // compared.
  TextRenderer renderer(200, 100, kFont, true);
  const TextItem item{"Wind 25\xF8" "C", 12.0f, 30.0f, 0.5f, 1.0f, 1.0f, 1.0f};
  DrawOn(*surface, renderer, item);
  const Picture picture = Read(*surface);
  const Box ink = InkBox(picture, black);
  const Box laidOut = LayoutBox(renderer.layout(item.text, item.x, item.y, item.scale));
  // Stops here if nothing was drawn, since the sides of an empty box mean nothing.
  ASSERT_FALSE(ink.empty());
  EXPECT_NEAR(ink.left, laidOut.left, 1);
  EXPECT_NEAR(ink.right, laidOut.right, 1);
  EXPECT_NEAR(ink.bottom, laidOut.bottom, 1);
  EXPECT_NEAR(ink.top, laidOut.top, 1);
  // Fully covered glyph pixels are drawn at alpha 0.5: white over black gives mid grey.
  int brightest = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) brightest = std::max(brightest, picture.at(x, y).r);
  }
  EXPECT_NEAR(brightest, 128, 2);

  const zarvo::test_support::TemporaryFolder folder("zarvo-render-text");
  EXPECT_TRUE(surface->Save(folder.File("text.bmp").c_str(), true));
}

// The Text program is shared: drawing with a renderer made before another one
// of a different size still lays the text out for its own target.
TEST_F(TextRendererTest, EachRendererDrawsWithItsOwnProjection) {
  const Rgba black{0, 0, 0, 255};
  auto surface = MakeSolid(200, 100, black);
  TextRenderer first(200, 100, kFont, true);
  // Built after first and before the draw, so any projection it left in the shared program would
  // show. The text at x = 100 lies outside its 50 x 50 area.
  TextRenderer second(50, 50, kFont, true);
  const TextItem item{"Ab", 100.0f, 40.0f, 0.5f, 1.0f, 1.0f, 1.0f};
  DrawOn(*surface, first, item);
  const Box ink = InkBox(Read(*surface), black);
  const Box laidOut = LayoutBox(first.layout(item.text, item.x, item.y, item.scale));
  EXPECT_NEAR(ink.left, laidOut.left, 1);
  EXPECT_NEAR(ink.right, laidOut.right, 1);
  EXPECT_NEAR(ink.bottom, laidOut.bottom, 1);
  EXPECT_NEAR(ink.top, laidOut.top, 1);
}

TEST_F(TextRendererTest, TheProgramsBoldFontLoads) {
  TextRenderer renderer(64, 64, ZARVO_TEST_BOLD_FONT, true);
  EXPECT_EQ(renderer.glyphCount(), 129u);
  EXPECT_NE(renderer.glyph('A').texture, 0u);
  EXPECT_NE(renderer.glyph(TextRenderer::kDegreeByte).texture, 0u);
}

TEST_F(TextRendererTest, MissingFontIsLoggedAndDrawsNothing) {
  const zarvo::test_support::TemporaryFolder folder("zarvo-render-text");
  const std::string log = folder.File("debug.log");
  // Set only around the constructor, where the font is opened and the failure logged. It is
  // cleared again so that later tests do not log into this temporary folder.
  setenv("ZARVO_DEBUG_LOG", log.c_str(), 1);
  TextRenderer renderer(64, 64, "/nonexistent/font.ttf", true);
  unsetenv("ZARVO_DEBUG_LOG");

  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("FT_New_Face FAILED! fontFilePath = '/nonexistent/font.ttf'"), std::string::npos);
  EXPECT_EQ(renderer.glyphCount(), 0u);

  const Rgba black{0, 0, 0, 255};
  auto surface = MakeSolid(64, 64, black);
  DrawOn(*surface, renderer, TextItem{"Hello", 5.0f, 20.0f, 0.5f, 1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(InkBox(Read(*surface), black).empty());
  // Layout still returns quads for a renderer without glyphs, each with no advance, so the last
  // one also starts at 5.
  const auto quads = renderer.layout("Hello", 5.0f, 20.0f, 0.5f);
  EXPECT_EQ(quads.back().penX, 5);  // the pen never moves
}

}  // namespace
}  // namespace zarvo::render
