#ifndef ZARVO_BENCH_RATIO_REPORTER_H
#define ZARVO_BENCH_RATIO_REPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zarvo::bench {

// Prints as the console reporter does and keeps, per benchmark, the real time
// per iteration of every repetition (or the median aggregate alone, with
// --benchmark_report_aggregates_only), so that the ratio of a measurement to a
// reference of the same run can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[run.run_name.function_name] = {seconds};
      } else if (run.run_type == Run::RT_Iteration) {
        seconds_[run.run_name.function_name].push_back(seconds);
      }
    }
  }

  // Median seconds per iteration of the named benchmark; false when it did not run.
  bool MedianSeconds(const std::string& name, double& seconds) const {
    const auto found = seconds_.find(name);
    if (found == seconds_.end() || found->second.empty()) return false;
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    seconds = n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return true;
  }

  // Prints "ratio <label> <measured / reference>" with both median times.
  void PrintRatio(const std::string& label, const std::string& measured, const std::string& reference,
                  const char* referenceName = "reference") const {
    double measuredSeconds = 0.0;
    double referenceSeconds = 0.0;
    if (!MedianSeconds(measured, measuredSeconds) || !MedianSeconds(reference, referenceSeconds) ||
        referenceSeconds <= 0.0) {
      return;
    }
    std::printf("ratio %-34s %.3f  (ours %.4f ms, %s %.4f ms)\n", label.c_str(), measuredSeconds / referenceSeconds,
                measuredSeconds * 1e3, referenceName, referenceSeconds * 1e3);
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
};

}  // namespace zarvo::bench

#endif
