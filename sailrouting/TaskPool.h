#ifndef ZARVO_SAILROUTING_TASK_POOL_H
#define ZARVO_SAILROUTING_TASK_POOL_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sailrouting/Event.h"
#include "sailrouting/ITask.h"

namespace zarvo::sail_routing {

// Runs tasks first in, first out on a fixed set of threads. Each time a
// thread looks for work while fewer tasks than the threshold are queued
// (also when none is), the low-utilisation event fires on that thread, under
// the queue lock: its listeners may only set flags and signal conditions.
class TaskPool {
 public:
  TaskPool();
  ~TaskPool();
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Starts `count` more threads; a thread that cannot be started raises
  // std::system_error.
  void Start(std::int32_t count);
  void Push(std::shared_ptr<ITask> task);
  // The front task, or null when the queue is empty.
  std::shared_ptr<ITask> Take();
  // Tasks pushed and not yet taken (a momentary value).
  std::int32_t QueuedCount() const { return pending_.load() - running_.load(); }
  std::int32_t RunningCount() const { return running_.load(); }
  void SetLowUtilizationThreshold(std::int32_t count) { threshold_.store(count); }
  std::shared_ptr<IEvent> LowUtilizationEvent() const { return lowUtilization_; }
  // Sets the stop flag (running tasks see their predicate turn true, queued
  // ones are never run), wakes every thread and joins them. Called from a
  // pool thread it only asks the threads to stop; the owner joins them.
  void Stop();

 private:
  void WorkerLoop();
  bool IsPoolThread() const;

  std::mutex threadsLock_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};
  // One lock guards the queue and the wait for it, so a push between a
  // thread's look at the queue and its wait cannot be missed.
  std::mutex queueLock_;
  std::condition_variable queueChanged_;
  std::deque<std::shared_ptr<ITask>> queue_;
  std::atomic<std::int32_t> pending_{0};
  std::atomic<std::int32_t> running_{0};
  std::atomic<std::int32_t> threshold_{4};
  std::shared_ptr<Event> lowUtilization_;
};

}  // namespace zarvo::sail_routing

#endif
