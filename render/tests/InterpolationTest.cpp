#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "render/projection/MercatorConvertCoordinate.h"
#include "render/interpolation/PointsBuffer.h"
#include "render/interpolation/VectorizedInterpolatedData.h"

using namespace zarvo::parse;

namespace zarvo::render {
namespace {

// The geometry the reader gives a grid of these counts, corner and steps.
GribGeometry GeometryOf(int32_t ni, int32_t nj, int32_t north, int32_t west, int32_t lonStep, int32_t latStep) {
  const auto east = static_cast<int32_t>(west + static_cast<int64_t>(lonStep) * (ni - 1));
  const auto south = static_cast<int32_t>(north - static_cast<int64_t>(latStep) * (nj - 1));
  return GribGeometry(GribRegion{north, east, south, west}, nj, ni, lonStep, latStep);
}

// A grid of the GRIB reader's shape over values held by the test.
struct TestGrid {
  int32_t ni, nj, north, west, lonStep, latStep;
  std::vector<float> values;
  std::vector<float> second;

  float at(int r, int c) const { return values[static_cast<size_t>(r * ni + c)]; }

  GridField field() const {
    GridField f;
    f.geometry = GeometryOf(ni, nj, north, west, lonStep, latStep);
    f.values = values.data();
    f.secondValues = second.empty() ? nullptr : second.data();
    f.valueCount = static_cast<int64_t>(values.size());
    return f;
  }
};

TestGrid SmoothGrid(int ni, int nj, int north, int west, int step) {
  TestGrid g{ni, nj, north, west, step, step, {}, {}};
  for (int r = 0; r < nj; ++r)
    for (int c = 0; c < ni; ++c)
      g.values.push_back(static_cast<float>(1000.0 + 40.0 * std::sin(0.37 * r) * std::cos(0.23 * c) + 3.0 * r + c));
  return g;
}

// Catmull-Rom written from the kernel, in double precision: the weights of
// the four samples at fraction t are those of the cubic convolution with a = -1/2.
double Weight(double x) {
  x = std::fabs(x);
  if (x < 1.0) return 1.5 * x * x * x - 2.5 * x * x + 1.0;
  if (x < 2.0) return -0.5 * x * x * x + 2.5 * x * x - 4.0 * x + 2.0;
  return 0.0;
}

// For a grid round the globe (wrapColumns) the column after the last is the
// first, and the cells go on to it.
double Oracle(const TestGrid& g, double latitude, double longitude, bool wrapColumns = false) {
  const double row = (g.north / 1000.0 - latitude) / (g.latStep / 1000.0);
  const double column = (longitude - g.west / 1000.0) / (g.lonStep / 1000.0);
  const int r0 = std::min(static_cast<int>(std::floor(row)), g.nj - 2);
  const int c0 = std::min(static_cast<int>(std::floor(column)), g.ni - (wrapColumns ? 1 : 2));
  double sum = 0.0;
  for (int k = -1; k <= 2; ++k) {
    for (int l = -1; l <= 2; ++l) {
      const int r = std::clamp(r0 + k, 0, g.nj - 1);
      const int c = wrapColumns ? (c0 + l + g.ni) % g.ni : std::clamp(c0 + l, 0, g.ni - 1);
      sum += Weight(row - (r0 + k)) * Weight(column - (c0 + l)) * g.at(r, c);
    }
  }
  return sum;
}

struct View {
  int32_t width = 160;
  int32_t height = 120;
  int32_t radius = 400;
  double latitude = 10.0;
  double longitude = 20.0;
};

std::shared_ptr<PointsBuffer> Interpolate(const TestGrid& grid, const View& view, uint32_t threads,
                                          uint64_t meteoId = PointsBuffer::kNoMeteoId) {
  auto converter = std::make_shared<MercatorConvertCoordinate>(view.width, view.height, view.radius, view.latitude,
                                                               view.longitude);
  auto buffer = std::make_shared<PointsBuffer>(view.width, view.height, PointsBuffer::MeteoTypeOf(meteoId), meteoId,
                                               !grid.second.empty());
  VectorizedInterpolatedData data(converter, grid.field());
  data.SetThreadCount(threads);
  data.SetPointsBuffer(buffer);
  EXPECT_TRUE(data.Build(0, view.width, 0, view.height));
  return buffer;
}

// Both ways of drawing: a table of patches for a grid coarser than the view,
// a patch made at each pixel for a grid with more cells than the view has
// pixels (a 0.1-degree grid in a view of 160 x 120).
TEST(InterpolationTest, MatchesAnIndependentCatmullRomOracle) {
  const TestGrid grids[] = {SmoothGrid(41, 31, 25000, 5000, 1000), SmoothGrid(401, 301, 25000, 5000, 100)};
  for (const TestGrid& grid : grids) {  // 25N..-5, 5E..45E
    SCOPED_TRACE(grid.ni);
    const View view;
    auto buffer = Interpolate(grid, view, 4);
    MercatorConvertCoordinate converter(view.width, view.height, view.radius, view.latitude, view.longitude);
    int compared = 0;
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        double lat = 0.0, lon = 0.0;
        ASSERT_TRUE(converter.Screen2Geo(x, y, lat, lon));
        if (lat > 25.0 || lat < -5.0 || lon < 5.0 || lon > 45.0) {
          EXPECT_EQ(buffer->OpacityAt(x, y), 0.0f) << x << "," << y;
          continue;
        }
        ASSERT_EQ(buffer->OpacityAt(x, y), 1.0f) << x << "," << y;
        EXPECT_NEAR(buffer->ValueAt(x, y), Oracle(grid, lat, lon), 2e-3) << x << "," << y;
        ++compared;
      }
    }
    EXPECT_GT(compared, view.width * view.height / 2);
  }
}

