// The reader against ecCodes on the same files, in the same run:
//   open/*       opening and indexing 1,008 messages (ours: zarvoOpenGribFile;
//                ecCodes: a grib_ls-style scan reading the identifying keys of
//                every message, and codes_index_new_from_file on those keys);
//   decode/*     first value read of a 0.25-degree global field (ours: a fresh
//                time step and zarvoGetMeteoValueAt; ecCodes: a handle from
//                the file and codes_get_double_array);
//   value/*      reads at random positions of a decoded field (ours: cached
//                zarvoGetMeteoValueAt; ecCodes: codes_grib_nearest_find);
//   isolines/*   isobars from 900 to 1100 hPa every 5 hPa of that field,
//                against ecCodes decoding the same field.
// After the runs one line per pair gives the ratio ours / ecCodes (below 1:
// we are faster), from the median over repetitions when there are several.

#include <benchmark/benchmark.h>
#include <eccodes.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "parse/isoline/IsolineContainer.h"
#include "parse/registry/ObjectRegistry.h"
#include "parse/index/IGribFile.h"
#include "parse/zarvoParse.h"

using namespace zarvo::parse;

namespace {

constexpr uint64_t kPressure = 0x301650000ull;
// The same seven keys, in the same order, as the array in OpenEccodesScan. Keep the two lists
// equal so that the scan and the index do comparable work.
const char* const kIndexKeys = "validityDate,validityTime,discipline,parameterCategory,parameterNumber,"
                               "typeOfFirstFixedSurface,level";

// The folder macro must expand to a string literal; the build has to define it.
std::string Data(const char* name) { return std::string(ZARVO_READER_BENCH_DATA) + "/" + name; }

// The index scan reports each message on standard output; keep the report
// readable by sending our standard output elsewhere while we run.
class QuietStdout {
 public:
  QuietStdout() {
    // Text already buffered belongs to the real output, so it is flushed before descriptor 1 is
    // redirected.
    std::fflush(stdout);
    // The duplicate keeps the real output open while descriptor 1 points elsewhere. The
    // redirection works on the descriptor and so affects the whole process, not only this thread.
    saved_ = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    // Descriptor 1 now refers to the null device by itself, so this extra descriptor is no longer
    // needed.
    close(null);
  }
  ~QuietStdout() {
    // The flush has to come before the restore: whatever is still buffered then goes to the null
    // device instead of appearing in the benchmark report.
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

 private:
  int saved_;
};

void OpenOurs(benchmark::State& state) {
  const std::string path = Data("index_1008.grb2");
  // Declared outside the loop, so the redirection is set up once and is not timed. The destructor
  // restores the output on each way out, including the break on an error.
  QuietStdout quiet;
  for (auto _ : state) {
    GribHandle handle = zarvoOpenGribFile(path.c_str());
    if (handle == nullptr) {
      state.SkipWithError("cannot open");
      break;
    }
    // Asking for the number of compounds uses the opened file before it is closed. Closing is part
    // of the measured time.
    benchmark::DoNotOptimize(zarvoGetNumOfCompounds(handle));
    zarvoCloseGribFile(handle);
  }
}

void OpenEccodesScan(benchmark::State& state) {
  const std::string path = Data("index_1008.grb2");
  const char* keys[] = {"validityDate", "validityTime", "discipline", "parameterCategory", "parameterNumber",
                        "typeOfFirstFixedSurface", "level"};
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    int error = 0;
    long sum = 0;
    // Reads message after message from the file position; a null handle, normally at the end of
    // the file, stops the loop.
    while (codes_handle* h = codes_handle_new_from_file(nullptr, file, PRODUCT_GRIB, &error)) {
      for (const char* key : keys) {
        long value = 0;
        codes_get_long(h, key, &value);
        // The sum has no meaning of its own. It only makes use of the values, so the key reads
        // cannot be dropped as dead code.
        sum += value;
      }
      codes_handle_delete(h);
    }
    std::fclose(file);
    benchmark::DoNotOptimize(sum);
  }
}

void OpenEccodesIndex(benchmark::State& state) {
  const std::string path = Data("index_1008.grb2");
  for (auto _ : state) {
    int error = 0;
    // Building and deleting the index are both timed, just as opening and closing are in OpenOurs.
    codes_index* index = codes_index_new_from_file(nullptr, path.c_str(), kIndexKeys, &error);
    if (index == nullptr) {
      state.SkipWithError("codes_index_new_from_file failed");
      break;
    }
    codes_index_delete(index);
  }
}

void DecodeOurs(benchmark::State& state) {
  const std::string path = Data("msl_quarter_degree.grb2");
  QuietStdout quiet;
  // The file is opened and indexed once, before the timing, so the loop measures only the change
  // of time step and the first value read.
  GribHandle handle = zarvoOpenGribFile(path.c_str());
  if (handle == nullptr) {
    state.SkipWithError("cannot open");
    return;
  }
  for (auto _ : state) {
    zarvoGoToCompound(handle, 0);  // a fresh time step: nothing cached
    // The position is arbitrary: the first read after the step change has to decode the field,
    // whichever point it asks for.
    benchmark::DoNotOptimize(zarvoGetMeteoValueAt(handle, 45.0f, 10.0f, kPressure));
  }
  zarvoCloseGribFile(handle);
}

void DecodeEccodes(benchmark::State& state) {
  const std::string path = Data("msl_quarter_degree.grb2");
  // Kept outside the loop so that the storage is allocated in the first iteration and reused
  // afterwards.
  std::vector<double> values;
  for (auto _ : state) {
    // Here opening the file and reading the message are inside the timing, together with the
    // decoding of all values.
    FILE* file = std::fopen(path.c_str(), "rb");
    int error = 0;
    codes_handle* h = codes_handle_new_from_file(nullptr, file, PRODUCT_GRIB, &error);
    size_t count = 0;
    codes_get_size(h, "values", &count);
    values.resize(count);
    codes_get_double_array(h, "values", values.data(), &count);
    benchmark::DoNotOptimize(values.data());
    codes_handle_delete(h);
    std::fclose(file);
  }
}

std::vector<std::pair<float, float>> RandomPositions() {
  // The fixed seed makes both value benchmarks look up the same positions in the same order.
  std::mt19937 random(7);
  // The ranges stop short of the poles and of the 360-degree seam, so the reads are ordinary
  // interior ones.
  std::uniform_real_distribution<float> lat(-89.0f, 89.0f);
  std::uniform_real_distribution<float> lon(0.0f, 359.0f);
  // The size must stay 4096, a power of two, because the callers wrap their index with & 4095:
  // index 4096 gives 0 again.
  std::vector<std::pair<float, float>> positions(4096);
  for (auto& p : positions) {
    // A braced list is evaluated from left to right, so the latitude always takes its random
    // number before the longitude.
    p = {lat(random), lon(random)};
  }
  return positions;
}

void ValueOurs(benchmark::State& state) {
  QuietStdout quiet;
  GribHandle handle = zarvoOpenGribFile(Data("msl_quarter_degree.grb2").c_str());
  if (handle == nullptr) {
    state.SkipWithError("cannot open");
    return;
  }
  const auto positions = RandomPositions();
  zarvoGetMeteoValueAt(handle, 0.0f, 0.0f, kPressure);  // decode once
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = positions[i++ & 4095];
    benchmark::DoNotOptimize(zarvoGetMeteoValueAt(handle, p.first, p.second, kPressure));
  }
  state.SetItemsProcessed(state.iterations());
  zarvoCloseGribFile(handle);
}

