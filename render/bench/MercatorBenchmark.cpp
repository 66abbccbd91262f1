// Converting every pixel of a view through the converter's tables, against
// the same conversion computed with trigonometry per pixel (the reference).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench/RatioReporter.h"
#include "render/projection/ConvertCoordinateFactory.h"

namespace {

// Times the converter in both directions, pixels to positions and positions to pixels, each
// against plain formulas that do the trigonometry for every point. Each pass adds its results into
// a sum given to DoNotOptimize, so the compiler cannot drop the loops. Main runs the benchmarks
// through a RatioReporter and then prints one ratio per direction.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRadius = 1 << 14;
constexpr double kCenterLatitude = 48.5;
constexpr double kCenterLongitude = -4.5;

void BM_Screen2GeoTables(benchmark::State& state) {
  // The converter is made outside the timed loop, so whatever it prepares on creation is not part
  // of the measured time.
  auto view = zarvo::render::ConvertCoordinateFactory().create(kWidth, kHeight, kRadius, kCenterLatitude,
                                                                kCenterLongitude);
  for (auto _ : state) {
    double sum = 0.0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        double latitude = 0.0;
        double longitude = 0.0;
        view->Screen2Geo(x, y, latitude, longitude);
        sum += latitude + longitude;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  // One iteration counts 1920 * 1080 = 2073600 items. Starting the product with iterations() keeps
  // it out of plain int arithmetic, which long runs could overflow.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Screen2GeoTrigonometry(benchmark::State& state) {
  const double pi = 3.141592653589793;
  // A radius covers 90 degrees, so the world is 4 * 16384 = 65536 pixels wide and one pixel is
  // about 0.0055 degrees of longitude.
  const double radiansPerPixel = pi / (2.0 * kRadius);
  // atanh(sin(latitude)) is the Mercator height of the centre, here about 0.9706, or 10123 pixels.
  // Added to the middle row 540, it puts the equator at row 10663, far below the view.
  const int equatorRow = static_cast<int>(kHeight / 2 + std::atanh(std::sin(kCenterLatitude * pi / 180.0)) *
                                                             (2.0 * kRadius / pi));
  for (auto _ : state) {
    double sum = 0.0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // atan(sinh()) undoes that projection: row 540 is 10123 pixels above the equator and gives
        // about 48.5 degrees again.
        const double latitude = std::atan(std::sinh((equatorRow - y) * radiansPerPixel)) * 180.0 / pi;
        const double longitude = ((x - kWidth / 2) * radiansPerPixel + kCenterLongitude * pi / 180.0) * 180.0 / pi;
        sum += latitude + longitude;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// Grid points to pixels as glyphs and isolines place them: row after row of a
// 0.25-degree global grid, so every latitude comes many times in a row.
constexpr int kGridColumns = 1440;
// Both poles are included: 720 steps of 0.25 degrees lead from 90 to -90. The columns stop at
// 179.75, since 180 would repeat -180.
constexpr int kGridRows = 721;

// Sums the pixels of every grid point, converted by `toPixels(latitude, longitude)`.
template <class ToPixels>
void WalkGrid(benchmark::State& state, ToPixels&& toPixels) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int r = 0; r < kGridRows; ++r) {
      const double latitude = 90.0 - r * 0.25;
      for (int c = 0; c < kGridColumns; ++c) {
        sum += toPixels(latitude, -180.0 + c * 0.25);
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kGridColumns * kGridRows);
}

void BM_Geo2ScreenGridRows(benchmark::State& state) {
  // Radius 512 and centre (0, 0) match the constants of BM_Geo2ScreenEveryPoint; change both
  // together or the ratio compares different views.
  auto view = zarvo::render::ConvertCoordinateFactory().create(kWidth, kHeight, 1 << 9, 0.0, 0.0);
  WalkGrid(state, [&](double latitude, double longitude) {
    int32_t x = 0;
    int32_t y = 0;
    view->Geo2Screen(latitude, longitude, x, y);
    return int64_t{x} + y;
  });
}

// The same points with the row's trigonometry done again for every point:
// what the converter's row cache saves.
void BM_Geo2ScreenEveryPoint(benchmark::State& state) {
  const double pi = 3.141592653589793;
  const double pixelsPerUnit = 2.0 * (1 << 9) / pi;
  const double pixelsPerDegree = 2.0 * (1 << 9) / 180.0;
  WalkGrid(state, [&](double latitude, double longitude) {
    // The latitude is the same along a row, so the compiler could otherwise move the trigonometry
    // out of the column loop and this would no longer measure it per point.
    benchmark::DoNotOptimize(latitude);
    // Rows grow downwards, hence the minus sign. For 45 degrees north the height is 0.8814 *
    // 325.95, about 287 pixels, which gives row 540 - 287 = 253.
    const auto y = static_cast<int64_t>(-std::atanh(std::sin(latitude * pi / 180.0)) * pixelsPerUnit) + kHeight / 2;
    const auto x = static_cast<int64_t>(longitude * pixelsPerDegree) + kWidth / 2;
    return x + y;
  });
}

BENCHMARK(BM_Screen2GeoTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Geo2ScreenEveryPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Geo2ScreenGridRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen2GeoTrigonometry)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The reporter is asked by benchmark name, so these strings have to follow any renaming of the
  // functions above.
  reporter.PrintRatio("tables / trigonometry", "BM_Screen2GeoTables", "BM_Screen2GeoTrigonometry",
                      "trigonometry");
  reporter.PrintRatio("grid points to pixels / row per point", "BM_Geo2ScreenGridRows", "BM_Geo2ScreenEveryPoint",
                      "row per point");
  benchmark::Shutdown();
  return 0;
}
