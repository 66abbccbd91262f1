// The bicubic pass over a 1920 x 1080 view of a global 0.25-degree grid, in
// nanoseconds per pixel, with 1, 2, 4 and 8 threads; the one-thread run is the
// reference the others are compared with (speed-up = its time / theirs).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "render/projection/MercatorConvertCoordinate.h"
#include "render/interpolation/PointsBuffer.h"
#include "render/interpolation/VectorizedInterpolatedData.h"

using namespace zarvo::parse;

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int32_t kRadius = 400;  // a world of 1600 pixels: the view shows every latitude the pass draws

struct GlobalGrid {
  std::vector<float> values;
  zarvo::render::GridField field;
};

const GlobalGrid& QuarterDegreeGrid() {
  static const GlobalGrid grid = [] {
    GlobalGrid g;
    const int32_t ni = 1440;
    const int32_t nj = 721;
    g.values.resize(static_cast<size_t>(ni) * nj);
    for (int32_t r = 0; r < nj; ++r)
      for (int32_t c = 0; c < ni; ++c)
        g.values[static_cast<size_t>(r) * ni + c] = static_cast<float>(101325.0 + 900.0 * std::sin(r * 0.05) * std::cos(c * 0.03));
    g.field.geometry = GribGeometry(GribRegion{90000, 359750, -90000, 0}, nj, ni, 250, 250);
    g.field.values = g.values.data();
    g.field.valueCount = static_cast<int64_t>(g.values.size());
    return g;
  }();
  return grid;
}

void BM_BicubicPass(benchmark::State& state) {
  const auto threads = static_cast<uint32_t>(state.range(0));
  auto converter = std::make_shared<zarvo::render::MercatorConvertCoordinate>(kWidth, kHeight, kRadius, 20.0, -30.0);
  const uint64_t pressure = 0x300010000ULL;
  for (auto _ : state) {
    auto buffer = std::make_shared<zarvo::render::PointsBuffer>(kWidth, kHeight, 3, pressure);
    zarvo::render::VectorizedInterpolatedData data(converter, QuarterDegreeGrid().field);
    data.SetThreadCount(threads);
    data.SetPointsBuffer(buffer);
    benchmark::DoNotOptimize(data.Build(0, kWidth, 0, kHeight));
    benchmark::DoNotOptimize(buffer->GetData());
  }
  const double pixels = static_cast<double>(kWidth) * kHeight;
  state.counters["ns_per_pixel"] = benchmark::Counter(
      pixels / 1e9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BicubicPass)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
