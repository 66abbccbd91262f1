#ifndef ZARVO_SAILROUTING_COMPUTATION_WORKER_H
#define ZARVO_SAILROUTING_COMPUTATION_WORKER_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "sailrouting/IComputationWorker.h"
#include "sailrouting/ITask.h"
#include "sailrouting/RoutingFailure.h"
#include "sailrouting/TaskPool.h"

namespace zarvo::sail_routing {

// The number of pool threads of a computation: ZARVO_SAILROUTING_THREADS when
// set (1 to 256), else one per hardware thread.
std::int32_t poolThreadCount();

// Runs the engines on a computation thread of its own: land avoidance and the
// optimiser as task providers on a task pool, the time estimation directly.
// While a run goes on the engine answers the result questions; when it ends
// the worker keeps a snapshot. Each taken start ends with one report on the
// notifier thread: complete, or failed with a RoutingFailure code.
//
// The feeding flags are set and read under the feeding lock, so no stop or
// wake is missed; a stop asked for right after a start is kept; joins of the
// computation thread are serialised; and a worker released from inside its
// own callback leaves the notifier thread to end by itself.
class ComputationWorker : public IComputationWorker, public std::enable_shared_from_this<ComputationWorker> {
 public:
  ComputationWorker();
  ~ComputationWorker() override;
  ComputationWorker(const ComputationWorker&) = delete;
  ComputationWorker& operator=(const ComputationWorker&) = delete;

  void SetRoute(const std::shared_ptr<core::IRoute>& waypoints) override;
  void SetRouteStep(std::int32_t step) override { routeStep_ = step; }
  void SetStartTime(std::int64_t time) override { startTime_ = time; }
  void SetCompleteCallback(CompleteCallback callback, void* userData) override;
  void SetFailedCallback(FailedCallback callback, void* userData) override;
  void SetSettingsStorage(const std::shared_ptr<ISettingsStorage>& settings) override;
  std::shared_ptr<ISettingsStorage> SettingsStorage() const override;
  void ResetResult() override { SetProvider(nullptr); }
  void StartSailRouting() override;
  void StartLandAvoidance() override;
  void StartTimeEstimation(const std::shared_ptr<core::IRoute>& route) override;
  void StartOptimization(const std::shared_ptr<core::IRoute>& seed) override;
  void Suspend() override {}
  void Resume() override {}
  void Terminate() override;
  std::int32_t State() const override { return state_.load(); }
  std::int32_t Result() const override { return 1; }
  std::shared_ptr<IRoutesProvider> RoutesProvider() const override;
  std::int32_t RouteStep() const override { return routeStep_.load(); }
  void CloseCallbacks() override;

  // Called by the engines' and the pool's events.
  void Wake();
  void AskStop();

 private:
  enum class Engine { kSailRouting, kLandAvoidance, kTimeEstimation, kOptimization };
  struct Notifier;

  void Start(Engine engine, const std::shared_ptr<core::IRoute>* given);
  void Run(Engine engine);
  RoutingFailure LandAvoidanceRun();
  RoutingFailure TimeEstimationRun();
  RoutingFailure OptimizationRun();
  RoutingFailure SailRoutingRun();
  // Keeps about one task per pool thread queued until the provider completes,
  // the worker is stopped, or neither provider nor pool had work for a second.
  void FeedTasks(TaskPool& pool, ITaskProvider& provider);
  void ConnectEvents(ITaskProvider& provider, TaskPool* pool);
  // Starts the provider and feeds its tasks to a pool of its own until done.
  void RunOnPool(ITaskProvider& provider);
  void SetProvider(std::shared_ptr<IRoutesProvider> provider);
  void JoinComputation();

  std::recursive_mutex apiLock_;
  std::shared_ptr<Notifier> notifier_;
  std::thread notifierThread_;
  std::mutex joinLock_;
  std::thread computation_;
  std::atomic<std::int32_t> state_{kIdle};
  std::mutex feedingLock_;
  std::condition_variable feeding_;
  bool stop_ = false;  // under feedingLock_
  bool wake_ = false;  // under feedingLock_
  std::atomic<bool> stopAsked_{false};  // the same stop, for the engines' predicates
  mutable std::mutex providerLock_;
  std::shared_ptr<IRoutesProvider> provider_;
  std::shared_ptr<core::IRoute> waypoints_;      // the caller's, under apiLock_
  std::shared_ptr<core::IRoute> runWaypoints_;  // copies taken by the start of a run
  std::shared_ptr<core::IRoute> given_;
  std::atomic<std::int32_t> routeStep_{4000};
  mutable std::mutex settingsLock_;
  std::shared_ptr<ISettingsStorage> settings_;
  std::atomic<std::int64_t> startTime_;
  std::int32_t threads_;
};

}  // namespace zarvo::sail_routing

#endif
