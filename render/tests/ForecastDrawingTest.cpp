// A multi-step forecast drawn through the C interfaces only (zarvoParse to
// open the file, zarvoRender to draw it), checked pixel by pixel against the
// values ecCodes decodes from the same file.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "common/testing/TemporaryFolder.h"
#include "core/zarvoCore.h"
#include "parse/zarvoParse.h"
#include "render/zarvoRender.h"
#include "render/tests/PackedColor.h"
#include "render/tests/SurfacePixels.h"

namespace {

using zarvo::render::testing_support::Pack;

// These ids select fields in the C interface. The two wind ids go together into
// zarvoDrawDualMeteoData, the pressure id into zarvoDrawSingleMeteoData and zarvoDrawIsolines. The
// expected values are found by message index instead: 0 u, 1 v, 2 pressure.
constexpr uint64_t kWindU = 0x20267000AULL;
constexpr uint64_t kWindV = 0x20367000AULL;
constexpr uint64_t kPressure = 0x301650000ULL;

// The fixture's grid: 0.5 degree from 60 N, 0 E; blocks of 6 x 6 points.
constexpr int kRows = 61;
// With 61 rows and 101 columns at 0.5 degree the grid reaches from 60 N down to 30 N and from 0 E
// to 50 E. Rows count southwards, so a larger row is a smaller latitude.
constexpr int kColumns = 101;
constexpr double kNorth = 60.0;
constexpr double kWest = 0.0;
constexpr double kStep = 0.5;
constexpr int kBlock = 6;
constexpr int kMessagesPerStep = 3;

// Surfaces, converters and Picture must share this size: a converter built for another one would
// map a position to a different pixel than the surface drew.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Latitude comes first here and in zarvoCreateGeoConverter, but zarvoSetSurfaceCenterPoint takes
// the longitude first. Swapping them compiles without complaint and moves the view.
struct View {
  double latitude;
  double longitude;
  unsigned radius;
};

// Centres and radii inside the grid: a whole-region view and two closer ones.
const View kViews[] = {{45.0, 25.0, 1024}, {50.0, 12.0, 2048}, {40.0, 35.0, 4096}};

// The channels are int so that failure messages stream them as numbers; a uint8_t would print as a
// character.
struct Rgba {
  int r, g, b, a;
};

// The packed colour is read byte by byte in memory order r, g, b, a, the order of the pixel data.
// One unit of difference per channel is allowed for rounding, and alpha counts too, unlike in
// colorNear.
bool SameColor(const Rgba& pixel, int packed) {
  uint8_t bytes[4];
  std::memcpy(bytes, &packed, sizeof bytes);
  return std::abs(pixel.r - bytes[0]) <= 1 && std::abs(pixel.g - bytes[1]) <= 1 && std::abs(pixel.b - bytes[2]) <= 1 &&
         std::abs(pixel.a - bytes[3]) <= 1;
}

// Pixels of a surface, row 0 at the top.
class Picture {
 public:
  // The pixels are copied out once, here. Drawing done later does not show in an existing Picture,
  // so build it after the draw call under test.
  explicit Picture(SurfaceHandle surface)
      : pixels_(zarvo::render::testing_support::ReadSurfacePixels(surface, kWidth, kHeight)) {}
  // There is no bounds check: callers keep to the surface or ask inside() first. Pixel (2, 1)
  // starts at byte (1 * 1280 + 2) * 4 = 5128.
  Rgba at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
  // A pixel of the colour (alpha ignored) within the given distance.
  bool colorNear(int x, int y, int distance, Rgba color) const {
    // Searches a square, not a circle: distance 2 covers up to 5 x 5 = 25 pixels, less whatever
    // falls off the surface.
    for (int dy = -distance; dy <= distance; ++dy) {
      for (int dx = -distance; dx <= distance; ++dx) {
        if (!inside(x + dx, y + dy)) {
          continue;
        }
        const Rgba c = at(x + dx, y + dy);
        // The alpha test matters when looking for black: a surface cleared to (0, 0, 0, 0) has
        // black channels everywhere, and without it each untouched pixel would count as a hit.
        if (c.a > 0 && std::abs(c.r - color.r) <= 2 && std::abs(c.g - color.g) <= 2 && std::abs(c.b - color.b) <= 2) {
          return true;
        }
      }
    }
    return false;
  }
  const std::vector<uint8_t>& bytes() const { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
};

// The OpenGL set-up and the expected values are shared by the suite, while each test opens the
// forecast anew. A step chosen with zarvoGoToCompound in one test therefore does not carry over to
// the next.
class ForecastDrawingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(zarvoInitDisplayMode(false), 1);
    // glewInit needs a current context, so it follows zarvoInitDisplayMode. The experimental flag
    // makes GLEW load entry points even where a core context does not list them in the old
    // extension string.
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    std::ifstream in("fixtures/forecast.values", std::ios::binary);
    ASSERT_TRUE(in) << "run from render/tests";
    // Three steps of three messages of 61 x 101 points make 55449 floats, read in the machine's
    // own byte order. A shorter file sets the stream's fail bit and the assertion below stops the
    // set-up; surplus bytes would go unnoticed.
    oracle_.resize(static_cast<size_t>(3 * kMessagesPerStep * kRows * kColumns));
    in.read(reinterpret_cast<char*>(oracle_.data()), static_cast<std::streamsize>(oracle_.size() * sizeof(float)));
    ASSERT_TRUE(in);
  }

