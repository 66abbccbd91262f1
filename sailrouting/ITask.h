#ifndef ZARVO_SAILROUTING_ITASK_H
#define ZARVO_SAILROUTING_ITASK_H

#include <functional>
#include <memory>

#include "sailrouting/IEvent.h"

namespace zarvo::sail_routing {

// A piece of an engine's search run by a pool thread. Run should return soon
// after the predicate answers true.
class ITask {
 public:
  virtual ~ITask() = default;
  virtual void Run(const std::function<bool()>& shouldStop) = 0;
};

// An engine seen as a source of tasks.
class ITaskProvider {
 public:
  virtual ~ITaskProvider() = default;
  // The next task, or null when there is none for now.
  virtual std::shared_ptr<ITask> NextTask() = 0;
  virtual bool Start() = 0;
  // Fired when new tasks can be taken, and when the engine has finished.
  virtual std::shared_ptr<IEvent> NewTaskEvent() = 0;
  virtual std::shared_ptr<IEvent> CompleteEvent() = 0;
};

}  // namespace zarvo::sail_routing

#endif
