// Geodesic inverse problems per second against GeographicLib in the same run,
// boat polar lookups per second, and the task pool's batch time for empty
// tasks (its own overhead) and for rollout-sized tasks on 1, 2, 4 and 8
// threads (a ratio below 1 is a speed-up).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "sailrouting/AStartEngine.h"
#include "sailrouting/BoatPolar.h"
#include "sailrouting/DefaultSettingsStorage.h"
#include "sailrouting/QuantumIntelligence.h"
#include "sailrouting/RouteTools.h"
#include "sailrouting/VincentyRoute.h"
#include "sailrouting/Geodesy.h"
#include "sailrouting/TaskPool.h"

#include <GeographicLib/Geodesic.hpp>

namespace {

using namespace zarvo::sail_routing;

// Measures the routing code at three levels: single geodesic and polar calls, the task pool with
// synthetic tasks, and whole engines on real settings. The geodesic benchmarks walk the same fixed
// table of legs, so their times can be divided by one another. The pool benchmarks push tasks that
// raise a shared atomic counter, and the benchmark thread waits until that counter reaches the
// number pushed. After all runs, main asks the reporter for ratios by benchmark name, so the names
// given at registration must match the strings there.
struct Pair {
  double lat1, lon1, lat2, lon2;
};

// Legs of a routing run: up to a few hundred kilometres anywhere on the sea.
const std::vector<Pair>& legs() {
  // Built once, on the first call, from a fixed seed, so every benchmark and every run of the
  // program sees the same legs.
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> out;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> lat(-70, 70), lon(-180, 180), offset(-3, 3);
    // The count is a power of two so that callers can wrap their index with "& 4095": index 4096
    // becomes 0 again. Changing it means changing that mask in each loop.
    for (int i = 0; i < 4096; ++i) {
      const double a = lat(random), b = lon(random);
      // An offset of 3 degrees of latitude is about 333 km. The second longitude is not wrapped,
      // so a start at 179 with an offset of 2 is passed on as 181.
      out.push_back({a, b, a + offset(random), b + offset(random)});
    }
    return out;
  }();
  return pairs;
}

// The tolerance comes from the registration, so one body serves both variants. DoNotOptimize keeps
// the compiler from dropping a call whose result is otherwise unused.
void BM_VincentyInverse(benchmark::State& state, double tolerance) {
  const auto& pairs = legs();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = pairs[i++ & 4095];
    benchmark::DoNotOptimize(vincentyInverse(tolerance, p.lat1, p.lon1, p.lat2, p.lon2));
  }
  state.SetItemsProcessed(state.iterations());
}
// The engines' tolerance, and a tolerance that iterates to full precision.
BENCHMARK_CAPTURE(BM_VincentyInverse, engine, kGeodesyTolerance);
BENCHMARK_CAPTURE(BM_VincentyInverse, tight, 1e-12);

void BM_VincentyInverseShort(benchmark::State& state) {
  const auto& pairs = legs();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = pairs[i++ & 4095];
    benchmark::DoNotOptimize(vincentyInverseShort(p.lat1, p.lon1, p.lat2, p.lon2));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VincentyInverseShort);

void BM_VincentyDirect(benchmark::State& state) {
  const auto& pairs = legs();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = pairs[i++ & 4095];
    // The second longitude serves as the bearing here, which gives a varied direction from the
    // table without drawing random numbers in the timed loop; the distance is the same for every
    // call.
    benchmark::DoNotOptimize(vincentyDirect(kGeodesyTolerance, p.lat1, p.lon1, p.lon2, 25000.0));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VincentyDirect);

// The baseline for the three inverse ratios in main. This overload also computes both azimuths, so
// their cost is part of the reference time.
void BM_GeographicLibInverse(benchmark::State& state) {
  const auto& pairs = legs();
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair& p = pairs[i++ & 4095];
    double s12, azi1, azi2;
    g.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
    benchmark::DoNotOptimize(s12);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibInverse);