TEST(InterpolationTest, BitIdenticalWithOneAndEightThreads) {
  const TestGrid grid = SmoothGrid(120, 90, 60000, -30000, 500);
  View view;
  view.width = 301;  // odd sizes leave a remainder for the calling thread
  view.height = 203;
  view.radius = 150;
  auto one = Interpolate(grid, view, 1);
  auto eight = Interpolate(grid, view, 8);
  auto many = Interpolate(grid, view, 400);  // more threads than rows
  auto hardware = Interpolate(grid, view, 0);  // as the program draws
  const size_t bytes = one->GetCount() * 2 * sizeof(float);
  EXPECT_EQ(std::memcmp(one->GetData(), eight->GetData(), bytes), 0);
  EXPECT_EQ(std::memcmp(one->GetData(), many->GetData(), bytes), 0);
  EXPECT_EQ(std::memcmp(one->GetData(), hardware->GetData(), bytes), 0);
}

// A view computed in bands of rows, each into a buffer of its own rows, holds
// the values of the view computed at once: with a table and without one.
TEST(InterpolationTest, BandsOfRowsHoldTheValuesOfTheWholeView) {
  const TestGrid grids[] = {SmoothGrid(41, 31, 25000, 5000, 1000), SmoothGrid(401, 301, 25000, 5000, 100)};
  for (const TestGrid& grid : grids) {
    SCOPED_TRACE(grid.ni);
    const View view;
    const auto whole = Interpolate(grid, view, 4);
    auto converter = std::make_shared<MercatorConvertCoordinate>(view.width, view.height, view.radius,
                                                                 view.latitude, view.longitude);
    VectorizedInterpolatedData data(converter, grid.field());
    data.SetThreadCount(4);
    std::vector<std::pair<int32_t, int32_t>> bands;
    std::vector<std::shared_ptr<PointsBuffer>> buffers;
    const auto begin = [&](int32_t first, int32_t last) {
      buffers.push_back(std::make_shared<PointsBuffer>(view.width, last - first, PointsBuffer::kNoMeteoType,
                                                       PointsBuffer::kNoMeteoId, false, first));
      data.SetPointsBuffer(buffers.back());
    };
    const auto end = [&](int32_t first, int32_t last) { bands.emplace_back(first, last); };
    ASSERT_TRUE(data.BuildInBands(0, view.width, 5, view.height, 50, begin, end));
    const std::vector<std::pair<int32_t, int32_t>> expected = {{5, 55}, {55, 105}, {105, view.height}};
    ASSERT_EQ(bands, expected);
    for (size_t b = 0; b < bands.size(); ++b) {
      for (int32_t y = bands[b].first; y < bands[b].second; ++y) {
        for (int32_t x = 0; x < view.width; ++x) {
          ASSERT_EQ(buffers[b]->ValueAt(x, y), whole->ValueAt(x, y)) << x << ", " << y;
          ASSERT_EQ(buffers[b]->OpacityAt(x, y), whole->OpacityAt(x, y)) << x << ", " << y;
        }
      }
    }
  }
}

