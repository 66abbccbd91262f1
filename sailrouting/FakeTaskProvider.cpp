/*
 * Asks the registry for its task factory on every call, so the factory found there decides the
 * task's type.
 */
#include "sailrouting/FakeTaskProvider.h"

#include "sailrouting/Event.h"
#include "sailrouting/SailRoutingRegistry.h"

namespace zarvo::sail_routing {

FakeTaskProvider::FakeTaskProvider() : newTask_(std::make_shared<Event>()), complete_(std::make_shared<Event>()) {}

std::shared_ptr<ITask> FakeTaskProvider::NextTask() { return SailRoutingRegistry::Instance().Tasks()->Create(); }

}  // namespace zarvo::sail_routing
