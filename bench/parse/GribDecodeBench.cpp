// Decode time of one 1440 x 721 GRIB2 message, ours against ecCodes, per
// packing. ecCodes reads the message into a handle once and each iteration
// times codes_get_double_array("values"); ours reads the same message from
// memory through the section reader with data. After the runs a summary line
// per packing gives the ratio ours / ecCodes (below 1: we are faster), from
// the median over repetitions (--benchmark_repetitions=N).

#include <benchmark/benchmark.h>
#include <eccodes.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "parse/grib2/Grib2SectionReader.h"

namespace {

const char* const kPackings[] = {"simple", "complex_sd", "jpeg", "png"};

std::vector<char> LoadMessage(const std::string& packing) {
  const std::string path = std::string(ZARVO_BENCH_DATA) + "/bench_" + packing + ".grb2";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("missing benchmark file " + path);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

void Ours(benchmark::State& state, std::string packing) {
  std::vector<char> message = LoadMessage(packing);
  std::unique_ptr<FILE, FileCloser> file(fmemopen(message.data(), message.size(), "rb"));
  for (auto _ : state) {
    Grib2SectionReader reader;
    int64_t length = 0;
    reader.Read(file.get(), 0, length, true);
    if (!reader.Ok()) {
      state.SkipWithError(reader.Error().c_str());
      break;
    }
    benchmark::DoNotOptimize(reader.GetRecord()->values);
  }
}

struct HandleDeleter {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};

void Eccodes(benchmark::State& state, std::string packing) {
  std::vector<char> message = LoadMessage(packing);
  std::unique_ptr<codes_handle, HandleDeleter> handle(codes_handle_new_from_message(nullptr, message.data(), message.size()));
  size_t count = 0;
  if (!handle || codes_get_size(handle.get(), "values", &count) != CODES_SUCCESS) {
    state.SkipWithError("ecCodes cannot read the message");
    return;
  }
  std::vector<double> values(count);
  for (auto _ : state) {
    size_t size = values.size();
    if (codes_get_double_array(handle.get(), "values", values.data(), &size) != CODES_SUCCESS) {
      state.SkipWithError("ecCodes cannot decode the message");
      break;
    }
    benchmark::DoNotOptimize(values.data());
  }
}

// Prints as usual and keeps the time per iteration of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        // Only aggregates are reported with --benchmark_report_aggregates_only.
        seconds_[run.run_name.function_name] = {run.real_accumulated_time / static_cast<double>(run.iterations)};
      } else if (run.run_type == Run::RT_Iteration) {
        seconds_[run.run_name.function_name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
      }
    }
  }

  void PrintRatios() const {
    for (const char* packing : kPackings) {
      const auto ours = seconds_.find(std::string("ours/") + packing);
      const auto theirs = seconds_.find(std::string("ecCodes/") + packing);
      if (ours == seconds_.end() || theirs == seconds_.end()) continue;
      const double oursSeconds = Median(ours->second), theirSeconds = Median(theirs->second);
      std::printf("ratio ours/ecCodes %-10s %.3f  (median ours %.3f ms, ecCodes %.3f ms per message)\n", packing,
                  oursSeconds / theirSeconds, oursSeconds * 1e3, theirSeconds * 1e3);
    }
  }

 private:
  static double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  }

  std::map<std::string, std::vector<double>> seconds_;  // per benchmark, one time per repetition
};

}  // namespace

int main(int argc, char** argv) {
  for (const char* packing : kPackings) {
    benchmark::RegisterBenchmark((std::string("ours/") + packing).c_str(), Ours, std::string(packing))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("ecCodes/") + packing).c_str(), Eccodes, std::string(packing))
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
