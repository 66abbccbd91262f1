#include "sailrouting/Event.h"

namespace zarvo::sail_routing {

void Event::Subscribe(const std::shared_ptr<IEventListener>& listener) {
  if (!listener) {
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(lock_);
  listeners_.push_back(listener);
}

void Event::Fire() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // By index and up to the count at the start: a listener that subscribes
  // another one from inside its call cannot invalidate the walk.
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<IEventListener> listener = listeners_[i];
    listener->OnEvent();
  }
}

}  // namespace zarvo::sail_routing
