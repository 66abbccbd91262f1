/*
 * Exercises TaskPool with tasks that report into atomic counters owned by each test. Tasks are
 * pushed as shared pointers, worker threads call Run with a stop predicate, and the test thread
 * waits on a counter or polls the pool's queued and running counts before it checks them. The
 * tasks keep references to the counters, so each test declares its counters ahead of the pool and
 * they are destroyed after it.
 */
#include "sailrouting/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zarvo::sail_routing {
namespace {

using namespace std::chrono_literals;

// Counts its runs and lets a waiter know when a target is reached.
struct Tally {
  std::atomic<long> done{0};
  std::mutex lock;
  std::condition_variable reached;
  // Plain, not atomic, though workers read it in Add, so it has to be set before the first task is
  // pushed.
  long target = 0;

  void Add() {
    // fetch_add returns the old count, so adding 1 gives this run's own number and just one run
    // equals the target. Since done changes outside the lock, taking the lock before notifying
    // keeps the signal from falling between the waiter's check and its sleep.
    if (done.fetch_add(1) + 1 == target) {
      std::lock_guard<std::mutex> guard(lock);
      reached.notify_all();
    }
  }
  // Pass the same number as target: a wake-up is sent when target is reached, so another count
  // might be noticed only when the limit runs out.
  bool WaitFor(long count, std::chrono::seconds limit) {
    std::unique_lock<std::mutex> guard(lock);
    return reached.wait_for(guard, limit, [&] { return done.load() >= count; });
  }
};

class CountingTask : public ITask {
 public:
  explicit CountingTask(Tally& tally) : tally_(tally) {}
  void Run(const std::function<bool()>&) override { tally_.Add(); }

 private:
  Tally& tally_;
};

class ListenerFlag : public IEventListener {
 public:
  void OnEvent() override { fired.fetch_add(1); }
  std::atomic<int> fired{0};
};

long tinyTaskCount() {
  const char* text = std::getenv("ZARVO_POOL_TASKS");
  return text ? std::atol(text) : 1000000;
}

// Many tiny tasks pushed in bursts, so that threads keep falling asleep and
// must be woken: every task runs, none is lost, the pool ends.
TEST(TaskPool, MillionsOfTinyTasksFinishOnOneTwoAndEightThreads) {
  const long total = tinyTaskCount();
  for (int threads : {1, 2, 8}) {
    Tally tally;
    tally.target = total;
    {
      TaskPool pool;
      pool.Start(threads);
      // One task object is queued total times, so several threads may be inside its Run at once;
      // that works because its state is the atomic tally.
      auto task = std::make_shared<CountingTask>(tally);
      for (long i = 0; i < total; ++i) {
        pool.Push(task);
        if (i % 4096 == 0) {
          std::this_thread::yield();
        }
      }
      ASSERT_TRUE(tally.WaitFor(total, 300s)) << threads << " threads ran " << tally.done.load() << " of " << total;
      // Finished tasks leave the counts a moment after their run.
      for (int i = 0; i < 1000 && (pool.QueuedCount() != 0 || pool.RunningCount() != 0); ++i) {
        std::this_thread::sleep_for(1ms);
      }
      EXPECT_EQ(pool.QueuedCount(), 0);
      EXPECT_EQ(pool.RunningCount(), 0);
    }
    // Checked again once the pool is gone, so a task run twice would show up as a count above
    // total.
    EXPECT_EQ(tally.done.load(), total);
  }
}

TEST(TaskPool, TakeFiresTheLowUtilisationEventBelowTheThreshold) {
  Tally tally;
  TaskPool pool;  // no threads: the test takes the tasks itself
  auto flag = std::make_shared<ListenerFlag>();
  pool.LowUtilizationEvent()->Subscribe(flag);
  EXPECT_EQ(pool.Take(), nullptr);
  EXPECT_EQ(flag->fired.load(), 1) << "an empty queue fires too";

  // The event depends on the count before the take: the first take finds 4, not below 4, and stays
  // quiet; the second finds 3 and fires.
  for (int i = 0; i < 4; ++i) {
    pool.Push(std::make_shared<CountingTask>(tally));
  }
  EXPECT_EQ(pool.QueuedCount(), 4);
  EXPECT_NE(pool.Take(), nullptr);
  EXPECT_EQ(flag->fired.load(), 1) << "4 queued: not below the threshold 4";
  pool.Take();
  EXPECT_EQ(flag->fired.load(), 2) << "3 queued";
  pool.SetLowUtilizationThreshold(1);
  pool.Take();
  EXPECT_EQ(flag->fired.load(), 2) << "1 queued, threshold 1";
}

// Blocks until the stop predicate turns true.
class WaitingTask : public ITask {
 public:
  // started counts entries into Run, sawStop counts exits, and an exit needs the predicate to have
  // turned true.
  WaitingTask(std::atomic<int>& started, std::atomic<int>& sawStop) : started_(started), sawStop_(sawStop) {}
  void Run(const std::function<bool()>& shouldStop) override {
    started_.fetch_add(1);
    while (!shouldStop()) {
      std::this_thread::sleep_for(1ms);
    }
    sawStop_.fetch_add(1);
  }

 private:
  std::atomic<int>& started_;
  std::atomic<int>& sawStop_;
};

TEST(TaskPool, StopEndsRunningTasksThroughTheirPredicateAndDropsQueuedOnes) {
  std::atomic<int> started{0};
  std::atomic<int> sawStop{0};
  TaskPool pool;
  pool.Start(2);
  for (int i = 0; i < 12; ++i) {
    pool.Push(std::make_shared<WaitingTask>(started, sawStop));
  }
  // Both threads must hold a task before the counts mean anything: 12 pushed less 2 running leaves
  // 10 queued.
  for (int i = 0; i < 5000 && pool.RunningCount() < 2; ++i) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(pool.RunningCount(), 2);
  EXPECT_EQ(pool.QueuedCount(), 10);
  pool.Stop();
  // Two starts show that the ten queued tasks never ran; two exits show that Stop returned after
  // both running tasks had left their loops.
  EXPECT_EQ(started.load(), 2);
  EXPECT_EQ(sawStop.load(), 2);
  pool.Stop();  // a second stop is harmless
}

class ThrowingTask : public ITask {
 public:
  void Run(const std::function<bool()>&) override { throw std::runtime_error("task failed"); }
};

TEST(TaskPool, ATaskThatThrowsCountsAsFinished) {
  Tally tally;
  // The throwing task never touches the tally, so one run is all there is to wait for. With a
  // single thread, that thread has to outlive the exception to serve both tasks.
  tally.target = 1;
  TaskPool pool;
  pool.Start(1);
  pool.Push(std::make_shared<ThrowingTask>());
  pool.Push(std::make_shared<CountingTask>(tally));
  ASSERT_TRUE(tally.WaitFor(1, 60s));
  for (int i = 0; i < 1000 && (pool.QueuedCount() != 0 || pool.RunningCount() != 0); ++i) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(pool.QueuedCount(), 0);
  EXPECT_EQ(pool.RunningCount(), 0);
}

}  // namespace
}  // namespace zarvo::sail_routing