void ValueEccodes(benchmark::State& state) {
  FILE* file = std::fopen(Data("msl_quarter_degree.grb2").c_str(), "rb");
  int error = 0;
  codes_handle* h = codes_handle_new_from_file(nullptr, file, PRODUCT_GRIB, &error);
  // The search object and the handle are made once and reused, so the loop times lookups alone.
  codes_nearest* nearest = codes_grib_nearest_new(h, &error);
  const auto positions = RandomPositions();
  double lats[4], lons[4], values[4], distances[4];
  int indexes[4];
  size_t size = 4;
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = positions[i++ & 4095];
    // The call takes the array capacity in size and writes the number of points back, so it is set
    // again before each call.
    size = 4;
    // The two flags promise that grid and data are unchanged since the last call, which lets
    // ecCodes keep its prepared state. It returns the four surrounding grid points with their
    // distances, not one interpolated value.
    codes_grib_nearest_find(nearest, h, p.first, p.second, CODES_NEAREST_SAME_GRID | CODES_NEAREST_SAME_DATA, lats,
                            lons, values, distances, indexes, &size);
    benchmark::DoNotOptimize(values[0]);
  }
  state.SetItemsProcessed(state.iterations());
  codes_grib_nearest_delete(nearest);
  codes_handle_delete(h);
  std::fclose(file);
}