TEST(InterpolationTest, GridPointsConstantsAndVectorMagnitude) {
  // A constant field stays exactly constant, edge cells included.
  TestGrid constant{10, 8, 20000, 10000, 2000, 2000, std::vector<float>(80, 7.25f), {}};
  const View view;
  auto buffer = Interpolate(constant, view, 2);
  TestGrid vector = constant;
  vector.values.assign(80, 3.0f);
  vector.second.assign(80, 4.0f);
  auto magnitude = Interpolate(vector, view, 2);
  int drawn = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      if (buffer->OpacityAt(x, y) == 0.0f) continue;
      ++drawn;
      ASSERT_EQ(buffer->ValueAt(x, y), 7.25f);
      ASSERT_EQ(magnitude->ValueAt(x, y), 5.0f);
    }
  }
  EXPECT_GT(drawn, 1000);

  // A cell's patch passes through its grid points.
  const TestGrid smooth = SmoothGrid(8, 8, 0, 0, 1000);
  VectorizedInterpolatedData data(nullptr, smooth.field());
  std::vector<float> padded(10 * 10), table(7 * 7 * 16);
  std::vector<uint8_t> missing(100, 0), drawable(49);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) padded[static_cast<size_t>(r * 10 + c)] = smooth.at(std::clamp(r - 1, 0, 7), std::clamp(c - 1, 0, 7));
  GridRecord record{7, 7, table.data(), drawable.data(), 10, 10, padded.data(), missing.data()};
  data.CalcCoefficients(record, 0, 7);
  const float columnPowers[4] = {1, 0, 0, 0};
  const float rowPowers[3] = {0, 0, 0};
  EXPECT_FLOAT_EQ(data.Evaluate(table.data() + (3 * 7 + 4) * 16, columnPowers, rowPowers), smooth.at(3, 4));
  const float east[4] = {1, 1, 1, 1};
  const float south[3] = {1, 1, 1};
  EXPECT_NEAR(data.Evaluate(table.data() + (3 * 7 + 4) * 16, east, south), smooth.at(4, 5), 1e-3);
}

// Speeds around a calm: the cubic dips below the calm's zero between grid
// points, but a speed is never negative and a calm is no missing data.
TEST(InterpolationTest, SpeedsNextToACalmAreDrawnAndNeverNegative) {
  TestGrid wind{10, 8, 20000, 10000, 2000, 2000, std::vector<float>(80, 12.0f), std::vector<float>(80, 5.0f)};
  for (const auto& [r, c] : {std::pair{3, 4}, std::pair{3, 5}, std::pair{4, 4}, std::pair{4, 5}}) {
    wind.values[static_cast<size_t>(r * 10 + c)] = 0.0f;
    wind.second[static_cast<size_t>(r * 10 + c)] = 0.0f;
  }
  const View view;
  auto buffer = Interpolate(wind, view, 2, 0x20267000aULL);
  int drawn = 0, calm = 0;
  float lowest = 1.0f;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      if (buffer->OpacityAt(x, y) == 0.0f) continue;
      ++drawn;
      lowest = std::min(lowest, buffer->ValueAt(x, y));
      calm += buffer->ValueAt(x, y) == 0.0f ? 1 : 0;
    }
  }
  EXPECT_GT(calm, 10);
  EXPECT_EQ(lowest, 0.0f);
  // Every pixel inside the grid's box is drawn: 16 by 12 degrees.
  auto converter = std::make_shared<MercatorConvertCoordinate>(view.width, view.height, view.radius, view.latitude,
                                                               view.longitude);
  int inside = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      double latitude = 0, longitude = 0;
      converter->Screen2Geo(x, y, latitude, longitude);
      if (!(latitude > 6.1 && latitude < 19.9 && longitude > 10.1 && longitude < 27.9)) continue;
      ++inside;
      ASSERT_EQ(buffer->OpacityAt(x, y), 1.0f) << latitude << "," << longitude;
    }
  }
  EXPECT_GT(inside, 1000);
  EXPECT_GE(drawn, inside);
}

