/*
 * Stands in for real work with a one-second sleep and logs each stage of its life.
 */
#include "sailrouting/FakeTask.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/LogDebugMessage.h"

namespace zarvo::sail_routing {
namespace {

std::atomic<std::int32_t> tasksMade{0};

// The kernel's thread id, which system tools also show, unlike the opaque std::thread::id.
int currentThread() { return static_cast<int>(syscall(SYS_gettid)); }

}  // namespace

// fetch_add returns the old count, so the first task gets 0 + 1 = 1 and tasks made concurrently
// get different numbers.
FakeTask::FakeTask() : number_(tasksMade.fetch_add(1) + 1) {
  LogDebugMessage("FakeTask #%d created on thread #%08d", number_, currentThread());
}

FakeTask::~FakeTask() { LogDebugMessage("FakeTask #%d deleted on thread #%08d", number_, currentThread()); }

void FakeTask::Run(const std::function<bool()>&) {
  std::this_thread::sleep_for(std::chrono::seconds(1));
  LogDebugMessage("FakeTask #%d completed on thread #%08d", number_, currentThread());
}

}  // namespace zarvo::sail_routing
