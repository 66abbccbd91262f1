// Converting every pixel of a view through the converter's tables, against
// the same conversion computed with trigonometry per pixel (the reference).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench/RatioReporter.h"
#include "render/Source/Internal/Implementation/ConvertCoordinateFactory.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kRadius = 1 << 14;
constexpr double kCenterLatitude = 48.5;
constexpr double kCenterLongitude = -4.5;

void BM_Screen2GeoTables(benchmark::State& state) {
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
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Screen2GeoTrigonometry(benchmark::State& state) {
  const double pi = 3.141592653589793;
  const double radiansPerPixel = pi / (2.0 * kRadius);
  const int equatorRow = static_cast<int>(kHeight / 2 + std::atanh(std::sin(kCenterLatitude * pi / 180.0)) *
                                                             (2.0 * kRadius / pi));
  for (auto _ : state) {
    double sum = 0.0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const double latitude = std::atan(std::sinh((equatorRow - y) * radiansPerPixel)) * 180.0 / pi;
        const double longitude = ((x - kWidth / 2) * radiansPerPixel + kCenterLongitude * pi / 180.0) * 180.0 / pi;
        sum += latitude + longitude;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_Screen2GeoTables)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Screen2GeoTrigonometry)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("tables / trigonometry", "BM_Screen2GeoTables", "BM_Screen2GeoTrigonometry",
                      "trigonometry");
  benchmark::Shutdown();
  return 0;
}