// A missing point at 12N 20E hides the places it is the nearest grid point of
// and nothing else, on a 2-degree grid (a table of patches) and on a
// 0.1-degree grid seen close up with more cells than the view has pixels (a
// patch made at each pixel): the cells around it are drawn from their other
// corners, and nothing of the gap is smeared into them.
TEST(InterpolationTest, MissingValuesAreNotSmeared) {
  struct Case {
    int32_t step;  // thousandths of a degree
    int32_t radius;
    double latitude;
  };
  for (const Case& c : {Case{2000, 400, 10.0}, Case{100, 5000, 12.0}}) {
    SCOPED_TRACE(c.step);
    const int32_t points = 18000 / c.step + 1;  // 20N..2N, 10E..28E
    TestGrid grid{points, points, 20000, 10000, c.step, c.step,
                  std::vector<float>(static_cast<size_t>(points * points), 10.0f), {}};
    grid.values[static_cast<size_t>((8000 / c.step) * points + 10000 / c.step)] = kMissingValue;
    View view;
    view.radius = c.radius;
    view.latitude = c.latitude;
    auto buffer = Interpolate(grid, view, 3);
    MercatorConvertCoordinate converter(view.width, view.height, view.radius, view.latitude, view.longitude);
    const double step = c.step / 1000.0;
    const double border = step / 10.0;
    int hidden = 0;
    int besideTheGap = 0;
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        double lat = 0.0, lon = 0.0;
        converter.Screen2Geo(x, y, lat, lon);
        if (lat > 20.0 || lat < 2.0 || lon < 10.0 || lon > 28.0) continue;
        const bool nearestIsMissing = std::fabs(lat - 12.0) < step / 2 && std::fabs(lon - 20.0) < step / 2;
        const bool touchesMissing = lat > 12.0 - step && lat < 12.0 + step && lon > 20.0 - step && lon < 20.0 + step;
        bool nearBorder = false;
        for (const double edge : {step, step / 2})
          nearBorder = nearBorder || std::fabs(std::fabs(lat - 12.0) - edge) < border ||
                       std::fabs(std::fabs(lon - 20.0) - edge) < border;
        if (nearBorder) continue;
        if (nearestIsMissing) {
          ++hidden;
          EXPECT_EQ(buffer->OpacityAt(x, y), 0.0f) << lat << "," << lon;
        } else if (touchesMissing) {
          ++besideTheGap;
          EXPECT_EQ(buffer->OpacityAt(x, y), 1.0f) << lat << "," << lon;
          EXPECT_NEAR(buffer->ValueAt(x, y), 10.0f, 1e-5) << lat << "," << lon;
        } else {
          // Neighbouring cells keep the plain field: the gap is not smeared into them.
          EXPECT_EQ(buffer->OpacityAt(x, y), 1.0f) << lat << "," << lon;
          EXPECT_EQ(buffer->ValueAt(x, y), 10.0f) << lat << "," << lon;
        }
      }
    }
    EXPECT_GT(hidden, 10);
    EXPECT_GT(besideTheGap, 3 * hidden / 2);
  }
}

