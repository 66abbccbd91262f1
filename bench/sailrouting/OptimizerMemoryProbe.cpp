// The optimiser's memory and the time Terminate takes, on a real job through
// the C interface: Canaries to Cape Verde over the real depth mask with the
// default polar and a real forecast's wind. Land avoidance gives the seed,
// the time estimation times it, and the optimisation runs for a given number
// of seconds while the resident memory is sampled; then Terminate is timed.
//
// Usage: sailrouting_optimizer_memory MASK POLAR WIND [SECONDS [LAT,LON...]]
// (WIND: the steady real wind the sail-routing tests make from Debian's
// python-grib-doc, build/sailrouting/tests/steady_real_wind.grb2; waypoints
// given after the seconds replace those of the Canaries passage)
// Run with ZARVO_SAILROUTING_THREADS=2 for the figures of two threads.
#include <zarvoSailRouting.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int64_t kRealWindStart = 1295092800;  // 2011-01-15 12:00 UTC

// A field of /proc/self/status in kB (VmRSS, VmHWM).
long statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) {
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

struct Reports {
  std::atomic<int> done{0};
  std::atomic<int> code{0};
  static void OnComplete(void* data) { ++static_cast<Reports*>(data)->done; }
  static void OnFailed(int32_t code, void* data) {
    static_cast<Reports*>(data)->code = code;
    ++static_cast<Reports*>(data)->done;
  }
  bool Wait(int count, int seconds) const {
    for (int i = 0; i < seconds * 100 && done < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done >= count;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s MASK POLAR WIND [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 4 ? std::atoi(argv[4]) : 150;
  ComputationWorkerHandle worker = zarvoCreateComputationWorker();
  Reports reports;
  zarvoSetComputationCompleteCallback(worker, &Reports::OnComplete, &reports);
  zarvoSetComputationFailedCallback(worker, &Reports::OnFailed, &reports);
  zarvoSetDepthDataFilePath(worker, argv[1]);
  zarvoSetPolarFilePath(worker, argv[2]);
  zarvoSetWindDataFilePath(worker, argv[3]);
  zarvoSetStartTime(worker, kRealWindStart);

  RouteHandle waypoints = zarvoCreateRoute();
  for (int i = 5; i < argc; ++i) {
    double latitude = 0, longitude = 0;
    if (std::sscanf(argv[i], "%lf,%lf", &latitude, &longitude) != 2 ||
        !zarvoAddRoutePoint(waypoints, latitude, longitude)) {
      std::fprintf(stderr, "not a waypoint: %s\n", argv[i]);
      return 2;
    }
  }
  if (argc <= 5) {
    zarvoAddRoutePoint(waypoints, 27.6, -15.6);   // south of Gran Canaria
    zarvoAddRoutePoint(waypoints, 16.95, -25.1);  // Canal de Sao Vicente, Cape Verde
  }
  zarvoSetComputationRoute(worker, waypoints);
  zarvoStartLandAvoidanceComputation(worker);
  if (!reports.Wait(1, 600) || reports.code != 0) {
    std::fprintf(stderr, "land avoidance failed: %d\n", reports.code.load());
    return 1;
  }
  RouteHandle water = zarvoCreateRoute();
  zarvoGetCurrentShortestRoute(worker, water);
  RouteHandle seed = zarvoCreateVincentyRoute(water, 5000);
  zarvoStartTimeEstimationComputation(worker, seed);
  if (!reports.Wait(2, 600) || reports.code != 0) {
    std::fprintf(stderr, "time estimation failed: %d\n", reports.code.load());
    return 1;
  }
  RouteHandle timed = zarvoCreateRoute();
  zarvoGetCurrentShortestRoute(worker, timed);
  const int64_t seedTime = zarvoGetCurrentBestTime(worker);
  std::printf("seed: %d points, %lld s\n", zarvoGetRoutePointsCount(timed), static_cast<long long>(seedTime));

  const long before = statusKilobytes("VmRSS");
  zarvoStartOptimizationComputation(worker, timed);
  for (int s = 1; s <= seconds && zarvoIsComputationWorkerActive(worker); ++s) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (s % 10 == 0) {
      std::printf("%4d s: resident %ld MB, open nodes %d, best %lld s\n", s, statusKilobytes("VmRSS") / 1024,
                  zarvoGetComputingRoutesCount(worker), static_cast<long long>(zarvoGetCurrentBestTime(worker)));
      std::fflush(stdout);
    }
  }
  const auto begin = std::chrono::steady_clock::now();
  zarvoTerminateComputation(worker);
  const double terminate = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  reports.Wait(3, 60);
  const int64_t best = zarvoGetCurrentBestTime(worker);
  std::printf("resident before %ld MB, peak %ld MB; Terminate %.3f s; report %s (code %d); best %lld s (%.1f %% of "
              "the seed's)\n",
              before / 1024, statusKilobytes("VmHWM") / 1024, terminate, reports.code ? "failed" : "complete",
              reports.code.load(), static_cast<long long>(best), 100.0 * static_cast<double>(best) / seedTime);
  RouteHandle result = zarvoCreateRoute();
  zarvoGetCurrentShortestRoute(worker, result);
  const int count = zarvoGetRoutePointsCount(result);
  for (int i = count > 3 ? count - 3 : 0; i < count; ++i) {
    double latitude = 0, longitude = 0;
    zarvoGetRoutePoint(result, i, &latitude, &longitude);
    std::printf("result point %d: %.4f %.4f at %lld\n", i, latitude, longitude,
                static_cast<long long>(zarvoGetRoutePointTime(result, i)));
  }
  for (RouteHandle route : {waypoints, water, seed, timed, result}) {
    zarvoDestroyRoute(route);
  }
  zarvoDestroyComputationWorker(worker);
  return 0;
}
