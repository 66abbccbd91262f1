#ifndef ZARVO_PARSE_INDEX_IEVENT_SOURCE_H
#define ZARVO_PARSE_INDEX_IEVENT_SOURCE_H

#include <cstdint>
#include <memory>

namespace zarvo::parse {

// Told when the object it subscribed to goes away (or is loaded again).
class ICloseEventHandler {
 public:
  virtual ~ICloseEventHandler() = default;
  virtual void OnClose() = 0;
};

class IEventSource {
 public:
  virtual ~IEventSource() = default;
  virtual int32_t Subscribe(const std::weak_ptr<ICloseEventHandler>& handler) = 0;
  virtual void Unsubscribe(int32_t id) = 0;
};

}  // namespace zarvo::parse

#endif