// A sea-surface field whose land points are missing: along the coast every
// place whose nearest grid point is at sea is drawn, with the reader's value
// there (bilinear over the corners at sea), and no place on land is.
TEST(InterpolationTest, CoastCellsAreDrawnFromTheirSeaCorners) {
  for (const int32_t step : {1000, 50}) {  // a table of patches; a patch at each pixel
    SCOPED_TRACE(step);
    const int32_t points = 20000 / step + 1;  // 20N..0, 10E..30E
    TestGrid sea{points, points, 20000, 10000, step, step, {}, {}};
    const double degrees = step / 1000.0;
    // Land west of a coast running from 16E in the south to 24E in the north.
    auto onLand = [&](int r, int c) { return 10.0 + c * degrees < 16.0 + 0.4 * (20.0 - r * degrees); };
    for (int r = 0; r < points; ++r)
      for (int c = 0; c < points; ++c)
        sea.values.push_back(onLand(r, c) ? kMissingValue : static_cast<float>(280.0 + 0.3 * r * degrees + 0.1 * c * degrees));
    View view;
    view.radius = step == 1000 ? 400 : 6000;
    auto buffer = Interpolate(sea, view, 4);
    MercatorConvertCoordinate converter(view.width, view.height, view.radius, view.latitude, view.longitude);
    int coast = 0;
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        double lat = 0.0, lon = 0.0;
        converter.Screen2Geo(x, y, lat, lon);
        const double row = (20.0 - lat) / degrees;
        const double column = (lon - 10.0) / degrees;
        if (row < 0 || column < 0 || row > points - 1 || column > points - 1) continue;
        // Places close to the half-way lines or the cell edges may fall either way.
        const double fr = row - std::floor(row), fc = column - std::floor(column);
        if (std::fabs(fr - 0.5) < 0.02 || std::fabs(fc - 0.5) < 0.02 || fr < 0.02 || fc < 0.02 || fr > 0.98 ||
            fc > 0.98)
          continue;
        const int r0 = std::min(static_cast<int>(row), points - 2);
        const int c0 = std::min(static_cast<int>(column), points - 2);
        const bool nearestOnLand = onLand(static_cast<int>(std::lround(row)), static_cast<int>(std::lround(column)));
        if (nearestOnLand) {
          EXPECT_EQ(buffer->OpacityAt(x, y), 0.0f) << lat << "," << lon;
          continue;
        }
        double sum = 0.0, weights = 0.0;
        for (int k = 0; k < 2; ++k) {
          for (int l = 0; l < 2; ++l) {
            if (onLand(r0 + k, c0 + l)) continue;
            const double weight = (k ? row - r0 : 1 - (row - r0)) * (l ? column - c0 : 1 - (column - c0));
            sum += weight * sea.at(r0 + k, c0 + l);
            weights += weight;
          }
        }
        const bool coastCell = onLand(r0, c0) || onLand(r0, c0 + 1) || onLand(r0 + 1, c0) || onLand(r0 + 1, c0 + 1);
        ASSERT_EQ(buffer->OpacityAt(x, y), 1.0f) << lat << "," << lon;
        if (!coastCell) continue;
        ++coast;
        EXPECT_NEAR(buffer->ValueAt(x, y), sum / weights, 1e-3) << lat << "," << lon;
      }
    }
    EXPECT_GT(coast, 100);
  }
}

TEST(InterpolationTest, EdgesLatitudeLimitAndLongitudeWrap) {
  // A global 0..359.5E grid viewed around 30W: pixels take longitude 330;
  // the strip from 359.5 to 360 is drawn too, across the seam.
  TestGrid global{720, 281, 70000, 0, 500, 500, std::vector<float>(720 * 281, 4.0f), {}};
  View view;
  view.latitude = 0.0;
  view.longitude = -30.0;
  view.radius = 50;  // the whole world in 200 pixels
  view.width = 400;
  view.height = 200;
  auto buffer = Interpolate(global, view, 4);
  MercatorConvertCoordinate converter(view.width, view.height, view.radius, view.latitude, view.longitude);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      double lat = 0.0, lon = 0.0;
      if (!converter.Screen2Geo(x, y, lat, lon)) continue;
      const bool inside = lat > -69.9 && lat < 69.9 && lat >= 70.0 - 140.0;
      if (std::fabs(lat) >= 70.0) {
        EXPECT_EQ(buffer->OpacityAt(x, y), 0.0f) << lat << "," << lon;
      } else if (inside) {
        EXPECT_EQ(buffer->OpacityAt(x, y), 1.0f) << lat << "," << lon;
      }
    }
  }
}

