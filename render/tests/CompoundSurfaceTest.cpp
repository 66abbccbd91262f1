// The compound surface's view state and cached legend.
#include <gtest/gtest.h>

#include <memory>

#include "render/style/ColorScale.h"
#include "render/style/Style.h"
#include "render/surfaces/CompoundSurface.h"
#include "render/tests/GlTestSupport.h"

namespace zarvo::render {
namespace {

using testing_support::GlTest;

class CompoundSurfaceTest : public GlTest {};

// Wraps the scale in a new style on each call. A test can thus change the style object while
// keeping the scale object, which is the difference the legend cache depends on.
std::shared_ptr<IStyle> StyleWith(std::shared_ptr<IColorScale> scale) {
  auto style = std::make_shared<Style>();
  style->setColorScale(std::move(scale));
  return style;
}

// Gives a new scale object each time, with the same two stops, so two results are equal in content
// but not in identity.
std::shared_ptr<IColorScale> TwoStops() {
  auto scale = std::make_shared<ColorScale>();
  scale->addEntry(ColorScaleEntry{0.0f, 255, 0, 0, 255});
  scale->addEntry(ColorScaleEntry{1.0f, 0, 0, 255, 255});
  return scale;
}

TEST_F(CompoundSurfaceTest, NewSurfaceAndItsViewChanges) {
  CompoundSurface surface(64, 32);
  EXPECT_EQ(surface.Radius(), 512);
  EXPECT_EQ(surface.CenterLatitude(), 0.0);
  EXPECT_EQ(surface.CenterLongitude(), 0.0);
  EXPECT_EQ(surface.SlideShow(), 0);
  EXPECT_EQ(surface.Filter(), 1);
  EXPECT_FALSE(surface.Style());
  EXPECT_FALSE(surface.TileProvider());
  EXPECT_EQ(surface.Width(), 64);
  EXPECT_NE(surface.FrameBuffer(), 0u) << "its own framebuffer";
  surface.SetSurfaceRadius(512.0);
  EXPECT_EQ(surface.Radius(), 512);
  surface.SetSurfaceRadius(1000.7);
  EXPECT_EQ(surface.Radius(), 1000) << "truncated";
  surface.SetSurfaceCenterPoint(45.5, -3.25);
  EXPECT_EQ(surface.CenterLatitude(), 45.5);
  EXPECT_EQ(surface.CenterLongitude(), -3.25);
}

TEST_F(CompoundSurfaceTest, LegendIsKeptWhileTheScaleObjectStaysTheSame) {
  CompoundSurface surface(64, 80);
  auto scale = TwoStops();
  surface.AssignStyle(StyleWith(scale));
  surface.DrawLegend(0, 0);
  // Holding this pointer keeps the first legend alive, so the comparison after the next
  // AssignStyle cannot be fooled by a new legend at a reused address.
  const auto legend = surface.CachedLegend();
  ASSERT_TRUE(legend);
  EXPECT_EQ(legend->GetWidth(), 58);
  EXPECT_EQ(legend->GetHeight(), 54);
  surface.AssignStyle(StyleWith(scale));
  EXPECT_EQ(surface.CachedLegend(), legend) << "same scale object, another unit: same legend";
  // The legend is dropped as soon as the style with another scale is assigned. It is not rebuilt
  // there: the cache stays empty until the next DrawLegend.
  surface.AssignStyle(StyleWith(TwoStops()));
  EXPECT_FALSE(surface.CachedLegend()) << "equal stops in another scale object: a new legend";
  surface.DrawLegend(0, 0);
  EXPECT_TRUE(surface.CachedLegend());
  surface.AssignStyle(nullptr);
  EXPECT_FALSE(surface.CachedLegend());
}

TEST_F(CompoundSurfaceTest, DrawingWithoutStyleOrOutsideTheTargetLeavesItUntouched) {
  auto surface = std::make_shared<CompoundSurface>(40, 30);
  surface->ClearSurface(Color{10, 20, 30, 255});
  // No style has been assigned and no data is passed, so these three calls have nothing to draw
  // with and must return without touching the cleared picture.
  surface->RenderGribMessage(nullptr, nullptr);
  surface->RenderIsolines(nullptr);
  surface->DrawLegend(0, 0);
  auto crop = testing_support::MakeSolid(10, 10, {1, 2, 3, 255});
  // Ten columns from -11 on cover -11 to -2, which lies wholly to the left of the surface. Both
  // pictures are read afterwards, because neither side of the copy may change.
  surface->Crop(crop->GetFrameBuffer(), crop->GetTexture(), -11, 0, 10, 10, 1.0);
  const auto picture = testing_support::Read(*surface->Target());
  EXPECT_EQ(picture.at(5, 5), (testing_support::Rgba{10, 20, 30, 255}));
  EXPECT_EQ(testing_support::Read(*crop).at(5, 5), (testing_support::Rgba{1, 2, 3, 255}));
}

}  // namespace
}  // namespace zarvo::render
