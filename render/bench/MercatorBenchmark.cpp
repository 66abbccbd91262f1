// Converting every pixel of a view through the converter's tables, against
// the same conversion computed with trigonometry per pixel (the reference).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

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

// Prints the time of each benchmark relative to the reference of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto reference = times_.find("BM_Screen2GeoTrigonometry");
    const auto tables = times_.find("BM_Screen2GeoTables");
    if (reference != times_.end() && tables != times_.end() && tables->second > 0.0) {
      std::printf("ratio trigonometry / tables = %.2f\n", reference->second / tables->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