  void SetUp() override {
    file_ = zarvoOpenGribFile("fixtures/forecast.grb2");
    ASSERT_NE(file_, nullptr);
    ASSERT_EQ(zarvoGetNumOfCompounds(file_), 3);
  }
  void TearDown() override { zarvoCloseGribFile(file_); }

  // ecCodes' value of message `field` (0 u, 1 v, 2 pressure) of a step.
  static float Oracle(int step, int field, int row, int column) {
    // The values run by step, message, row, then column. Step 1, pressure (2), row 10, column 20
    // is ((1 * 3 + 2) * 61 + 10) * 101 + 20 = 31835. Indices are not checked.
    return oracle_[((static_cast<size_t>(step) * kMessagesPerStep + field) * kRows + row) * kColumns + column];
  }

  // The grid point whose block holds the whole bicubic support of the
  // position, or false near block edges and outside the grid.
  static bool BlockInterior(double latitude, double longitude, int& row, int& column) {
    // Fractional grid coordinates, rows counted from the north. Latitude 58.3 gives j = 3.4 and
    // support rows 2 to 5, all in block 0, so it is accepted. Latitude 57.8 gives j = 4.4 and rows
    // 3 to 6, which reach into block 1, so it is refused.
    const double j = (kNorth - latitude) / kStep;
    const double i = (longitude - kWest) / kStep;
    const int j0 = static_cast<int>(std::floor(j));
    const int i0 = static_cast<int>(std::floor(i));
    // This must come before the block comparison: integer division rounds towards zero, so -1 / 6
    // is 0 and a support starting outside the grid would seem to lie in block 0.
    if (j0 - 1 < 0 || i0 - 1 < 0 || j0 + 2 >= kRows || i0 + 2 >= kColumns) {
      return false;
    }
    // Points of one block share a value, so a 4 x 4 support inside one block interpolates to
    // exactly that value. That is what lets the callers compare a pixel with a single grid point.
    if ((j0 - 1) / kBlock != (j0 + 2) / kBlock || (i0 - 1) / kBlock != (i0 + 2) / kBlock) {
      return false;
    }
    // The outputs are written only on success; after false the caller's row and column are
    // unchanged.
    row = j0;
    column = i0;
    return true;
  }

  // The caller deletes the surface. It starts fully transparent, so alpha 0 later means that
  // nothing was drawn there. The check is an EXPECT because a fatal assertion cannot be used in a
  // function that returns a value.
  static SurfaceHandle NewSurface(const View& view) {
    SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
    EXPECT_NE(surface, nullptr);
    zarvoSetSurfaceCenterPoint(surface, view.longitude, view.latitude);
    zarvoSetSurfaceRadius(surface, view.radius);
    zarvoClearSurface(surface, Pack(0, 0, 0, 0));
    return surface;
  }

  // The scale handle is deleted as soon as it is assigned, and the style goes on being used for
  // drawing, so it does not depend on the handle. The caller deletes the style.
  static StyleHandle DefaultStyle(uint64_t meteoId, unsigned unit) {
    StyleHandle style = zarvoCreateStyle();
    ColorScaleHandle scale = zarvoCreateDefaultColorScale(meteoId);
    EXPECT_EQ(zarvoAssignColorScale(style, scale), 1);
    zarvoDeleteColorScale(scale);
    zarvoSetMeteoUnit(style, unit);
    return style;
  }

  // Reads back the stops of the same default scale that DefaultStyle assigns, so that OnStop knows
  // where colours change. The colours themselves are fetched into a scratch buffer and ignored.
  static std::vector<double> StopValues(uint64_t meteoId) {
    ColorScaleHandle scale = zarvoCreateDefaultColorScale(meteoId);
    std::vector<double> stops(static_cast<size_t>(zarvoGetScaleEntriesCount(scale)));
    uint8_t rgba[4];
    for (size_t i = 0; i < stops.size(); ++i) {
      zarvoGetScaleEntry(scale, static_cast<int>(i), &stops[i], rgba);
    }
    zarvoDeleteColorScale(scale);
    return stops;
  }

  // A value exactly on a stop belongs to both neighbouring steps: the
  // program's binary search and the interface's linear search may differ.
  static bool OnStop(const std::vector<double>& stops, double value) {
    // The tolerance is relative for stops above 1 and absolute below: 0.01 around a stop of 1000,
    // 0.00001 around a stop of 0.2.
    return std::any_of(stops.begin(), stops.end(),
                       [&](double stop) { return std::fabs(stop - value) <= 1e-5 * std::max(1.0, std::fabs(stop)); });
  }

