/*
 * Worker threads take tasks from a shared queue, run them and sleep while it is empty. A task
 * counts in pending_ from its push until its run ends and in running_ during the run, so the
 * difference is the number still queued.
 */
#include "sailrouting/TaskPool.h"

#include <algorithm>
#include <utility>

namespace zarvo::sail_routing {

TaskPool::TaskPool() : lowUtilization_(std::make_shared<Event>()) {}

TaskPool::~TaskPool() { Stop(); }

void TaskPool::Start(std::int32_t count) {
  std::lock_guard<std::mutex> guard(threadsLock_);
  for (std::int32_t i = 0; i < count; ++i) {
    threads_.emplace_back([this] { WorkerLoop(); });
  }
}

void TaskPool::Push(std::shared_ptr<ITask> task) {
  if (!task) {
    return;
  }
  {
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.push_back(std::move(task));
    pending_.fetch_add(1);
  }
  queueChanged_.notify_one();
}

std::shared_ptr<ITask> TaskPool::Take() {
  std::lock_guard<std::mutex> guard(queueLock_);
  // The size is read before a task is removed: with a threshold of 4, finding 3 tasks fires and
  // finding 4 does not.
  if (queue_.size() < static_cast<std::size_t>(std::max(0, threshold_.load()))) {
    lowUtilization_->Fire();
  }
  if (queue_.empty()) {
    return nullptr;
  }
  std::shared_ptr<ITask> task = std::move(queue_.front());
  queue_.pop_front();
  return task;
}

void TaskPool::WorkerLoop() {
  const std::function<bool()> shouldStop = [this] { return stop_.load(); };
  while (!stop_.load()) {
    if (std::shared_ptr<ITask> task = Take()) {
      running_.fetch_add(1);
      try {
        task->Run(shouldStop);
      } catch (...) {
        // A task that fails counts as finished.
      }
      task.reset();
      // Lowered before pending_, so the task briefly looks queued again; the reverse order could
      // show -1 queued.
      running_.fetch_sub(1);
      pending_.fetch_sub(1);
      continue;
    }
    std::unique_lock<std::mutex> lock(queueLock_);
    queueChanged_.wait(lock, [this] { return stop_.load() || !queue_.empty(); });
  }
}

bool TaskPool::IsPoolThread() const {
  const std::thread::id self = std::this_thread::get_id();
  return std::any_of(threads_.begin(), threads_.end(), [self](const std::thread& t) { return t.get_id() == self; });
}

void TaskPool::Stop() {
  {
    std::lock_guard<std::mutex> guard(queueLock_);
    // Set under the queue lock so that no worker can miss it between testing its wait condition
    // and falling asleep.
    stop_.store(true);
  }
  queueChanged_.notify_all();
  std::vector<std::thread> joining;
  {
    std::lock_guard<std::mutex> guard(threadsLock_);
    if (IsPoolThread()) {
      return;
    }
    // Joining happens without threadsLock_, so a task that calls Stop meanwhile does not block the
    // join.
    joining.swap(threads_);
  }
  for (std::thread& thread : joining) {
    thread.join();
  }
}

}  // namespace zarvo::sail_routing
