#ifndef ZARVO_SAILROUTING_EVENT_H
#define ZARVO_SAILROUTING_EVENT_H

#include <memory>
#include <mutex>
#include <vector>

#include "sailrouting/IEvent.h"

namespace zarvo::sail_routing {

// Fire holds the event's lock until the last listener has returned, so
// listeners of one event never run at the same time; a listener must not
// subscribe to the event that is calling it.
class Event : public IEvent {
 public:
  void Subscribe(const std::shared_ptr<IEventListener>& listener) override;
  void Fire() override;

 private:
  std::recursive_mutex lock_;
  std::vector<std::shared_ptr<IEventListener>> listeners_;
};

}  // namespace zarvo::sail_routing

#endif
