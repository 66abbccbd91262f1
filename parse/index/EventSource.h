#ifndef ZARVO_PARSE_INDEX_EVENT_SOURCE_H
#define ZARVO_PARSE_INDEX_EVENT_SOURCE_H

#include <map>
#include <mutex>

#include "parse/index/IEventSource.h"

namespace zarvo::parse {

// Keeps weak references to close-event handlers under increasing ids (from 1,
// never reused) and tells them when the owner goes away.
class EventSource : public IEventSource {
 public:
  int32_t Subscribe(const std::weak_ptr<ICloseEventHandler>& handler) override;
  void Unsubscribe(int32_t id) override;
  // Calls OnClose of every living handler in increasing id order, outside
  // the source's lock; the subscriptions stay.
  void RaiseClose();

 private:
  std::recursive_mutex mutex_;
  std::map<int32_t, std::weak_ptr<ICloseEventHandler>> handlers_;
  int32_t lastId_ = 0;
};

}  // namespace zarvo::parse

#endif
