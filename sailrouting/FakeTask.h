#ifndef ZARVO_SAILROUTING_FAKE_TASK_H
#define ZARVO_SAILROUTING_FAKE_TASK_H

#include <cstdint>

#include "sailrouting/ITask.h"

namespace zarvo::sail_routing {

// A test task: numbered from 1 in the process, it logs its creation, its run
// (one second of sleep, whatever the predicate says) and its deletion with
// its number and thread.
class FakeTask : public ITask {
 public:
  FakeTask();
  ~FakeTask() override;
  FakeTask(const FakeTask&) = delete;
  FakeTask& operator=(const FakeTask&) = delete;

  void Run(const std::function<bool()>& shouldStop) override;
  std::int32_t Number() const { return number_; }

 private:
  std::int32_t number_;
};

}  // namespace zarvo::sail_routing

#endif
