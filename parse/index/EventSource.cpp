#include "parse/index/EventSource.h"

#include <vector>

namespace zarvo::parse {

int32_t EventSource::Subscribe(const std::weak_ptr<ICloseEventHandler>& handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  handlers_[++lastId_] = handler;
  return lastId_;
}

void EventSource::Unsubscribe(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  handlers_.erase(id);
}

// The handlers run on a copy taken under the lock, with the lock released:
// subscribers hold their own locks while they subscribe, so calling them
// under this lock would take the two locks in both orders. A handler
// released here may also be the last reference to its object, whose
// destructor unsubscribes.
void EventSource::RaiseClose() {
  std::vector<std::weak_ptr<ICloseEventHandler>> handlers;
  {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    handlers.reserve(handlers_.size());
    for (const auto& entry : handlers_) {
      handlers.push_back(entry.second);
    }
  }
  for (const std::weak_ptr<ICloseEventHandler>& weak : handlers) {
    if (std::shared_ptr<ICloseEventHandler> handler = weak.lock()) {
      handler->OnClose();
    }
  }
}

}  // namespace zarvo::parse
