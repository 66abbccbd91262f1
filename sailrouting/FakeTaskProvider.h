#ifndef ZARVO_SAILROUTING_FAKE_TASK_PROVIDER_H
#define ZARVO_SAILROUTING_FAKE_TASK_PROVIDER_H

#include <memory>

#include "sailrouting/ITask.h"

namespace zarvo::sail_routing {

// A test provider: a new FakeTask on every call, two events that nothing
// fires, and a Start that does nothing.
class FakeTaskProvider : public ITaskProvider {
 public:
  FakeTaskProvider();

  std::shared_ptr<ITask> NextTask() override;
  bool Start() override { return false; }
  std::shared_ptr<IEvent> NewTaskEvent() override { return newTask_; }
  std::shared_ptr<IEvent> CompleteEvent() override { return complete_; }

 private:
  std::shared_ptr<IEvent> newTask_;
  std::shared_ptr<IEvent> complete_;
};

}  // namespace zarvo::sail_routing

#endif