  // Compares every 23rd pixel whose bicubic support lies inside one block.
  template <typename ValueAt>
  static int CheckColorField(SurfaceHandle surface, const View& view, StyleHandle style,
                             const std::vector<double>& stops, ValueAt valueAt) {
    const Picture picture(surface);
    // Built from the same size, radius and centre as the surface, so that a pixel maps back to the
    // position drawn there.
    GeoConverterHandle converter = zarvoCreateGeoConverter(kWidth, kHeight, static_cast<int>(view.radius),
                                                           view.latitude, view.longitude);
    // Counts the pixels really compared. Callers require a minimum, since a view where each sample
    // was skipped would otherwise pass. The sampling visits at most 32 rows of 56 pixels.
    int compared = 0;
    for (int y = 5; y < kHeight; y += 23) {
      for (int x = 5; x < kWidth; x += 23) {
        double latitude = 0.0;
        double longitude = 0.0;
        int row = 0;
        int column = 0;
        if (zarvoScreen2Geo(converter, x, y, &latitude, &longitude) != 1 ||
            !BlockInterior(latitude, longitude, row, column)) {
          continue;
        }
        const double value = valueAt(row, column);
        if (OnStop(stops, value)) {
          continue;
        }
        // The expected colour comes from the same style through the interface, so the test checks
        // that drawing and zarvoGetValueColor agree, not that the scale holds particular colours.
        const int expected = zarvoGetValueColor(style, value);
        const Rgba pixel = picture.at(x, y);
        if (!SameColor(pixel, expected)) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") at " << latitude << ", " << longitude << " value " << value
                        << " is (" << pixel.r << ", " << pixel.g << ", " << pixel.b << ", " << pixel.a << ")";
          // The first mismatch ends the comparison, which keeps one wrong field from reporting
          // hundreds of pixels. The converter has to be freed on this early way out as well.
          zarvoDeleteGeoConverter(converter);
          return compared;
        }
        ++compared;
      }
    }
    zarvoDeleteGeoConverter(converter);
    return compared;
  }

  static std::vector<float> oracle_;
  GribHandle file_ = nullptr;
};

std::vector<float> ForecastDrawingTest::oracle_;

TEST_F(ForecastDrawingTest, PressureColorFieldMatchesValueColorAtEveryStepAndView) {
  StyleHandle style = DefaultStyle(kPressure, 17);  // hPa: pascals are divided by 100
  const std::vector<double> stops = StopValues(kPressure);
  for (int step = 0; step < 3; ++step) {
    ASSERT_EQ(zarvoGoToCompound(file_, step), 1);
    for (const View& view : kViews) {
      SurfaceHandle surface = NewSurface(view);
      ASSERT_EQ(zarvoDrawSingleMeteoData(surface, file_, kPressure, style), 1);
      const int compared = CheckColorField(surface, view, style, stops, [&](int row, int column) {
        // The file holds pascals, while the style and its stops are in hPa: 101325 becomes
        // 1013.25.
        return static_cast<double>(Oracle(step, 2, row, column)) / 100.0;
      });
      EXPECT_GT(compared, 100) << "step " << step << " radius " << view.radius;
      zarvoDeleteSurface(surface);
    }
  }
  zarvoDeleteStyle(style);
}

TEST_F(ForecastDrawingTest, WindSpeedColorFieldMatchesValueColor) {
  StyleHandle style = DefaultStyle(kWindU, 2);  // m/s, the base unit of speed
  const std::vector<double> stops = StopValues(kWindU);
  // Takes the first and the last step, 0 and 2.
  for (int step = 0; step < 3; step += 2) {
    ASSERT_EQ(zarvoGoToCompound(file_, step), 1);
    for (const View& view : kViews) {
      SurfaceHandle surface = NewSurface(view);
      ASSERT_EQ(zarvoDrawDualMeteoData(surface, file_, kWindU, kWindV, style), 1);
      const int compared = CheckColorField(surface, view, style, stops, [&](int row, int column) {
        const float u = Oracle(step, 0, row, column);
        const float v = Oracle(step, 1, row, column);
        // The speed is the length of the (u, v) vector, worked out in float from the decoded
        // values: u = 3 and v = 4 give 5 m/s. The scale and stops of the u id serve for this
        // speed.
        return static_cast<double>(std::sqrt(u * u + v * v));
      });
      EXPECT_GT(compared, 100);
      zarvoDeleteSurface(surface);
    }
  }
  zarvoDeleteStyle(style);
}

// The glyph stride: about one glyph per 25 pixels across the view.
int GlyphStride(const View& view) {
  // Measures the view's width in degrees from its two opposite corners. At radius 1024 the view
  // spans about 112.5 degrees, that is 225 grid steps; 225 * 25 / 1280 is 4 in integers, plus 1
  // makes a stride of 5. Radius 2048 gives 3 and radius 4096 gives 2.
  GeoConverterHandle converter =
      zarvoCreateGeoConverter(kWidth, kHeight, static_cast<int>(view.radius), view.latitude, view.longitude);
  double top = 0, left = 0, bottom = 0, right = 0;
  zarvoScreen2Geo(converter, 0, 0, &top, &left);
  zarvoScreen2Geo(converter, kWidth, kHeight, &bottom, &right);
  zarvoDeleteGeoConverter(converter);
  // Brings the edges to either side of the centre when a longitude comes back wrapped: with the
  // centre at 25, a left edge of 328.75 becomes -31.25. Without this the width would be wrong.
  if (left > view.longitude) left -= 360.0;
  if (right < view.longitude) right += 360.0;
  const float step = static_cast<float>(kStep);
  // The added 1 keeps the stride at 1 or more in close views; a stride of 0 would make the loops
  // over the grid endless.
  return static_cast<int>(std::fabs(right - left) / step) * 25 / kWidth + 1;
}

