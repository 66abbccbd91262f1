/*
 * Runs one routing computation at a time on a background thread and reports its end through
 * callbacks on a second, long-lived thread. Start checks the state, copies the routes, resets the
 * stop flags and launches Run, which picks the engine to use. Engines that hand out tasks are
 * served by FeedTasks, woken by events from the engine and the pool, while the time estimation
 * runs directly. Run then sets the state to kFinished and posts an event, which the Notifier
 * delivers. A stop from outside and an engine's own completion raise the same flags.
 */
#include "sailrouting/ComputationWorker.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <system_error>
#include <utility>

#include "common/LogDebugMessage.h"
#include "sailrouting/AStartEngine.h"
#include "sailrouting/BaseRoutesProvider.h"
#include "sailrouting/Event.h"
#include "sailrouting/QuantumIntelligence.h"
#include "sailrouting/RouteTools.h"
#include "sailrouting/TimeEstimationEngine.h"

namespace zarvo::sail_routing {

// strtol reads the leading number, so "8x" counts as 8, while "0", "257" or plain words fall
// through to the hardware count. That count is 0 when unknown, hence the final 1.
std::int32_t poolThreadCount() {
  if (const char* text = std::getenv("ZARVO_SAILROUTING_THREADS")) {
    const long count = std::strtol(text, nullptr, 10);
    if (count >= 1 && count <= 256) {
      return static_cast<std::int32_t>(count);
    }
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware > 0 ? static_cast<std::int32_t>(hardware) : 1;
}

namespace {

enum EventKind : std::int32_t { kCompleted = 1, kFailed = 2 };

constexpr std::int32_t kOptimizerTimeStep = 3600;
constexpr std::int32_t kChildrenLimit = 10;

struct WorkerEvent {
  std::int32_t kind;
  std::int32_t code;
};

// Calls one worker operation when an event fires.
class WorkerListener : public IEventListener {
 public:
  WorkerListener(ComputationWorker* worker, void (ComputationWorker::*action)()) : worker_(worker), action_(action) {}
  void OnEvent() override { (worker_->*action_)(); }

 private:
  ComputationWorker* worker_;
  void (ComputationWorker::*action_)();
};

}  // namespace

// The event queue and the callbacks, shared with the notifier thread so that
// the thread can finish its loop after a callback released the worker.
struct ComputationWorker::Notifier {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<WorkerEvent> queue;
  bool stop = false;
  std::mutex callbackLock;
  std::condition_variable callbackReturned;
  CompleteCallback complete = nullptr;
  void* completeData = nullptr;
  FailedCallback failed = nullptr;
  void* failedData = nullptr;
  bool closed = false;      // under callbackLock
  bool delivering = false;  // under callbackLock: a callback is running

  void Post(WorkerEvent event) {
    {
      std::lock_guard<std::mutex> guard(lock);
      queue.push_back(event);
    }
    changed.notify_all();
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> guard(lock);
      stop = true;
    }
    changed.notify_all();
  }

  // Delivers every event in order until stopped; events still queued at the
  // stop are dropped.
  static void Loop(const std::shared_ptr<Notifier>& self) {
    std::unique_lock<std::mutex> guard(self->lock);
    for (;;) {
      self->changed.wait(guard, [&] { return self->stop || !self->queue.empty(); });
      if (self->stop) {
        return;
      }
      const WorkerEvent event = self->queue.front();
      self->queue.pop_front();
      guard.unlock();
      self->Deliver(event);
      guard.lock();
    }
  }

  void Deliver(const WorkerEvent& event) {
    std::unique_lock<std::mutex> guard(callbackLock);
    // The function and its data are picked together under the lock but called without it, so a
    // callback may itself set or close callbacks without deadlocking.
    const CompleteCallback onComplete = event.kind == kCompleted ? complete : nullptr;
    const FailedCallback onFailed = event.kind == kFailed ? failed : nullptr;
    if (closed || (!onComplete && !onFailed)) {
      return;
    }
    void* data = onComplete ? completeData : failedData;
    delivering = true;
    guard.unlock();
    onComplete ? onComplete(data) : onFailed(event.code, data);
    guard.lock();
    delivering = false;
    callbackReturned.notify_all();
  }

  void Set(CompleteCallback callback, void* data) {
    std::lock_guard<std::mutex> guard(callbackLock);
    if (!closed) {
      complete = callback;
      completeData = data;
    }
  }

  void Set(FailedCallback callback, void* data) {
    std::lock_guard<std::mutex> guard(callbackLock);
    if (!closed) {
      failed = callback;
      failedData = data;
    }
  }

  // Closing is final: later Set calls are ignored. On other threads it returns only once a running
  // callback has returned, after which no callback uses the user data. Inside a callback that wait
  // would never end, so it is skipped.
  void Close(bool fromCallback) {
    std::unique_lock<std::mutex> guard(callbackLock);
    closed = true;
    complete = nullptr;
    failed = nullptr;
    if (!fromCallback) {
      callbackReturned.wait(guard, [this] { return !delivering; });
    }
  }
};

ComputationWorker::ComputationWorker()
    : notifier_(std::make_shared<Notifier>()),
      startTime_(static_cast<std::int64_t>(std::time(nullptr))),
      threads_(poolThreadCount()) {
  // Captures the shared pointer and not this, since the loop may outlive the worker.
  notifierThread_ = std::thread([notifier = notifier_] { Notifier::Loop(notifier); });
}

// The computation uses this object's members, so it is joined before they go; whatever it posts
// after Stop is dropped. Destroying a std::thread that is still joinable ends the process, so the
// notifier thread is joined or, as a thread cannot join itself, detached.
ComputationWorker::~ComputationWorker() {
  notifier_->Stop();
  AskStop();
  JoinComputation();
  if (notifierThread_.get_id() == std::this_thread::get_id()) {
    notifierThread_.detach();  // released from its own callback: the loop ends by itself
  } else if (notifierThread_.joinable()) {
    notifierThread_.join();
  }
}

void ComputationWorker::SetRoute(const std::shared_ptr<core::IRoute>& waypoints) {
  std::lock_guard<std::recursive_mutex> api(apiLock_);
  if (state_ != kComputing) {
    waypoints_ = waypoints;
  }
}

void ComputationWorker::SetCompleteCallback(CompleteCallback callback, void* userData) {
  std::lock_guard<std::recursive_mutex> api(apiLock_);
  notifier_->Set(callback, userData);
}

void ComputationWorker::SetFailedCallback(FailedCallback callback, void* userData) {
  std::lock_guard<std::recursive_mutex> api(apiLock_);
  notifier_->Set(callback, userData);
}

// Takes no apiLock_: a running callback may need that lock for its own calls, and waiting for the
// callback while holding it would deadlock.
void ComputationWorker::CloseCallbacks() {
  notifier_->Close(notifierThread_.get_id() == std::this_thread::get_id());
}

void ComputationWorker::SetSettingsStorage(const std::shared_ptr<ISettingsStorage>& settings) {
  std::lock_guard<std::mutex> guard(settingsLock_);
  settings_ = settings;
}

std::shared_ptr<ISettingsStorage> ComputationWorker::SettingsStorage() const {
  std::lock_guard<std::mutex> guard(settingsLock_);
  return settings_;
}

std::shared_ptr<IRoutesProvider> ComputationWorker::RoutesProvider() const {
  std::lock_guard<std::mutex> guard(providerLock_);
  return provider_;
}

void ComputationWorker::SetProvider(std::shared_ptr<IRoutesProvider> provider) {
  std::lock_guard<std::mutex> guard(providerLock_);
  provider_ = std::move(provider);
}

void ComputationWorker::StartSailRouting() { Start(Engine::kSailRouting, nullptr); }
void ComputationWorker::StartLandAvoidance() { Start(Engine::kLandAvoidance, nullptr); }
void ComputationWorker::StartTimeEstimation(const std::shared_ptr<core::IRoute>& route) {
  Start(Engine::kTimeEstimation, &route);
}
void ComputationWorker::StartOptimization(const std::shared_ptr<core::IRoute>& seed) {
  Start(Engine::kOptimization, &seed);
}

void ComputationWorker::Start(Engine engine, const std::shared_ptr<core::IRoute>* given) {
  std::lock_guard<std::recursive_mutex> api(apiLock_);
  const std::int32_t state = state_.load();
  // A start during a run, or without settings, is ignored and gives no report.
  if ((state != kIdle && state != kFinished) || !SettingsStorage()) {
    return;
  }
  // A finished run may have left its thread unjoined, and assigning to a joinable std::thread ends
  // the process. The stop flags raised here are reset below, before the new thread exists, so a
  // stop asked for after the launch is not erased.
  Terminate();
  // The run works on copies taken now: the caller may change its routes
  // meanwhile.
  runWaypoints_ = waypoints_ ? copyPositions(waypoints_) : nullptr;
  // given is null for the runs that take no route, whereas a pointer to a null route clears
  // given_, which the run answers with kRouteMissing.
  if (given) {
    given_ = *given ? copyTimedPoints(*given) : nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(feedingLock_);
    stop_ = false;
    wake_ = false;
    stopAsked_ = false;
  }
  // Set before the thread exists; otherwise a quick run's kFinished could be overwritten and block
  // later starts.
  state_ = kComputing;
  std::lock_guard<std::mutex> join(joinLock_);
  try {
    computation_ = std::thread([this, engine] { Run(engine); });
  } catch (const std::system_error&) {
    LogDebugMessage("ComputationWorker: no thread for the computation\n");
    // Without a thread Run cannot report, so the failure is posted here and the state allows
    // another start.
    state_ = kFinished;
    notifier_->Post({kFailed, kNoThread});
  }
}

// Blocks until the run has ended, except on the computation thread itself. The stopped run still
// posts its report.
void ComputationWorker::Terminate() {
  AskStop();
  JoinComputation();
}

void ComputationWorker::JoinComputation() {
  std::lock_guard<std::mutex> join(joinLock_);
  if (computation_.joinable() && computation_.get_id() != std::this_thread::get_id()) {
    computation_.join();
  }
}

void ComputationWorker::Wake() {
  {
    std::lock_guard<std::mutex> guard(feedingLock_);
    wake_ = true;
  }
  feeding_.notify_all();
}

void ComputationWorker::AskStop() {
  {
    std::lock_guard<std::mutex> guard(feedingLock_);
    stop_ = true;
    stopAsked_ = true;
  }
  feeding_.notify_all();
}

void ComputationWorker::Run(Engine engine) {
  RoutingFailure failure = kNoFailure;
  try {
    switch (engine) {
      case Engine::kLandAvoidance:
        failure = LandAvoidanceRun();
        break;
      case Engine::kTimeEstimation:
        failure = TimeEstimationRun();
        break;
      case Engine::kOptimization:
        failure = OptimizationRun();
        break;
      case Engine::kSailRouting:
        failure = SailRoutingRun();
        break;
    }
  } catch (...) {
    // An exception leaving a thread function would end the process, so it becomes a failure code.
    failure = kInternalError;
  }
  // The state changes before the report, so a callback can start the next run at once instead of
  // being ignored.
  state_ = kFinished;
  notifier_->Post(failure == kNoFailure ? WorkerEvent{kCompleted, 0} : WorkerEvent{kFailed, failure});
}

void ComputationWorker::ConnectEvents(ITaskProvider& provider, TaskPool* pool) {
  auto wake = std::make_shared<WorkerListener>(this, &ComputationWorker::Wake);
  if (const auto event = provider.NewTaskEvent()) {
    event->Subscribe(wake);
  }
  // Completion raises the stop flags, which ends FeedTasks even when tasks are still queued.
  if (const auto event = provider.CompleteEvent()) {
    event->Subscribe(std::make_shared<WorkerListener>(this, &ComputationWorker::AskStop));
  }
  if (pool) {
    pool->LowUtilizationEvent()->Subscribe(wake);
  }
}

void ComputationWorker::RunOnPool(ITaskProvider& provider) {
  TaskPool pool;
  // Subscribed before provider and pool start, so no early event is lost. The explicit Wake below
  // gives FeedTasks its first round without any event.
  ConnectEvents(provider, &pool);
  provider.Start();
  pool.Start(threads_);
  Wake();
  FeedTasks(pool, provider);
  pool.Stop();
}

RoutingFailure ComputationWorker::LandAvoidanceRun() {
  if (!runWaypoints_) {
    return kRouteMissing;
  }
  auto engine = std::make_shared<AStartEngine>(runWaypoints_, SettingsStorage());
  SetProvider(engine);
  RunOnPool(*engine);
  SetProvider(std::make_shared<BaseRoutesProvider>(0, engine->ShortestRoute(), nullptr));
  return engine->Failure();
}

RoutingFailure ComputationWorker::TimeEstimationRun() {
  const std::int32_t waypoints = runWaypoints_ ? runWaypoints_->Count() : 0;
  // Missing waypoints count as 0, so a route alone is enough here; with 5 waypoints a route of 4
  // points is refused.
  if (!given_ || given_->Count() < waypoints) {
    return kRouteMissing;
  }
  auto engine = std::make_shared<TimeEstimationEngine>(given_, SettingsStorage(), startTime_.load());
  engine->Prepare();
  SetProvider(engine);
  engine->Run([this] { return stopAsked_.load(); });
  SetProvider(std::make_shared<BaseRoutesProvider>(engine->BestTime(), engine->ShortestRoute(),
                                                   engine->HistoricalRoutes(engine->HistoricalRoutesCount())));
  return engine->Failure();
}

RoutingFailure ComputationWorker::OptimizationRun() {
  if (!runWaypoints_) {
    return kRouteMissing;
  }
  const std::int32_t waypoints = runWaypoints_->Count();
  // Unlike the time estimation, this needs the waypoints themselves, at least two of them.
  if (!given_ || given_->Count() < waypoints || waypoints < 2) {
    return kRouteMissing;
  }
  auto engine = std::make_shared<QuantumIntelligence>(runWaypoints_, SettingsStorage(), startTime_.load(),
                                                      kOptimizerTimeStep, given_, given_->Count(), kChildrenLimit);
  SetProvider(engine);
  RunOnPool(*engine);
  SetProvider(std::make_shared<BaseRoutesProvider>(engine->BestTime(), engine->ShortestRoute(),
                                                   engine->HistoricalRoutes(engine->HistoricalRoutesCount())));
  return engine->Failure();
}

RoutingFailure ComputationWorker::SailRoutingRun() { return LandAvoidanceRun(); }

void ComputationWorker::FeedTasks(TaskPool& pool, ITaskProvider& provider) {
  using Clock = std::chrono::steady_clock;
  const std::int32_t target = threads_;
  pool.SetLowUtilizationThreshold(target);
  bool idlePrevious = false;
  Clock::time_point idleSince = Clock::now();
  std::unique_lock<std::mutex> guard(feedingLock_);
  while (!stop_) {
    feeding_.wait(guard, [this] { return wake_ || stop_; });
    if (stop_) {
      return;
    }
    // Cleared before the work is looked at: a wake that arrives meanwhile
    // stays set for the next round.
    wake_ = false;
    // Events fired by NextTask or Push may call Wake on this thread, which would deadlock on the
    // non-recursive feedingLock_.
    guard.unlock();
    bool idle = false;
    bool full = false;
    while (pool.QueuedCount() < target && !stopAsked_.load()) {
      std::shared_ptr<ITask> task = provider.NextTask();
      if (!task) {
        // Getting no task while others still run is not idle: their end may bring new work, so the
        // loop goes back to waiting for an event.
        idle = pool.RunningCount() == 0;
        // Marks only the start of an idle streak; a round that is not idle clears idlePrevious, so
        // the next idle one restarts the clock.
        if (idle && !idlePrevious) {
          idleSince = Clock::now();
        }
        break;
      }
      pool.Push(std::move(task));
      if (pool.QueuedCount() >= target) {
        full = true;
        break;
      }
    }
    guard.lock();
    idlePrevious = !full && idle;
    if (idlePrevious) {
      if (Clock::now() - idleSince >= std::chrono::seconds(1)) {
        return;
      }
      // With nothing running there may be no event to wait for, so the loop wakes itself. Rounds
      // come about 20 ms apart, roughly 50 of them before the one-second limit ends the feeding.
      guard.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      guard.lock();
      wake_ = true;
    }
  }
}

}  // namespace zarvo::sail_routing
