/*
 * Renders small synthetic grids through DataSurface, CompoundSurface and BinaryDataSurface and
 * checks the pixels that come back. A test builds a message whose values follow from row and
 * column, pairs it with a style, renders, and reads the picture into memory. Expected positions
 * come from a converter set up with the same view as the surface, and expected colours from the
 * stops of the style. The later tests draw one view whole and in bands of rows and require the
 * same picture, exactly for colour fields and nearly so for antialiased glyphs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "GlTestSupport.h"
#include "TestGribMessage.h"
#include "render/style/ColorScale.h"
#include "render/style/Style.h"
#include "render/surfaces/BinaryDataSurface.h"
#include "render/surfaces/CompoundSurface.h"
#include "render/surfaces/DataSurface.h"

using namespace zarvo::parse;

namespace zarvo::render {
namespace {

using namespace testing_support;

// The wind and direction tests use this id as well, because the style's view style, not the id,
// decides what is drawn. Its values reach the scale unchanged, while those of the pressure id are
// divided by 100 first.
constexpr uint64_t kTemperature = 0x000010000ULL;
constexpr uint64_t kPressure = 0x300010000ULL;
// At this radius the 320 pixels span 96 degrees of longitude, or 0.3 degrees each. That is wider
// than the 80 degrees of the grid, so the left and right edges of the picture lie outside the
// data.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
constexpr int32_t kRadius = 300;

const Rgba kLow{0, 0, 255, 255};
const Rgba kMid{0, 255, 0, 255};
const Rgba kHigh{255, 0, 0, 255};

// View style 1 draws the colour field, 2 wind barbs from two components, and 3 arrows from one
// field of directions. The symbol colour is opaque, so drawn glyphs can be told from the
// background by their alpha.
std::shared_ptr<IStyle> StyleWith(int32_t viewStyle, std::initializer_list<float> stops) {
  auto style = std::make_shared<Style>();
  auto scale = std::make_shared<ColorScale>();
  const Rgba colors[] = {kLow, kMid, kHigh};
  int i = 0;
  for (const float value : stops) {
    // The colours go to the stops in order and start again after three: the stops 0, 10 and 20
    // become blue, green and red, and a fourth would be blue again.
    const Rgba c = colors[i++ % 3];
    scale->addEntry(ColorScaleEntry{value, static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                    static_cast<uint8_t>(c.b), 255});
  }
  style->setColorScale(scale);
  style->setViewStyle(viewStyle);
  style->setSymbolColor(Color{255, 0, 0, 255});
  return style;
}

// A 1-degree grid over 30S..30N, 40W..40E.
std::shared_ptr<IGribMessage> Grid(uint64_t meteoId, const std::function<float(int32_t, int32_t)>& valueOf) {
  // Positions are in thousandths of a degree, starting at 30N 40W with steps of 1000. Row r lies
  // at latitude 30 - r and column c at longitude c - 40, so row 30, column 40 is the point (0, 0).
  return std::make_shared<TestGribMessage>(meteoId, 81, 61, 30000, -40000, 1000, valueOf);
}

class DataSurfaceTest : public GlTest {
 protected:
  // Has to describe the same view as the surfaces under test, with equal size, radius and centre.
  // Otherwise the tests would look for their results at the wrong pixels.
  MercatorConvertCoordinate converter_{kWidth, kHeight, kRadius, 0.0, 0.0};

  // Pixel (x, y) with row 0 at the top, from a picture stored bottom first.
  static Rgba At(const Picture& p, int x, int y) { return p.at(x, p.height - 1 - y); }

  // The middle row serves for any x, since in a Mercator view the longitude depends on the column
  // alone.
  double LongitudeOf(int x) {
    double lat = 0.0, lon = 0.0;
    converter_.Screen2Geo(x, kHeight / 2, lat, lon);
    return lon;
  }
};

TEST_F(DataSurfaceTest, ColourFieldTakesTheStopOfEachValue) {
  // West of 0 the values are 5 (first stop), east of it 25 (third stop);
  // a constant block per side keeps interpolation out of the comparison.
  auto message = Grid(kTemperature, [](int32_t, int32_t c) { return c < 40 ? 5.0f : 25.0f; });
  DataSurface surface(nullptr, message, nullptr, StyleWith(1, {0.0f, 10.0f, 20.0f}), kWidth, kHeight, kRadius, 0.0,
                      0.0, false, false);
  surface.render();
  SaveForViewing(surface, "colour_field");
  EXPECT_TRUE(surface.Drawn());
  const Picture p = Read(surface);
  int compared = 0;
  for (int x = 0; x < kWidth; x += 3) {
    const double lon = LongitudeOf(x);
    // Columns near the jump are left out: between grid columns 39 and 40, at 1W and 0, the value
    // climbs from 5 to 25 and passes through the green stop. The margin at 38 degrees keeps clear
    // of the border of the grid.
    if (lon < -38.0 || (lon > -3.0 && lon < 3.0) || lon > 38.0) continue;
    EXPECT_EQ(At(p, x, kHeight / 2), lon < 0.0 ? kLow : kHigh) << "longitude " << lon;
    ++compared;
  }
  // Makes sure that the skipping above has not emptied the test. About 70 degrees remain, sampled
  // every 0.9 degrees, which gives well over 50 comparisons.
  EXPECT_GT(compared, 50);
  // Outside the grid nothing is drawn.
  EXPECT_EQ(At(p, 0, kHeight / 2).a, 0);
}

TEST_F(DataSurfaceTest, PressureIsLookedUpInHectopascal) {
  // 101500 divided by 100 is 1015, which falls between the stops 1010 and 1030 and takes the
  // middle colour. Looked up undivided it would lie above the last stop and come out red.
  auto message = Grid(kPressure, [](int32_t, int32_t) { return 101500.0f; });
  DataSurface surface(nullptr, message, nullptr, StyleWith(1, {990.0f, 1010.0f, 1030.0f}), kWidth, kHeight, kRadius,
                      0.0, 0.0, false, false);
  surface.render();
  EXPECT_EQ(At(Read(surface), kWidth / 2, kHeight / 2), kMid);
}

TEST_F(DataSurfaceTest, MissingValuesLeaveTheirCellsTransparent) {
  // Exactly one grid point is missing, the one at latitude 0 and longitude 0. All others have 25,
  // so any gap in the picture comes from that point.
  auto message = Grid(kTemperature, [](int32_t r, int32_t c) { return r == 30 && c == 40 ? kMissingValue : 25.0f; });
  DataSurface surface(nullptr, message, nullptr, StyleWith(1, {0.0f, 10.0f, 20.0f}), kWidth, kHeight, kRadius, 0.0,
                      0.0, false, false);
  surface.render();
  const Picture p = Read(surface);
  int32_t x = 0, y = 0;
  // A cell needs all four of its corners. This spot is nearer to the missing corner than to the
  // others, but the whole cell has to stay empty, not just the part around that corner.
  converter_.Geo2Screen(0.3, 0.3, x, y);  // inside a cell touching the missing point at (0, 0)
  EXPECT_EQ(At(p, x, y).a, 0);
  converter_.Geo2Screen(2.5, 2.5, x, y);  // two cells away: the plain field
  EXPECT_EQ(At(p, x, y), kHigh);
}

TEST_F(DataSurfaceTest, BadGridsAndViewsDrawNothing) {
  // Its alpha of 0 sets it apart from the stop colours, which are all opaque, so a single pixel is
  // enough to show whether something was drawn.
  const Rgba untouched{255, 26, 26, 0};  // a new surface's clear colour
  struct Case {
    const char* what;
    int32_t ni, nj, step;
  };
  // One row or one column cannot form a cell, and a step of 0 puts all points in one place. Each
  // case runs with the colour field and with barbs, because both have to turn such a grid away.
  for (const Case c : {Case{"one row", 81, 1, 1000}, Case{"one column", 1, 61, 1000}, Case{"zero step", 81, 61, 0}}) {
    auto message = std::make_shared<TestGribMessage>(kTemperature, c.ni, c.nj, 30000, -40000, c.step,
                                                     [](int32_t, int32_t) { return 25.0f; });
    for (const int32_t viewStyle : {1, 2}) {
      DataSurface surface(nullptr, message, nullptr, StyleWith(viewStyle, {0.0f, 10.0f, 20.0f}), 64, 32, kRadius,
                          0.0, 0.0, false, false);
      surface.render();
      EXPECT_FALSE(surface.Drawn()) << c.what;
      EXPECT_EQ(Read(surface).at(32, 16), untouched) << c.what;
    }
  }
}

TEST_F(DataSurfaceTest, EmptySurfacesDrawNothing) {
  auto message = Grid(kTemperature, [](int32_t, int32_t) { return 25.0f; });
  // Either side alone being 0 is enough to leave no pixels. The render call has to return normally
  // and report that nothing was drawn.
  for (const auto& [width, height] : {std::pair<int32_t, int32_t>{0, 10}, {10, 0}, {0, 0}}) {
    DataSurface surface(nullptr, message, nullptr, StyleWith(1, {0.0f}), width, height, kRadius, 0.0, 0.0, false,
                        false);
    surface.render();
    EXPECT_FALSE(surface.Drawn()) << width << " x " << height;
  }
}

TEST_F(DataSurfaceTest, SlideShowComputesOnlyTheCentreHalf) {
  auto message = Grid(kTemperature, [](int32_t, int32_t) { return 25.0f; });
  DataSurface surface(nullptr, message, nullptr, StyleWith(1, {0.0f, 10.0f, 20.0f}), kWidth, kHeight, kRadius, 0.0,
                      0.0, false, true);
  // Replaces the initial clear colour with a known one, so pixels that render leaves alone can be
  // recognised by an exact match.
  surface.Clear(Color{1, 2, 3, 255});
  surface.render();
  const Picture p = Read(surface);
  EXPECT_EQ(At(p, kWidth / 2, kHeight / 2), kHigh);
  // The centre half covers columns 80 to 239 and rows 50 to 149. Its first column and row belong
  // to it, so (80, 50) is drawn, while column 79 and row 150 lie just outside and keep the clear
  // colour.
  EXPECT_EQ(At(p, kWidth / 4, kHeight / 4), kHigh);
  EXPECT_EQ(At(p, kWidth / 4 - 1, kHeight / 2), (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(At(p, kWidth / 2, 3 * kHeight / 4), (Rgba{1, 2, 3, 255}));
}

// Counts the pixels with any alpha at all, so the faint edge pixels of antialiased glyphs are
// included.
int CountDrawn(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.at(x, y).a > 0 ? 1 : 0;
  return n;
}

TEST_F(DataSurfaceTest, WindAlongAnAxisDrawsItsBarbOnlyCalmIsSkipped) {
  struct Case {
    float u, v;
    bool drawn;
  };
  // A single component of 0 is ordinary wind along an axis and must still give a barb. Only both
  // being 0 means calm, so a test for either one being 0 would lose the first two cases.
  for (const Case c : {Case{0.0f, 10.0f, true}, Case{10.0f, 0.0f, true}, Case{0.0f, 0.0f, false},
                       Case{3.0f, 4.0f, true}}) {
    // The lambdas refer to c of this pass and do not copy it, so the two messages must not be used
    // after the pass ends.
    auto u = Grid(kTemperature, [&](int32_t, int32_t) { return c.u; });
    auto v = Grid(kTemperature, [&](int32_t, int32_t) { return c.v; });
    DataSurface surface(nullptr, u, v, StyleWith(2, {0.0f}), kWidth, kHeight, kRadius, 0.0, 0.0, false, false);
    surface.render();
    EXPECT_EQ(CountDrawn(Read(surface)) > 0, c.drawn) << c.u << ", " << c.v;
  }
  // A scalar direction of 0 draws no arrow; any other does.
  for (const float direction : {0.0f, 90.0f}) {
    // One field and no second component: the value itself is the direction. Zero is treated as
    // nothing to draw, so a direction of exactly 0 leaves the picture empty.
    auto d = Grid(kTemperature, [&](int32_t, int32_t) { return direction; });
    DataSurface surface(nullptr, d, nullptr, StyleWith(3, {0.0f}), kWidth, kHeight, kRadius, 0.0, 0.0, false, false);
    surface.render();
    EXPECT_EQ(CountDrawn(Read(surface)) > 0, direction != 0.0f);
  }
}

TEST_F(DataSurfaceTest, BarbsFallAtTheGridStride) {
  auto u = Grid(kTemperature, [](int32_t, int32_t) { return 0.0f; });
  auto v = Grid(kTemperature, [](int32_t, int32_t) { return 10.3f; });
  DataSurface surface(nullptr, u, v, StyleWith(2, {0.0f}), kWidth, kHeight, kRadius, 0.0, 0.0, false, false);
  surface.render();
  SaveForViewing(surface, "barbs_20kn");
  const Picture p = Read(surface);
  // The view spans 96 degrees in 320 pixels: stride 96 * 25 / 320 + 1 = 8
  // grid columns, one glyph every 8 degrees, with one at (0, 0).
  int32_t x = 0, y = 0;
  converter_.Geo2Screen(0.0, 0.0, x, y);
  // Looks at the 5 by 5 pixels around the point. Barbs are thin strokes and positions are rounded
  // to whole pixels, so the exact pixel may be missed by a glyph that is in the right place.
  auto drawnNear = [&](int cx, int cy) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (At(p, cx + dx, cy + dy).a > 0) return true;
    return false;
  };
  EXPECT_TRUE(drawnNear(x, y));
  int32_t x8 = 0, y8 = 0;
  converter_.Geo2Screen(0.0, 8.0, x8, y8);
  EXPECT_TRUE(drawnNear(x8, y8));
  int32_t x4 = 0, y4 = 0;
  // Four degrees from the glyph at (0, 0) along both axes, which is half the stride. It would be
  // hit if glyphs were drawn at every fourth grid point.
  converter_.Geo2Screen(-4.0, 4.0, x4, y4);  // between glyphs
  EXPECT_FALSE(drawnNear(x4, y4));
}

namespace {

// A colour field's view drawn at once and drawn as the given bands of rows,
// each band copied to its place: the two pictures.
template <class Field, class Style>
std::pair<Picture, Picture> DrawnWholeAndInBands(const Field& field, const Style& style, int32_t width, int32_t height,
                                                 int32_t radius, bool slideShow,
                                                 const std::vector<DataSurface::ViewBand>& bands) {
  auto whole = std::make_shared<OpenGLSurface>(width, height, static_cast<const uint8_t*>(nullptr));
  auto banded = std::make_shared<OpenGLSurface>(width, height, static_cast<const uint8_t*>(nullptr));
  // The reference picture: the same field and view without a band argument, copied to a plain
  // surface in the same way as the bands, so both pictures take the same route before they are
  // compared.
  auto drawn = std::make_shared<DataSurface>(nullptr, field, nullptr, style, width, height, radius, 0.0, 0.0, false,
                                             slideShow);
  drawn->render();
  EXPECT_TRUE(drawn->Drawn());
  whole->CopyFrom(drawn, 0, 0, width, height, false, false);
  // The bands have to cover the view without gaps or overlap, since each is copied just once to
  // its own rows.
  for (const DataSurface::ViewBand band : bands) {
    // Width, height and radius remain those of the full view, so the projection is the same as for
    // the whole picture. Only the surface shrinks to the rows of the band.
    auto part = std::make_shared<DataSurface>(nullptr, field, nullptr, style, width, height, radius, 0.0, 0.0, false,
                                              slideShow, band);
    EXPECT_EQ(part->GetHeight(), band.count);
    part->render();
    // This holds also for a band that misses the slide show's centre, such as rows 171 to 199 of
    // 200. Drawn therefore does not promise that any pixel was coloured.
    EXPECT_TRUE(part->Drawn());
    banded->CopyFrom(part, 0, band.first, width, band.count, false, false);
  }
  return {Read(*whole), Read(*banded)};
}

// Both pictures, whole and in the slide show's centre: drawn, and the same.
template <class Field, class Style>
void ExpectTheSamePictureWholeAndInBands(const Field& field, const Style& style, int32_t width, int32_t height,
                                         int32_t radius, const std::vector<DataSurface::ViewBand>& bands) {
  for (const bool slideShow : {false, true}) {
    const auto [whole, banded] = DrawnWholeAndInBands(field, style, width, height, radius, slideShow, bands);
    // Two empty pictures would be equal too, so the whole one must contain something. The slide
    // show fills at most a quarter of the view, 16000 of 64000 pixels here, and the limit of a
    // fifth, 12800, leaves room for that.
    ASSERT_GT(CountDrawn(whole), width * height / 5) << "slide show " << slideShow;
    // The bytes have to match exactly, so a seam of a single row between two bands fails the test.
    EXPECT_TRUE(whole.bytes == banded.bytes) << "slide show " << slideShow;
  }
}

}  // namespace

// A view drawn band by band, each band copied to its rows, is the view drawn
// whole: the colours of a field that changes along both axes, whole and in
// the slide show's centre.
TEST_F(DataSurfaceTest, ColoursDrawnInBandsEqualTheViewDrawnWhole) {
  // The sum of row and column runs from 0 to 140, so the values go from 0 to 10 and reach all
  // three stops. The change along both axes makes a band placed at the wrong row visible.
  auto field = Grid(kTemperature, [](int32_t row, int32_t column) { return float(row + column) / 14.0f; });
  const auto style = StyleWith(1, {0.0f, 5.0f, 10.0f});
  // Uneven bands of 71, 100 and 29 rows add up to 200. The first border, at row 71, cuts through
  // the slide show's centre rows, and the second lies below them.
  ExpectTheSamePictureWholeAndInBands(field, style, kWidth, kHeight, kRadius,
                                      {{0, 71}, {71, 100}, {171, kHeight - 171}});
}

// A large view's colour-field values are computed and drawn a band of rows at
// a time, with the picture of views drawn in parts small enough for one band.
TEST_F(DataSurfaceTest, LargeColourFieldsDrawnBandByBandEqualTheViewInSmallParts) {
  constexpr int32_t kLargeWidth = 2000;
  constexpr int32_t kLargeHeight = 1200;
  constexpr int32_t kLargeRadius = 1000;
  constexpr int32_t kPartRows = 300;
  // Both conditions are needed for the comparison to mean anything: the whole view must need more
  // than two bands of values, while each part of 300 rows must fit into one. If the band size
  // changes, these lines fail before the pictures are compared.
  ASSERT_LT(DataSurface::ValueBandRows(kLargeWidth), kLargeHeight / 2);
  ASSERT_GE(DataSurface::ValueBandRows(kLargeWidth), kPartRows);
  // The highest value is 99000 + 60 * 37 + 80 * 11 = 102100. After the division by 100 the field
  // spans 990 to 1021, which crosses the stops at 990, 997 and 1004.
  auto field = Grid(kPressure, [](int32_t row, int32_t column) { return 99000.0f + float(row * 37 + column * 11); });
  const auto style = StyleWith(1, {99000.0f / 100.0f, 99700.0f / 100.0f, 100400.0f / 100.0f});
  std::vector<DataSurface::ViewBand> parts;
  // The height is a multiple of the part size, so the four parts end exactly at row 1200. Another
  // height would need a shorter last part.
  for (int32_t first = 0; first < kLargeHeight; first += kPartRows) parts.push_back({first, kPartRows});
  ExpectTheSamePictureWholeAndInBands(field, style, kLargeWidth, kLargeHeight, kLargeRadius, parts);
}

// A view whose multisample surface would be large draws its glyphs in bands
// with the picture of one drawing, but for the antialiasing of a few edge
// pixels (glyph corners fall on other sample positions by a rounding).
TEST_F(DataSurfaceTest, LargeViewsDrawTheirGlyphsInBandsWithThePictureOfOneDrawing) {
  constexpr int32_t kLargeWidth = 2000;
  constexpr int32_t kLargeHeight = 1200;
  constexpr int32_t kLargeRadius = 1000;
  // Makes sure that the large view really is split into more than two bands. With the last
  // argument false the same view is one band, and the small view is one band even with it true.
  ASSERT_LT(CompoundSurface::BandRows(kLargeWidth, kLargeHeight, true), kLargeHeight / 2);
  EXPECT_EQ(CompoundSurface::BandRows(kLargeWidth, kLargeHeight, false), kLargeHeight);
  EXPECT_EQ(CompoundSurface::BandRows(kWidth, kHeight, true), kHeight);
  // The first component takes the values 0 to 18 and the second 6.3 to 10.3. The second is never
  // 0, so no grid point is calm and every glyph position has a barb to compare.
  auto u = Grid(kTemperature, [](int32_t row, int32_t) { return float(row % 7) * 3.0f; });
  auto v = Grid(kTemperature, [](int32_t, int32_t column) { return 10.3f - float(column % 5); });
  const auto style = StyleWith(2, {0.0f});
  CompoundSurface surface(kLargeWidth, kLargeHeight);
  surface.SetSurfaceRadius(kLargeRadius);
  surface.AssignStyle(style);
  ASSERT_TRUE(surface.RenderGribMessage(u, v));

  auto expected = std::make_shared<OpenGLSurface>(kLargeWidth, kLargeHeight, static_cast<const uint8_t*>(nullptr));
  auto whole = std::make_shared<DataSurface>(nullptr, u, v, style, kLargeWidth, kLargeHeight, kLargeRadius, 0.0, 0.0,
                                             true, false);
  whole->render();
  expected->CopyFrom(whole, 0, 0, kLargeWidth, kLargeHeight, false, false);
  const Picture reference = Read(*expected);
  const Picture picture = Read(*surface.Target());
  const int drawn = CountDrawn(reference);
  // Apart from showing that glyphs were drawn, this keeps the whole-number limits below from
  // shrinking to nothing: with more than 10000 pixels they are at least 10 and 50.
  ASSERT_GT(drawn, 10000);
  EXPECT_NEAR(CountDrawn(picture), drawn, drawn / 1000);
  int differing = 0;
  for (int y = 0; y < kLargeHeight; ++y) {
    for (int x = 0; x < kLargeWidth; ++x) {
      const Rgba want = reference.at(x, y);
      const Rgba got = picture.at(x, y);
      if (want == got) continue;
      ++differing;
      // Two fully transparent pixels can still differ in colour, and that counts as an error here.
      // Differences are accepted only where at least one of the pictures has part of a glyph.
      EXPECT_TRUE(want.a > 0 || got.a > 0) << "nothing drawn at " << x << ", " << y;
    }
  }
  // At most one drawn pixel in 200 may differ, for example 100 out of 20000. A glyph missing at a
  // border between bands should be looked for here and in the count above.
  EXPECT_LE(differing, drawn / 200);
}

TEST(DataSurfaceRulesTest, SpeedsAndAngles) {
  EXPECT_EQ(DataSurface::Knots(10.3f), 20);
  // The result is cut off, not rounded: 5.1 metres per second are about 9.91 knots and give 9,
  // while 10.3 are about 20.02 and give 20.
  EXPECT_EQ(DataSurface::Knots(5.1f), 9);
  EXPECT_NEAR(DataSurface::WindAngle(0.0f, 10.0f), 360.0f, 1e-4f);  // wind towards north: head points up
  EXPECT_NEAR(DataSurface::WindAngle(10.0f, 0.0f), 270.0f, 1e-4f);  // towards east: head turned to the right
  EXPECT_NEAR(DataSurface::WindAngle(0.0f, -10.0f), 180.0f, 1e-4f);
}

// A source whose value depends only on the side of longitude 0: the given value from 0 eastwards
// and its negative to the west. One picture then shows both signs.
class ConstantResource : public core::IBinaryResource {
 public:
  explicit ConstantResource(double value) : value_(value) {}
  double GetValue(double, double longitude) override { return longitude < 0.0 ? -value_ : value_; }
  double GetFloodDirection(double, double) override { return 0.0; }

 private:
  double value_;
};

TEST_F(DataSurfaceTest, BinaryRasterDrawsPositiveValuesOnly) {
  // The value 15 lies between the stops 10 and 20 and so takes the middle colour, green.
  BinaryDataSurface surface(nullptr, 0, std::make_shared<ConstantResource>(15.0), StyleWith(1, {0.0f, 10.0f, 20.0f}),
                            kWidth, kHeight, kRadius, 0.0, 0.0, false, false);
  surface.render();
  const Picture p = Read(surface);
  // Twenty pixels are 6 degrees, far enough from longitude 0 in the centre of the view that
  // rounding cannot put the sample on the wrong side.
  EXPECT_EQ(At(p, kWidth / 2 + 20, kHeight / 2), kMid);
  EXPECT_EQ(At(p, kWidth / 2 - 20, kHeight / 2).a, 0);
}

}  // namespace
}  // namespace zarvo::render