// Runs of ink along a column: one per feather crossing it.
int InkRuns(const Picture& picture, int x, int yFrom, int yTo) {
  int runs = 0;
  bool inRun = false;
  for (int y = yFrom; y <= yTo; ++y) {
    // Faint edge pixels with alpha up to 60 are not ink, so smoothing does not join neighbouring
    // feathers. A position off the surface counts as a gap. Ink at rows 3, 4 and 7 makes two runs.
    const bool ink = picture.inside(x, y) && picture.at(x, y).a > 60;
    if (ink && !inRun) {
      ++runs;
    }
    inRun = ink;
  }
  return runs;
}

TEST_F(ForecastDrawingTest, BarbsStandAtTheStrideWithTheirFeathers) {
  StyleHandle style = DefaultStyle(kWindU, 2);
  zarvoSetViewStyle(style, 2);
  // Black, opaque symbols match the colour searched for at each glyph below.
  zarvoSetSymbolColor(style, Pack(0, 0, 0, 255));
  int glyphs = 0;
  int axisAligned = 0;
  std::map<int, int> checkedBySpeed;
  for (int step = 0; step < 3; ++step) {
    ASSERT_EQ(zarvoGoToCompound(file_, step), 1);
    for (const View& view : kViews) {
      SurfaceHandle surface = NewSurface(view);
      ASSERT_EQ(zarvoDrawDualMeteoData(surface, file_, kWindU, kWindV, style), 1);
      const Picture picture(surface);
      const int stride = GlyphStride(view);
      ASSERT_GE(stride, 1);
      GeoConverterHandle converter =
          zarvoCreateGeoConverter(kWidth, kHeight, static_cast<int>(view.radius), view.latitude, view.longitude);
      // Glyphs stand at multiples of the stride counted from the grid's first row and column, not
      // from the edge of the view.
      for (int row = 0; row < kRows; row += stride) {
        for (int column = 0; column < kColumns; column += stride) {
          int x = 0;
          int y = 0;
          // The 20-pixel margin leaves room for the probes below, which reach 16 pixels up and
          // down and 7 to each side.
          if (zarvoGeo2Screen(converter, kNorth - row * kStep, kWest + column * kStep, &x, &y) != 1 || x < 20 ||
              y < 20 || x > kWidth - 20 || y > kHeight - 20) {
            continue;
          }
          const float u = Oracle(step, 0, row, column);
          const float v = Oracle(step, 1, row, column);
          EXPECT_TRUE(picture.colorNear(x, y, 2, Rgba{0, 0, 0, 255})) << "no glyph at " << row << ", " << column;
          ++glyphs;
          axisAligned += (u == 0.0f || v == 0.0f) ? 1 : 0;
          // A wind along the meridian draws a vertical shaft; its full barbs
          // and pennants cross a column 7 pixels to the side once each, half
          // barbs do not reach it.
          if (u != 0.0f) {
            continue;
          }
          // One knot is 0.5144 m/s and the fraction is dropped. A wind of 35 m/s gives 68 kn: one
          // pennant for 50, one full barb for 10, so two runs are expected; the remaining 8 kn do
          // not count. At most three pennants are expected, the rest being full barbs.
          const int knots = static_cast<int>(std::fabs(v) / 0.5144f);
          const int pennants = std::min(knots / 50, 3);
          const int fullBarbs = (knots - 50 * pennants) / 10;
          // Takes the larger count of the two sides, so the test need not know on which side of
          // the shaft the feathers stand for a north or a south wind.
          const int runs = std::max(InkRuns(picture, x - 7, y - 16, y + 16), InkRuns(picture, x + 7, y - 16, y + 16));
          EXPECT_EQ(runs, pennants + fullBarbs) << knots << " kn at " << row << ", " << column;
          ++checkedBySpeed[knots];
        }
      }
      zarvoDeleteGeoConverter(converter);
      zarvoDeleteSurface(surface);
    }
  }
  EXPECT_GT(glyphs, 300);
  EXPECT_GT(axisAligned, 20) << "winds along an axis draw their barbs";
  // At least four different speeds must have been checked, or the feather count would be proved
  // for too few shapes.
  EXPECT_GE(checkedBySpeed.size(), 4u);
  zarvoDeleteStyle(style);
}