void BM_PolarLookup(benchmark::State& state) {
  BoatPolar polar;
  if (!polar.loadPolar(ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol")) {
    state.SkipWithError("no polar");
    return;
  }
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> angle(-180, 180), speed(0, 18);
  // The queries are drawn beforehand so that the loop times the lookup and not the random
  // generator. Their number matches the mask in the loop.
  std::vector<std::pair<double, double>> queries(4096);
  for (auto& q : queries) {
    q = {angle(random), speed(random)};
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& q = queries[i++ & 4095];
    benchmark::DoNotOptimize(polar.boatSpeed(q.first, q.second));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PolarLookup);

class EmptyTask : public ITask {
 public:
  explicit EmptyTask(std::atomic<long>& done) : done_(done) {}
  // One object is pushed many times and may run on several threads at once, so it holds no state
  // but the atomic. Relaxed order is enough because the waiting thread needs only the count and
  // reads no other result.
  void Run(const std::function<bool()>&) override { done_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<long>& done_;
};

// A task of the size of a short rollout: 200 geodesic steps (some tens of
// microseconds), where the pool's threads should add up.
class StepTask : public ITask {
 public:
  explicit StepTask(std::atomic<long>& done) : done_(done) {}
  void Run(const std::function<bool()>&) override {
    double latitude = 45.0, longitude = -10.0;
    for (int i = 0; i < 200; ++i) {
      // Each step starts where the last one ended while the bearing turns from 30 to 229 degrees,
      // so the steps depend on each other and cannot be skipped or reordered.
      const GeodesicDirect next = vincentyDirectShort(latitude, longitude, 30.0 + i, 2000.0);
      latitude = next.latitude;
      longitude = next.longitude;
    }
    benchmark::DoNotOptimize(latitude);
    done_.fetch_add(1, std::memory_order_relaxed);
  }

 private:
  std::atomic<long>& done_;
};

// The batch time of the pool on tasks of one kind.
template <class Task, long kBatch>
void BM_TaskPool(benchmark::State& state, std::int32_t threads) {
  // The pool starts before the loop, so creating its threads is not timed.
  TaskPool pool;
  pool.Start(threads);
  std::atomic<long> done{0};
  auto task = std::make_shared<Task>(done);
  // The counter is never reset, so the target grows by a batch each time: with 100,000 tasks the
  // second iteration waits for 200,000.
  long expected = 0;
  for (auto _ : state) {
    for (long i = 0; i < kBatch; ++i) {
      pool.Push(task);
    }
    expected += kBatch;
    // Waiting for the whole batch also ensures that no task still refers to the local counter when
    // the function returns. The waiting thread keeps polling, so it competes with the workers for
    // a processor.
    while (done.load() < expected) {
      std::this_thread::yield();
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
// Empty tasks measure the pool's own overhead.
const auto BM_TaskPoolEmptyTasks = BM_TaskPool<EmptyTask, 100000>;
// A named constant is needed because the comma between the template arguments would split the
// registration macro's arguments. The name also becomes the benchmark's name, which main looks up.
// One batch is 4000 times 200, or 800,000 geodesic steps.
const auto BM_TaskPoolStepTasks = BM_TaskPool<StepTask, 4000>;

// The first 1 becomes the name's suffix, as in "BM_TaskPoolEmptyTasks/1", and the second is the
// thread count. Wall time is used because the tasks run on the pool's threads, whose processor
// time is not the benchmark thread's.
BENCHMARK_CAPTURE(BM_TaskPoolEmptyTasks, 1, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskPoolEmptyTasks, 2, 2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskPoolEmptyTasks, 4, 4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskPoolEmptyTasks, 8, 8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskPoolStepTasks, 1, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskPoolStepTasks, 2, 2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskPoolStepTasks, 4, 4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TaskPoolStepTasks, 8, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

std::shared_ptr<zarvo::core::IRoute> routeThrough(std::initializer_list<std::pair<double, double>> positions) {
  auto route = newRoute();
  for (const auto& p : positions) {
    route->Add(newPoint(p.first, p.second));
  }
  return route;
}

std::shared_ptr<ISettingsStorage> realSettings() {
  auto settings = std::make_shared<DefaultSettingsStorage>();
  settings->Set(kDepthMaskFileKey, ZARVO_DEPTH_MASK);
  settings->Set(kBoatPolarFileKey, ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol");
  settings->Set(kWindFileKey, ZARVO_SOURCE_DIR "/sailrouting/tests/fixtures/constant_wind.grb2");
  return settings;
}

// Optimiser rollouts per second on a pool of 1, 2, 4 and 8 threads: a
// 111-km leg in the open Atlantic, 8 m/s of wind from the north, a seed with
// a wide detour densified every 5 km; each iteration grows a fresh tree by
// 300 rollouts.
class CountedTask : public ITask {
 public:
  CountedTask(std::shared_ptr<ITask> task, std::atomic<long>& done) : task_(std::move(task)), done_(done) {}
  void Run(const std::function<bool()>& stop) override {
    task_->Run(stop);
    // Counted only after the wrapped task has returned, so reaching the expected count means the
    // rollouts are finished. The default memory order also makes their results visible to the
    // thread that reads the count.
    done_.fetch_add(1);
  }

 private:
  std::shared_ptr<ITask> task_;
  std::atomic<long>& done_;
};

void BM_Rollouts(benchmark::State& state, std::int32_t threads) {
  auto settings = realSettings();
  // The detour is roughly 190 km long against 111 km for the direct leg, which leaves the
  // optimiser plenty to improve.
  auto seed = std::make_shared<VincentyRoute>(routeThrough({{46.0, -20.0}, {45.5, -19.0}, {45.0, -20.0}}), 5000);
  auto waypoints = routeThrough({{46.0, -20.0}, {45.0, -20.0}});
  TaskPool pool;
  pool.Start(threads);
  std::atomic<long> done{0};
  long expected = 0;
  double best = 0;
  for (auto _ : state) {
    // Building and starting the optimiser is left out of the time, so the figure covers handing
    // out and running the rollouts.
    state.PauseTiming();
    auto optimiser = std::make_shared<QuantumIntelligence>(waypoints, settings, 1709251200, 3600, seed,
                                                           seed->Count(), 10);
    optimiser->Start();
    state.ResumeTiming();
    for (int pushed = 0; pushed < 300;) {
      // No task while the pool is still busy means asking again, since running rollouts may open
      // up more work. No task with an idle pool ends the iteration early, possibly below 300.
      if (std::shared_ptr<ITask> task = optimiser->NextTask()) {
        pool.Push(std::make_shared<CountedTask>(std::move(task), done));
        ++pushed;
        ++expected;
      } else if (pool.RunningCount() == 0 && pool.QueuedCount() == 0) {
        break;
      }
    }
    while (done.load() < expected) {
      std::this_thread::yield();
    }
    best = optimiser->BestTime();
  }
  // Uses the real count instead of 300 per iteration, because an iteration may end early. The best
  // time below is that of the last iteration only.
  state.SetItemsProcessed(done.load());
  state.counters["best_s"] = best;
}
BENCHMARK_CAPTURE(BM_Rollouts, 1, 1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Rollouts, 2, 2)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Rollouts, 4, 4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_Rollouts, 8, 8)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Land avoidance on the real mask; the counters give the searched area
// (cells expanded) beside the time.
void BM_LandAvoidance(benchmark::State& state, double lat1, double lon1, double lat2, double lon2) {
  auto settings = realSettings();
  std::int32_t expanded = 0;
  std::int32_t points = 0;
  for (auto _ : state) {
    auto engine = std::make_shared<AStartEngine>(routeThrough({{lat1, lon1}, {lat2, lon2}}), settings);
    engine->Start();
    // The task runs directly on the benchmark thread, without a pool, and its stop function always
    // answers false, so the search is never cancelled. The counters are read once it has returned.
    engine->NextTask()->Run([] { return false; });
    expanded = engine->ComputingRoutesCount();
    points = engine->ShortestRoute()->Count();
  }
  state.counters["cells_expanded"] = expanded;
  state.counters["route_points"] = points;
}
// The ends lie in the Bay of Biscay and the western Mediterranean, so the straight line crosses
// Spain and the search has to go round the peninsula.
BENCHMARK_CAPTURE(BM_LandAvoidance, gibraltar, 45.5, -4.0, 37.5, 2.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LandAvoidance, danish_straits, 56.0, 4.0, 55.3, 14.5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LandAvoidance, round_ushant, 49.8, -4.5, 47.5, -5.0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  zarvo::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("Vincenty 0.0001 deg / GeographicLib", "BM_VincentyInverse/engine", "BM_GeographicLibInverse",
                      "GeographicLib");
  reporter.PrintRatio("Vincenty 1e-12 deg / GeographicLib", "BM_VincentyInverse/tight", "BM_GeographicLibInverse",
                      "GeographicLib");
  reporter.PrintRatio("short inverse / GeographicLib", "BM_VincentyInverseShort", "BM_GeographicLibInverse",
                      "GeographicLib");
  for (const char* kind : {"EmptyTasks", "StepTasks", "Rollouts"}) {
    for (const char* threads : {"2", "4", "8"}) {
      // Rollouts are registered without the "TaskPool" part, giving "BM_Rollouts/2" beside
      // "BM_TaskPoolStepTasks/2". The comparison goes through std::string so that it compares text
      // and not pointers.
      const std::string name = std::string(kind == std::string("Rollouts") ? "BM_" : "BM_TaskPool") + kind + "/";
      reporter.PrintRatio(std::string("pool ") + kind + ", " + threads + " threads / 1 thread", name + threads,
                          name + "1", "1 thread");
    }
  }
  benchmark::Shutdown();
  return 0;
}
