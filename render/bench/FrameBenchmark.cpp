// Frame time of a forecast drawn through the C interfaces, as the program
// draws a wind frame: the colour field alone, with barbs, and with barbs
// and isobars, from global 0.5- and 0.25-degree grids at two window sizes.
// Run under xvfb-run. The build makes the forecasts with
// `make_render_fixtures.py --bench DIR`; ZARVO_RENDER_BENCH_DATA names
// another such folder. The first case is the reference; the others report
// their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "parse/zarvoParse.h"
#include "render/zarvoRender.h"

namespace {

constexpr uint64_t kWindU = 0x20267000AULL;
constexpr uint64_t kWindV = 0x20367000AULL;
constexpr uint64_t kPressure = 0x301650000ULL;

std::string DataFolder() {
  const char* folder = std::getenv("ZARVO_RENDER_BENCH_DATA");
  return folder != nullptr ? folder : ZARVO_RENDER_BENCH_DATA_DIR;
}

int Pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  int packed = 0;
  std::memcpy(&packed, bytes, sizeof packed);
  return packed;
}

// Mean frame time per case, for the ratios printed after the run.
std::map<std::string, double>& FrameTimes() {
  static std::map<std::string, double> times;
  return times;
}

GribHandle OpenGrid(int quarterDegrees) {
  static std::map<int, GribHandle> files;
  auto found = files.find(quarterDegrees);
  if (found != files.end()) {
    return found->second;
  }
  const std::string path =
      DataFolder() + (quarterDegrees == 2 ? "/global_0p50/forecast.grb2" : "/global_0p25/forecast.grb2");
  GribHandle file = zarvoOpenGribFile(path.c_str());
  files[quarterDegrees] = file;
  return file;
}

// args: grid (2 = 0.5 degree, 1 = 0.25 degree), window height (720 or 1080), layers (1 colour field,
// 2 colour field + barbs, 3 all).
void BM_WindFrame(benchmark::State& state) {
  static const bool ready = zarvoInitDisplayMode(false) == 1;
  if (!ready) {
    state.SkipWithError("no OpenGL");
    return;
  }
  GribHandle file = OpenGrid(static_cast<int>(state.range(0)));
  if (file == nullptr) {
    static const std::string missing =
        "benchmark data missing in " + DataFolder() + ": make_render_fixtures.py --bench makes it";
    state.SkipWithError(missing.c_str());
    return;
  }
  const unsigned height = static_cast<unsigned>(state.range(1));
  const unsigned width = height == 720 ? 1280 : 1920;
  const bool withBarbs = state.range(2) >= 2;
  const bool allLayers = state.range(2) == 3;
  SurfaceHandle surface = zarvoCreateSurface(width, height);
  zarvoSetSurfaceCenterPoint(surface, 10.0, 50.0);
  zarvoSetSurfaceRadius(surface, 512);  // chart zoom 3: most of a hemisphere
  StyleHandle field = zarvoCreateStyle();
  ColorScaleHandle scale = zarvoCreateDefaultColorScale(kWindU);
  zarvoAssignColorScale(field, scale);
  zarvoDeleteColorScale(scale);
  zarvoSetMeteoUnit(field, 5);
  StyleHandle barbs = zarvoCreateStyle();
  zarvoSetViewStyle(barbs, 2);
  zarvoSetSymbolColor(barbs, Pack(0, 0, 0, 255));
  StyleHandle isobars = zarvoCreateStyle();
  zarvoSetMeteoUnit(isobars, 17);
  // One frame before timing: it decodes the grids and computes the isolines,
  // which the compound keeps for the following frames.
  zarvoDrawDualMeteoData(surface, file, kWindU, kWindV, field);
  if (allLayers) {
    zarvoDrawIsolines(surface, file, kPressure, isobars, 500.0);
  }
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    zarvoClearSurface(surface, Pack(0, 0, 0, 0));
    zarvoDrawDualMeteoData(surface, file, kWindU, kWindV, field);
    if (withBarbs) {
      zarvoDrawDualMeteoData(surface, file, kWindU, kWindV, barbs);
    }
    if (allLayers) {
      zarvoDrawIsolines(surface, file, kPressure, isobars, 500.0);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (state.iterations() > 0) {
    FrameTimes()[std::string(state.range(0) == 2 ? "0.5" : "0.25") + " degree, " + std::to_string(width) + " x " +
                 std::to_string(height) + (allLayers ? ", field + barbs + isobars" : withBarbs ? ", field + barbs" : ", field")] =
        seconds / static_cast<double>(state.iterations());
  }
  state.counters["pixels"] = static_cast<double>(width) * height;
  zarvoDeleteStyle(isobars);
  zarvoDeleteStyle(barbs);
  zarvoDeleteStyle(field);
  zarvoDeleteSurface(surface);
}

BENCHMARK(BM_WindFrame)
    ->ArgNames({"grid", "height", "layers"})
    ->ArgsProduct({{2, 1}, {720, 1080}, {1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& times = FrameTimes();
  const auto reference = times.find("0.5 degree, 1280 x 720, field");
  if (reference != times.end() && reference->second > 0.0) {
    std::printf("\nFrame time against the 0.5-degree colour field at 1280 x 720 (%.1f ms):\n",
                reference->second * 1000.0);
    for (const auto& [name, seconds] : times) {
      std::printf("  %-46s %7.1f ms  x %.2f\n", name.c_str(), seconds * 1000.0, seconds / reference->second);
    }
  }
  return 0;
}
