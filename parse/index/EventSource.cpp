#include "parse/index/EventSource.h"

#include <vector>

int32_t EventSource::Subscribe(const std::weak_ptr<ICloseEventHandler>& handler) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  handlers_[++lastId_] = handler;
  return lastId_;
}

void EventSource::Unsubscribe(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  handlers_.erase(id);
}

void EventSource::RaiseClose() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A handler released here may be the last reference to its object, whose
  // destructor unsubscribes: walk a copy so the map may change meanwhile.
  std::vector<std::weak_ptr<ICloseEventHandler>> handlers;
  handlers.reserve(handlers_.size());
  for (const auto& entry : handlers_) {
    handlers.push_back(entry.second);
  }
  for (const std::weak_ptr<ICloseEventHandler>& weak : handlers) {
    if (std::shared_ptr<ICloseEventHandler> handler = weak.lock()) {
      handler->OnClose();
    }
  }
}