TEST_F(ForecastDrawingTest, IsobarsPassWhereThePressureCrossesEachLevel) {
  const View view = kViews[0];
  // The interval is in pascals, the unit of the decoded field, although the style shows hPa.
  const double step = 200.0;
  const Rgba lineColor{255, 0, 255, 255};
  const Rgba labelBackground{255, 255, 0, 255};
  ASSERT_EQ(zarvoGoToCompound(file_, 1), 1);
  StyleHandle style = DefaultStyle(kPressure, 17);
  // Magenta lines and yellow label backgrounds can be told apart by colour alone, which the
  // searches below rely on.
  zarvoSetIsolineColor(style, Pack(255, 0, 255, 255));
  zarvoSetIsolineLabelBackgroundColor(style, Pack(255, 255, 0, 255));
  SurfaceHandle surface = NewSurface(view);
  ASSERT_EQ(zarvoDrawIsolines(surface, file_, kPressure, style, step), 1);
  const Picture picture(surface);
  GeoConverterHandle converter =
      zarvoCreateGeoConverter(kWidth, kHeight, static_cast<int>(view.radius), view.latitude, view.longitude);
  int crossings = 0;
  int found = 0;
  int labelPixels = 0;
  for (size_t i = 0; i < picture.bytes().size(); i += 4) {
    labelPixels += picture.bytes()[i] == 255 && picture.bytes()[i + 1] == 255 && picture.bytes()[i + 2] == 0;
  }
  // Along each row, between neighbouring points on either side of a level.
  for (int row = 1; row < kRows - 1; ++row) {
    for (int column = 0; column + 1 < kColumns; ++column) {
      const double a = Oracle(1, 2, row, column);
      const double b = Oracle(1, 2, row, column + 1);
      for (double level = 90000.0; level <= 110000.0; level += step) {
        // The strict comparisons leave out a level equal to a grid value and also ensure a != b,
        // so the division below cannot be by zero.
        if (!((a < level && level < b) || (b < level && level < a))) {
          continue;
        }
        // Linear interpolation along the row: with 100100 at column 10 and 100500 at column 11,
        // level 100200 lies a quarter of the way, at column 10.25 or 5.125 E.
        const double longitude = kWest + (column + (level - a) / (b - a)) * kStep;
        int x = 0;
        int y = 0;
        // A label covers the line beneath it, so crossings within 12 pixels of a label background
        // are left out rather than counted as missing.
        if (zarvoGeo2Screen(converter, kNorth - row * kStep, longitude, &x, &y) != 1 ||
            picture.colorNear(x, y, 12, labelBackground)) {
          continue;
        }
        ++crossings;
        found += picture.colorNear(x, y, 2, lineColor) ? 1 : 0;
      }
    }
  }
  zarvoDeleteGeoConverter(converter);
  ASSERT_GT(crossings, 50);
  // Up to one crossing in twenty may be missed: of 200 crossings at least 190 must have line
  // colour within 2 pixels.
  EXPECT_GE(found, crossings * 95 / 100) << found << " of " << crossings << " crossings drawn";
  EXPECT_GT(labelPixels, 100) << "labels are drawn";
  zarvoDeleteSurface(surface);
  zarvoDeleteStyle(style);
}

TEST_F(ForecastDrawingTest, IsolineStepsThatCannotAdvanceFail) {
  SurfaceHandle surface = NewSurface(kViews[0]);
  StyleHandle style = DefaultStyle(kPressure, 17);
  // Besides zero, negative and non-finite steps, the list has steps too small to matter: near
  // 100000 neighbouring float values are about 0.0078 apart, so adding 0.001 to a float level
  // leaves it unchanged.
  const double steps[] = {0.0, -100.0, NAN, INFINITY, 1e-9, 0.001};
  for (double step : steps) {
    EXPECT_EQ(zarvoDrawIsolines(surface, file_, kPressure, style, step), 0) << step;
  }
  EXPECT_EQ(zarvoDrawIsolines(surface, file_, kWindU, style, 100.0), 0) << "momentum has no isolines";
  // The same surface and style succeed with a usable step, so the failures above come from the
  // step or the field.
  EXPECT_EQ(zarvoDrawIsolines(surface, file_, kPressure, style, 1000.0), 1);
  zarvoDeleteStyle(style);
  zarvoDeleteSurface(surface);
}

// A 1-bit depth mask (0.02-degree cells from 75 N and 0 E) whose only sea is
// the box from 50 N to 45 N and 10.08 E to 15.2 E.
std::string WriteSeaBox(const zarvo::test_support::TemporaryFolder& folder) {
  const std::string path = folder.File("sea-box.mask");
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(descriptor, 0);
  constexpr int64_t kMaskColumns = 18000;
  // Growing the empty file fills it with zero bits, so each cell starts as land. At one bit per
  // cell it is 7501 * 18000 / 8 = 16877250 bytes.
  EXPECT_EQ(::ftruncate(descriptor, int64_t{7501} * kMaskColumns / 8), 0);
  // 32 bytes are 256 cells of 0.02 degree, the 5.12 degrees from 10.08 E to 15.2 E. All bits are
  // set, so the order of bits within a byte does not matter.
  const std::vector<uint8_t> sea(32, 0xFF);
  // Row 1250 is (75 - 50) / 0.02, and row 1500, the first one left out, is 45 N.
  for (int64_t row = 1250; row < 1500; ++row) {
    // Column 504 is 10.08 / 0.02. Both 504 and the row length divide by 8, so each write starts on
    // a whole byte: the first at 1250 * 2250 + 63 = 2812563.
    EXPECT_EQ(::pwrite(descriptor, sea.data(), sea.size(), (row * kMaskColumns + 504) / 8), 32);
  }
  ::close(descriptor);
  return path;
}

