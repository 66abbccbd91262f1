/*
 * Checks the legend's layout by reading rendered pixels back: one coloured box per scale stop,
 * stacked upward from a caption row, with the text in a column on the right. StyleOf builds the
 * scale, the surface is created and rendered, and Read turns it into a picture whose y counts from
 * the bottom, which the coordinates here rely on. Text is detected by counting dark pixels in a
 * region.
 */
#include <gtest/gtest.h>


#include "GlTestSupport.h"
#include "render/style/ColorScale.h"
#include "render/drawing/DefaultFontPath.h"
#include "render/style/Style.h"
#include "render/surfaces/LegendSurface.h"
#include "render/surfaces/SurfaceFactory.h"

namespace zarvo::render {
namespace {

using namespace testing_support;

const Rgba kBackdrop{255, 255, 255, 255};

// Stop i gets the value 5 * i and the colour (10 * i, 200, 200 - 10 * i), so stop 13 is (130, 200,
// 70). From stop 21 on, blue would wrap below zero, so colour checks need shorter scales.
std::shared_ptr<IStyle> StyleOf(int stops, uint32_t unit) {
  auto style = std::make_shared<Style>();
  auto scale = std::make_shared<ColorScale>();
  for (int i = 0; i < stops; ++i) {
    scale->addEntry(ColorScaleEntry{static_cast<float>(i * 5), static_cast<uint8_t>(10 * i), 200,
                                    static_cast<uint8_t>(200 - 10 * i), 255});
  }
  style->setColorScale(scale);
  style->setMeteoUnit(static_cast<int32_t>(unit));
  style->setBaseMeteoUnit(static_cast<int32_t>(unit));
  return style;
}

// Green is 200 in each stop's colour, so a box never counts as dark; the alpha test leaves out
// transparent pixels.
bool IsDark(Rgba c) { return c.a > 0 && c.r < 128 && c.g < 128 && c.b < 128; }

// x1 and y1 are exclusive.
int DarkPixels(const Picture& p, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += IsDark(p.at(x, y)) ? 1 : 0;
  return n;
}

class LegendTest : public GlTest {};

TEST_F(LegendTest, BoxesSitAboveTheCaptionRowWithOnePixelSeparators) {
  auto legend = SurfaceFactory().createLegend(StyleOf(14, 17), 18, 18, kDefaultFontPath);  // hPa
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->GetWidth(), 58);
  // 14 stops of 18 rows plus the 18-row caption; the width is an 18-pixel box cell plus 40 for
  // text.
  EXPECT_EQ(legend->GetHeight(), 270);
  legend->render();
  const Picture p = Read(*legend);  // window coordinates: y from the bottom
  SaveForViewing(*legend, "legend");
  // Stop 0: the box (0, 18) to (17, 35), exclusive.
  EXPECT_EQ(p.at(0, 18), (Rgba{0, 200, 200, 255}));
  EXPECT_EQ(p.at(16, 34), (Rgba{0, 200, 200, 255}));
  EXPECT_EQ(p.at(17, 20), kBackdrop);  // the separator column
  EXPECT_EQ(p.at(5, 35), kBackdrop);   // the separator row
  // Stop 13, the highest, at the top.
  EXPECT_EQ(p.at(5, 14 * 18 + 5), (Rgba{130, 200, 70, 255}));
  // The text column starts transparent white, the labels are black.
  EXPECT_EQ(p.at(56, 30).a, 0);
  EXPECT_GT(DarkPixels(p, 22, 15, 58, 28), 5);   // "0" on stop 0's row, baseline 15
  EXPECT_GT(DarkPixels(p, 22, 0, 58, 14), 5);    // the caption "[hPa]"
  EXPECT_EQ(DarkPixels(p, 0, 0, 18, 270), 0);    // no text over the boxes
}

TEST_F(LegendTest, WithoutUnitOrFontOnlyBoxes) {
  // Either lack alone must suppress the text: unit 0 with a font, then unit 17 without one.
  for (const auto& [unit, font] : {std::pair<uint32_t, const char*>{0, kDefaultFontPath}, {17, nullptr}}) {
    auto legend = std::make_shared<LegendSurface>(StyleOf(14, unit), 18, 18);
    if (font) legend->setFont(font);
    legend->render();
    const Picture p = Read(*legend);
    EXPECT_EQ(DarkPixels(p, 18, 0, 58, 270), 0) << unit;
    EXPECT_EQ(p.at(0, 18), (Rgba{0, 200, 200, 255}));
  }
}

TEST_F(LegendTest, EmptyScaleAndImpossibleSizes) {
  auto legend = SurfaceFactory().createLegend(StyleOf(0, 17), 18, 18, kDefaultFontPath);
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->GetWidth(), 58);
  // Only the caption row remains: 0 * 18 + 18.
  EXPECT_EQ(legend->GetHeight(), 18);
  legend->render();
  EXPECT_EQ(Read(*legend).at(5, 9).a, 0);  // no boxes
  EXPECT_FALSE(SurfaceFactory().createLegend(StyleOf(3, 17), 18, 0, nullptr));
  EXPECT_FALSE(SurfaceFactory().createLegend(StyleOf(3, 17), 18, -4, nullptr));
  // Adding the 40 text columns to this width in 32 bits would wrap around to 24.
  EXPECT_FALSE(SurfaceFactory().createLegend(StyleOf(3, 17), 0xFFFFFFF0u, 18, nullptr));
  // 40 stops and the caption would need 41 * 1048576 = 42991616 rows.
  EXPECT_FALSE(SurfaceFactory().createLegend(StyleOf(40, 17), 18, 1 << 20, nullptr));
}

TEST_F(LegendTest, CopyFromScalesTheWholeSource) {
  auto legend = std::make_shared<LegendSurface>(StyleOf(2, 0), 18, 18);
  auto source = testing_support::MakeSolid(10, 10, Rgba{1, 2, 3, 255});
  // The two 99s match neither the source nor the 58 by 54 legend, yet opposite corners must both
  // show the source colour.
  legend->CopyFrom(source, 99, 99, legend->GetWidth(), legend->GetHeight(), true, true);
  const Picture p = Read(*legend);
  EXPECT_EQ(p.at(0, 0), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(p.at(57, 53), (Rgba{1, 2, 3, 255}));
}

}  // namespace
}  // namespace zarvo::render