TEST(InterpolationTest, GlobalGridIsInterpolatedAcrossTheSeam) {
  // A 2.5-degree global grid 0..357.5E, seen from 350E to past 360E: the strip
  // past the last column takes its values from both sides. In the small view
  // the grid has more cells than the view has pixels, in the large one fewer.
  class SeamConverter : public IConvertCoordinate {
   public:
    SeamConverter(double degreesPerColumn, double degreesPerRow)
        : degreesPerColumn_(degreesPerColumn), degreesPerRow_(degreesPerRow) {}
    bool Screen2Geo(int32_t x, int32_t y, double& latitude, double& longitude) override {
      latitude = 40.0 - degreesPerRow_ * y;
      longitude = 350.0 + degreesPerColumn_ * x;
      if (longitude >= 360.0) longitude -= 360.0;
      return true;
    }
    bool Geo2Screen(double, double, int32_t& x, int32_t& y) override {
      x = y = 0;
      return false;
    }

   private:
    double degreesPerColumn_;
    double degreesPerRow_;
  };
  struct Case {
    int32_t width, height;
    double degreesPerColumn, degreesPerRow;
  };
  const TestGrid grid = SmoothGrid(144, 57, 70000, 0, 2500);
  for (const Case& c : {Case{38, 20, 0.5, 1.0}, Case{100, 90, 0.2, 0.5}}) {
    SCOPED_TRACE(c.width);
    auto converter = std::make_shared<SeamConverter>(c.degreesPerColumn, c.degreesPerRow);
    auto buffer = std::make_shared<PointsBuffer>(c.width, c.height, 0xFFFF, PointsBuffer::kNoMeteoId);
    VectorizedInterpolatedData data(converter, grid.field());
    data.SetPointsBuffer(buffer);
    ASSERT_TRUE(data.Build(0, c.width, 0, c.height));
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        double latitude = 0.0, longitude = 0.0;
        converter->Screen2Geo(x, y, latitude, longitude);
        ASSERT_EQ(buffer->OpacityAt(x, y), 1.0f) << latitude << ", " << longitude;
        const double expected = Oracle(grid, latitude, longitude, true);
        EXPECT_NEAR(buffer->ValueAt(x, y), expected, 2e-3 * std::fabs(expected)) << latitude << ", " << longitude;
      }
    }
  }
}

// One pixel per degree: pixel (x, y) lies at latitude 10 - y, longitude x.
class DegreeGridConverter : public IConvertCoordinate {
 public:
  bool Screen2Geo(int32_t x, int32_t y, double& latitude, double& longitude) override {
    latitude = 10.0 - y;
    longitude = x;
    return true;
  }
  bool Geo2Screen(double, double, int32_t& x, int32_t& y) override {
    x = y = 0;
    return false;
  }
};

TEST(InterpolationTest, SouthAndEastEdgePixelsStayInsideTheTable) {
  // Grid 10N..0, 0..10E in 1-degree steps; the last pixel row and column lie
  // exactly on its south and east edges, one past the last cell.
  TestGrid grid = SmoothGrid(11, 11, 10000, 0, 1000);
  auto buffer = std::make_shared<PointsBuffer>(11, 11, 0xFFFF, PointsBuffer::kNoMeteoId);
  VectorizedInterpolatedData data(std::make_shared<DegreeGridConverter>(), grid.field());
  data.SetPointsBuffer(buffer);
  ASSERT_TRUE(data.Build(0, 11, 0, 11));  // ASan reports a read past the table
  for (int i = 0; i <= 10; ++i) {
    EXPECT_NEAR(buffer->ValueAt(10, i), grid.at(i, 10), 1e-3) << "east edge, row " << i;
    EXPECT_NEAR(buffer->ValueAt(i, 10), grid.at(10, i), 1e-3) << "south edge, column " << i;
    EXPECT_EQ(buffer->OpacityAt(10, i), 1.0f);
  }
}