TEST_F(ForecastDrawingTest, DataMaskKeepsTheFieldToTheSeaAndDepthDataDraws) {
  const zarvo::test_support::TemporaryFolder folder("zarvo-render-mask");
  const std::string path = WriteSeaBox(folder);
  BinaryResourceHandle mask = zarvoOpenDepthData(path.c_str(), 1);
  ASSERT_NE(mask, nullptr);
  const View view{47.5, 14.0, 2048};
  StyleHandle style = DefaultStyle(kPressure, 17);
  SurfaceHandle surface = NewSurface(view);
  ASSERT_EQ(zarvoAssignDataMask(surface, mask), 1);
  ASSERT_EQ(zarvoDrawSingleMeteoData(surface, file_, kPressure, style), 1);
  GeoConverterHandle converter =
      zarvoCreateGeoConverter(kWidth, kHeight, static_cast<int>(view.radius), view.latitude, view.longitude);
  int seaX = 0, seaY = 0, landX = 0, landY = 0;
  // At 12.6 E the position falls in mask column 630, inside the sea columns 504 to 759; 18.0 E is
  // column 900, on land. Both lie inside the forecast's grid, so only the mask can make them
  // differ.
  ASSERT_EQ(zarvoGeo2Screen(converter, 47.5, 12.6, &seaX, &seaY), 1);
  ASSERT_EQ(zarvoGeo2Screen(converter, 47.5, 18.0, &landX, &landY), 1);
  {
    const Picture picture(surface);
    EXPECT_EQ(picture.at(seaX, seaY).a, 255) << "sea keeps the field";
    EXPECT_EQ(picture.at(landX, landY).a, 0) << "land is masked";
  }
  // Without the mask the whole field is drawn again.
  ASSERT_EQ(zarvoAssignDataMask(surface, nullptr), 1);
  // Clearing first makes sure that what is read next comes from the unmasked draw alone.
  zarvoClearSurface(surface, Pack(0, 0, 0, 0));
  ASSERT_EQ(zarvoDrawSingleMeteoData(surface, file_, kPressure, style), 1);
  EXPECT_EQ(Picture(surface).at(landX, landY).a, 255);

  // The mask itself as depth data: sea cells hold 1, land 0 (not drawn).
  StyleHandle depthStyle = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateColorScale();
  zarvoAddScaleEntry(scale, 0.0, 0, 0, 0, 255);
  zarvoAddScaleEntry(scale, 0.5, 20, 60, 200, 255);
  zarvoAssignColorScale(depthStyle, scale);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(depthStyle, 51);
  zarvoClearSurface(surface, Pack(0, 0, 0, 0));
  ASSERT_EQ(zarvoDrawDepthData(surface, mask, depthStyle), 1);
  {
    const Picture picture(surface);
    EXPECT_TRUE(SameColor(picture.at(seaX, seaY), zarvoGetValueColor(depthStyle, 1.0)));
    EXPECT_EQ(picture.at(landX, landY).a, 0);
  }
  EXPECT_EQ(zarvoDrawDepthData(surface, nullptr, depthStyle), 0);
  zarvoDeleteGeoConverter(converter);
  zarvoDeleteStyle(depthStyle);
  zarvoDeleteStyle(style);
  zarvoDeleteSurface(surface);
  zarvoCloseDepthData(mask);
}

TEST_F(ForecastDrawingTest, GridTooNarrowToDrawFails) {
  GribHandle thin = zarvoOpenGribFile("fixtures/thin.grb2");
  if (thin == nullptr) {
    GTEST_SKIP() << "the reader refuses the one-column grid itself";
  }
  SurfaceHandle surface = NewSurface(kViews[0]);
  // A null style is accepted for a normal grid, as MissingFieldsAndHandlesDrawNothing shows, so
  // the failure here is due to the grid.
  EXPECT_EQ(zarvoDrawSingleMeteoData(surface, thin, kPressure, nullptr), 0);
  zarvoDeleteSurface(surface);
  zarvoCloseGribFile(thin);
}

TEST_F(ForecastDrawingTest, AbsentFieldIsNamedInTheDebugLog) {
  const zarvo::test_support::TemporaryFolder folder("zarvo-render-forecast");
  const std::string log = folder.File("debug.log");
  // The variable is set just around the failing call and removed again, so that other tests in
  // this process do not write to this log.
  setenv("ZARVO_DEBUG_LOG", log.c_str(), 1);
  SurfaceHandle surface = NewSurface(kViews[0]);
  EXPECT_EQ(zarvoDrawDualMeteoData(surface, file_, 0x000000010067000AULL, ~uint64_t{0}, nullptr), 0);
  unsetenv("ZARVO_DEBUG_LOG");
  zarvoDeleteSurface(surface);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The log must give the first id as 16 lower-case hexadecimal digits with leading zeros,
  // together with the condition that failed.
  EXPECT_NE(text.find("!compound->hasMeteoId(meteoId1 = '0x000000010067000a')"), std::string::npos) << text;
}

// A view the projection cannot show (a centre on a pole, a radius of 0 or too
// large a radius) draws nothing, says so and leaves the surface as it was.
TEST_F(ForecastDrawingTest, DrawingWithoutAViewFailsAndLeavesTheSurface) {
  // An opaque colour other than the cleared state, so that both stray drawing and an unwanted
  // clear would show.
  const int backdrop = Pack(10, 20, 30, 255);
  const int red = Pack(255, 0, 0, 255);
  const int32_t region[4] = {50000, 30000, 40000, 20000};
  const View views[] = {{90.0, 25.0, 1024}, {-90.0, 25.0, 1024}, {45.0, 25.0, 0}, {45.0, 25.0, 1u << 30}};
  for (const View& view : views) {
    SurfaceHandle surface = NewSurface(view);
    zarvoClearSurface(surface, backdrop);
    StyleHandle pressure = DefaultStyle(kPressure, 17);
    StyleHandle barbs = DefaultStyle(kWindU, 2);
    zarvoSetViewStyle(barbs, 2);
    EXPECT_EQ(zarvoDrawSingleMeteoData(surface, file_, kPressure, pressure), 0) << view.latitude;
    EXPECT_EQ(zarvoDrawDualMeteoData(surface, file_, kWindU, kWindV, barbs), 0) << view.latitude;
    EXPECT_EQ(zarvoDrawIsolines(surface, file_, kPressure, pressure, 400.0), 0) << view.latitude;
    EXPECT_EQ(zarvoDrawGeoCircle(surface, 45.0, 25.0, 6, red), 0) << view.latitude;
    EXPECT_EQ(zarvoDrawShip(surface, 45.0, 25.0), 0) << view.latitude;
    EXPECT_EQ(zarvoDrawGeoFrame(surface, region, red), 0) << view.latitude;
    const Picture picture(surface);
    for (int y = 0; y < kHeight; y += 37) {
      for (int x = 0; x < kWidth; x += 41) {
        ASSERT_TRUE(SameColor(picture.at(x, y), backdrop)) << x << ", " << y << " at latitude " << view.latitude;
      }
    }
    zarvoDeleteStyle(barbs);
    zarvoDeleteStyle(pressure);
    zarvoDeleteSurface(surface);
  }
}

