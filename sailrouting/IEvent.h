#ifndef ZARVO_SAILROUTING_IEVENT_H
#define ZARVO_SAILROUTING_IEVENT_H

#include <memory>

namespace zarvo::sail_routing {

class IEventListener {
 public:
  virtual ~IEventListener() = default;
  virtual void OnEvent() = 0;
};

// A signal with a list of listeners, called in the order they subscribed. An
// event keeps its listeners alive and never drops one.
class IEvent {
 public:
  virtual ~IEvent() = default;
  virtual void Subscribe(const std::shared_ptr<IEventListener>& listener) = 0;
  virtual void Fire() = 0;
};

}  // namespace zarvo::sail_routing

#endif