TEST(InterpolationTest, BadGridsDrawNothingAndReportFailure) {
  struct Case {
    const char* what;
    int32_t ni, nj, lonStep, latStep;
    int64_t count;
  };
  const Case cases[] = {
      {"one column", 1, 10, 1000, 1000, 10},          {"one row", 10, 1, 1000, 1000, 10},
      {"south above north", 10, 10, 1000, -1000, 100},
      {"too few values", 10, 10, 1000, 1000, 99},     {"overflowing size", 0x7FFFFFFF, 0x7FFFFFFF, 1, 1, 1},
  };
  std::vector<float> values(100, 1.0f);
  const View view;
  auto converter = std::make_shared<MercatorConvertCoordinate>(view.width, view.height, view.radius, view.latitude,
                                                               view.longitude);
  for (const auto& c : cases) {
    GridField field;
    field.geometry = GeometryOf(c.ni, c.nj, 20000, 10000, c.lonStep, c.latStep);
    field.values = values.data();
    field.valueCount = c.count;
    auto buffer = std::make_shared<PointsBuffer>(view.width, view.height, 0, 0);
    VectorizedInterpolatedData data(converter, field);
    data.SetPointsBuffer(buffer);
    EXPECT_FALSE(data.Build(0, view.width, 0, view.height)) << c.what;
    EXPECT_EQ(buffer->OpacityAt(view.width / 2, view.height / 2), 0.0f) << c.what;
  }
  VectorizedInterpolatedData withoutBuffer(converter, SmoothGrid(4, 4, 0, 0, 1000).field());
  EXPECT_FALSE(withoutBuffer.Build(0, 10, 0, 10));
}

TEST(PointsBufferTest, TransparencyAndUnitRules) {
  struct Case {
    uint64_t meteoId;
    double value;
    float opacity;
    float stored;
  };
  const uint64_t rain = 0x107010000ULL;
  const uint64_t humidity = 0x100010000ULL;  // another moisture field
  const uint64_t visibility = 0x130066000aULL;
  const uint64_t waves = 0xA0000000000ULL;
  const uint64_t pressure = 0x300010000ULL;
  const uint64_t temperature = 0x000010000ULL;
  const Case cases[] = {
      {rain, 0.00005, 0, 0.00005f}, {rain, 0.04, 1, 0.04f},          {humidity, 0.1, 0, 0.1f},
      {humidity, 0.11, 1, 0.11f},   {humidity, 192.0, 1, 192.0f},    {humidity, 192.5, 0, 192.5f},
      {visibility, 0.0, 1, 0.0f},   {visibility, -3.0, 1, -3.0f},    {waves, 0.0, 1, 0.0f},
      {temperature, 0.0, 0, 0.0f},  {temperature, -1.0, 0, -1.0f},   {pressure, 100000.0, 1, 1000.0f},
      {PointsBuffer::kNoMeteoId, 5.0, 1, 5.0f},
  };
  for (const auto& c : cases) {
    PointsBuffer buffer(4, 3, PointsBuffer::MeteoTypeOf(c.meteoId), c.meteoId);
    buffer.SetPoint(1, 0, c.value);
    EXPECT_EQ(buffer.OpacityAt(1, 0), c.opacity) << std::hex << c.meteoId << " " << c.value;
    EXPECT_EQ(buffer.ValueAt(1, 0), c.stored) << std::hex << c.meteoId << " " << c.value;
    // Row 0, the top of the view, is stored last.
    EXPECT_EQ(buffer.GetData()[(1 + 2 * 4) * 2], c.stored);
    buffer.ResetPoint(1, 0);
    EXPECT_EQ(buffer.OpacityAt(1, 0), 0.0f);
  }
}

}  // namespace
}  // namespace zarvo::render