// Isolines entirely outside the view draw nothing.
TEST_F(ForecastDrawingTest, IsolinesOutsideTheViewDrawNothing) {
  SurfaceHandle surface = NewSurface(View{-45.0, -120.0, 4096});
  StyleHandle pressure = DefaultStyle(kPressure, 17);
  // Isolines return 0 also when valid input leaves nothing to draw, whereas the colour field below
  // returns 1 for the same view. Callers cannot take 0 from isolines as proof of bad arguments.
  EXPECT_EQ(zarvoDrawIsolines(surface, file_, kPressure, pressure, 400.0), 0);
  EXPECT_EQ(zarvoDrawSingleMeteoData(surface, file_, kPressure, pressure), 1) << "the colour field is drawn";
  zarvoDeleteStyle(pressure);
  zarvoDeleteSurface(surface);
}

TEST_F(ForecastDrawingTest, MissingFieldsAndHandlesDrawNothing) {
  SurfaceHandle surface = NewSurface(kViews[0]);
  EXPECT_EQ(zarvoDrawSingleMeteoData(surface, file_, 0x000000010067000AULL, nullptr), 0);
  // The first id is present and the second is not: a pair is refused as a whole instead of being
  // drawn from one component.
  EXPECT_EQ(zarvoDrawDualMeteoData(surface, file_, kWindU, 0x0000000100670002ULL, nullptr), 0);
  EXPECT_EQ(zarvoDrawDualMeteoData(surface, nullptr, kWindU, kWindV, nullptr), 0);
  EXPECT_EQ(zarvoDrawTimeStamp(surface, file_, kPressure), 1);
  EXPECT_EQ(zarvoDrawSingleMeteoData(surface, file_, kPressure, nullptr), 1) << "default style of the field";
  zarvoDeleteSurface(surface);
}

}  // namespace

namespace {

// Precipitation rate (kg m-2 s-1 in both editions; the reader turns it into
// mm/h) shows the rain's own mm/h and the scale's colour for it, the same for
// a GRIB1 and a GRIB2 file of the same rain.
class PrecipitationRateChainTest : public ::testing::TestWithParam<const char*> {};

// This suite does not share the forecast fixture, so it prepares the display and GLEW itself, once
// per file.
TEST_P(PrecipitationRateChainTest, RateShowsItsMillimetresPerHour) {
  ASSERT_EQ(zarvoInitDisplayMode(false), 1);
  glewExperimental = GL_TRUE;
  ASSERT_EQ(glewInit(), GLEW_OK);
  constexpr uint64_t kRate = 0x107010000ULL;
  GribHandle file = zarvoOpenGribFile(GetParam());
  ASSERT_NE(file, nullptr);
  const View view{45.0, 12.0, 4096};
  SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
  zarvoSetSurfaceCenterPoint(surface, view.longitude, view.latitude);
  zarvoSetSurfaceRadius(surface, view.radius);
  zarvoClearSurface(surface, Pack(0, 0, 0, 0));
  ASSERT_EQ(zarvoGetDefaultMeteoUnit(kRate), 65u);
  StyleHandle style = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(kRate);
  ASSERT_EQ(zarvoAssignColorScale(style, scale), 1);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(style, 65);
  ASSERT_EQ(zarvoDrawSingleMeteoData(surface, file, kRate, style), 1);
  const Picture picture(surface);
  GeoConverterHandle converter =
      zarvoCreateGeoConverter(kWidth, kHeight, static_cast<int>(view.radius), view.latitude, view.longitude);
  // Blocks of 3 degrees from 0 E hold 0, 0.5, 2.5 and 12 mm/h in turn.
  const double rates[] = {0.0, 0.5, 2.5, 12.0};
  for (int block = 1; block < 8; ++block) {
    const double latitude = 45.25;
    // The point lies 1.25 degrees into its 3-degree block, away from the edges where neighbouring
    // rates would blend. Block 2 is sampled at 7.25 E and holds 2.5 mm/h; block 4 starts the
    // sequence again with 0.
    const double longitude = 3.0 * block + 1.25;
    const double rate = rates[block % 4];
    const double read = zarvoGetMeteoValueAt(file, static_cast<float>(latitude), static_cast<float>(longitude), kRate);
    EXPECT_NEAR(read, rate, 1e-3) << "reader value at block " << block;
    EXPECT_NEAR(zarvoConvertValueToTargetMeteoUnit(read, 65, 65), rate, 1e-3) << "shown in mm/h";
    // An inch is 25.4 mm, so 12 mm/h reads as about 0.472 in/h.
    EXPECT_NEAR(zarvoConvertValueToTargetMeteoUnit(read, 65, 66), rate / 25.4, 1e-3) << "shown in in/h";
    int x = 0;
    int y = 0;
    ASSERT_EQ(zarvoGeo2Screen(converter, latitude, longitude, &x, &y), 1);
    if (rate == 0.0) {
      EXPECT_EQ(picture.at(x, y).a, 0) << "no rain stays clear";
      continue;
    }
    EXPECT_TRUE(SameColor(picture.at(x, y), zarvoGetValueColor(style, rate))) << rate << " mm/h";
    // Needed besides the colour match, which would also hold if both the pixel and the scale's
    // colour were transparent.
    EXPECT_GT(picture.at(x, y).a, 0) << rate << " mm/h of rain is visible";
  }
  zarvoDeleteGeoConverter(converter);
  zarvoDeleteStyle(style);
  zarvoDeleteSurface(surface);
  zarvoCloseGribFile(file);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, PrecipitationRateChainTest,
                         ::testing::Values("fixtures/prate.grb1", "fixtures/prate.grb2"));

}  // namespace