void IsolinesOurs(benchmark::State& state) {
  QuietStdout quiet;
  std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(Data("msl_quarter_degree.grb2"));
  std::shared_ptr<ICompound> compound = file ? file->GetCompound(0) : nullptr;
  // The message is fetched before the timing starts, so the loop measures only the isolines. Each
  // step passes a null on, and one test below catches a failure in any of the three.
  std::shared_ptr<IGribMessage> field = compound ? compound->GetMessage(kPressure) : nullptr;
  if (!field) {
    state.SkipWithError("cannot decode");
    return;
  }
  size_t segments = 0;
  for (auto _ : state) {
    // A new container for each iteration, so no isolines are carried over from the one before.
    IsolineContainer container(1);
    // The field is in pascals: 90000 to 110000 in steps of 500 is 900 to 1100 hPa every 5 hPa.
    container.Calc(field, 90000.0f, 110000.0f, 500.0f, 0.0f);
    // Started again in each iteration, so the counter shows the segments of one calculation, not a
    // total that grows with the iteration count.
    segments = 0;
    for (const auto& isoline : container.Isolines()) {
      segments += isoline->Points().size() / 2;
    }
  }
  state.counters["segments"] = static_cast<double>(segments);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("open/ours", OpenOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("open/ecCodes_scan", OpenEccodesScan)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("open/ecCodes_index", OpenEccodesIndex)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/ours", DecodeOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("decode/ecCodes", DecodeEccodes)->Unit(benchmark::kMillisecond);
  // The value benchmarks keep the default unit of nanoseconds, as a single lookup is far too short
  // to read in milliseconds.
  benchmark::RegisterBenchmark("value/ours", ValueOurs);
  benchmark::RegisterBenchmark("value/ecCodes_nearest", ValueEccodes);
  benchmark::RegisterBenchmark("isolines/ours", IsolinesOurs)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  // A mistyped option ends the program here, before the long runs start.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The second and third arguments must repeat the registered names exactly. One result may serve
  // several lines: "open/ours" is set against both the scan and the index.
  reporter.PrintRatio("open ours/ecCodes scan", "open/ours", "open/ecCodes_scan", "ecCodes");
  reporter.PrintRatio("open ours/ecCodes codes_index", "open/ours", "open/ecCodes_index", "ecCodes");
  reporter.PrintRatio("decode ours/ecCodes", "decode/ours", "decode/ecCodes", "ecCodes");
  reporter.PrintRatio("value ours/ecCodes nearest", "value/ours", "value/ecCodes_nearest", "ecCodes");
  // No ecCodes isoline benchmark is registered, so the decode time serves as the yardstick: below
  // 1 means that drawing the isolines costs less than one ecCodes decode.
  reporter.PrintRatio("isolines ours/ecCodes decode", "isolines/ours", "decode/ecCodes", "ecCodes");
  benchmark::Shutdown();
  return 0;
}