namespace {

// A view wider than the world shows it more than once (the program draws
// its weather at twice its window's size): isobars are drawn in every copy
// of the world the view shows, no segment of them runs across the view
// where one copy meets the next, and they do not break where the grid's
// last column meets its first.
TEST(WorldIsobarsTest, AViewWiderThanTheWorldShowsEveryCopyWholeWithoutLinesAcrossIt) {
  ASSERT_EQ(zarvoInitDisplayMode(false), 1);
  glewExperimental = GL_TRUE;
  ASSERT_EQ(glewInit(), GLEW_OK);
  GribHandle file = zarvoOpenGribFile(WORLD_FORECAST);
  ASSERT_NE(file, nullptr) << "python-grib-doc is not installed";
  // The world is 4 x 256 = 1024 pixels wide in a view of 1280.
  const View view{0.0, 0.0, 256};
  const int worldWidth = 4 * static_cast<int>(view.radius);
  SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
  zarvoSetSurfaceCenterPoint(surface, view.longitude, view.latitude);
  zarvoSetSurfaceRadius(surface, view.radius);
  zarvoClearSurface(surface, Pack(0, 0, 0, 0));
  StyleHandle style = zarvoCreateStyle();
  zarvoSetIsolineColor(style, Pack(255, 0, 255, 255));
  // Label background and frame are yellow, with full green and no blue, so isLine below does not
  // take them for isobars.
  zarvoSetIsolineLabelBackgroundColor(style, Pack(255, 255, 0, 255));
  zarvoSetIsolineLabelFrameColor(style, Pack(255, 255, 0, 255));
  zarvoSetMeteoUnit(style, 17);
  ASSERT_EQ(zarvoDrawIsolines(surface, file, kPressure, style, 1000.0), 1);
  const Picture picture(surface);
  const auto isLine = [&picture](int x, int y) {
    const Rgba c = picture.at(x, y);
    // The thresholds accept magenta blended by smoothing as well as the pure colour.
    return c.a > 0 && c.r > 128 && c.g < 128 && c.b > 128;
  };
  int longestRun = 0;
  int linePixels = 0;
  int columnsWithLines = 0;
  std::vector<int> inColumn(kWidth, 0);
  for (int y = 0; y < kHeight; ++y) {
    int run = 0;
    for (int x = 0; x < kWidth; ++x) {
      const bool line = isLine(x, y);
      run = line ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
      linePixels += line ? 1 : 0;
      inColumn[static_cast<size_t>(x)] += line ? 1 : 0;
    }
  }
  EXPECT_GT(linePixels, 5000);
  // Isobars may run level for a while, but 1024 / 8 = 128 line pixels in a row would mean a
  // segment joining two copies of the world.
  EXPECT_LT(longestRun, worldWidth / 8) << "a line across the view";
  // The part of the view beyond one world width shows the second copy too.
  for (int x = 0; x < kWidth - worldWidth; ++x) columnsWithLines += inColumn[static_cast<size_t>(x)] > 0 ? 1 : 0;
  // The first 256 columns repeat the places shown from column 1024 on; more than half of them must
  // contain line pixels.
  EXPECT_GT(columnsWithLines, (kWidth - worldWidth) / 2) << "isobars in the second copy of the world";
  // The grid's last column lies 2.5 degrees west of its first (0 E, the
  // centre of the view): the isobars run on between them.
  int seamPixels = 0;
  // At 1024 pixels for 360 degrees the 2.5-degree gap is about 7 pixels wide, from column 633 to
  // 640. Columns 635 to 638 lie within it, so line pixels there must belong to isobars that bridge
  // the gap.
  for (int x = kWidth / 2 - 5; x < kWidth / 2 - 1; ++x) seamPixels += inColumn[static_cast<size_t>(x)];
  EXPECT_GT(seamPixels, 20) << "isobars broken where the grid closes the circle";
  zarvoDeleteStyle(style);
  zarvoDeleteSurface(surface);
  zarvoCloseGribFile(file);
}

}  // namespace
