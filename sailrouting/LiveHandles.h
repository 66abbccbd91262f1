#ifndef ZARVO_SAILROUTING_LIVE_HANDLES_H
#define ZARVO_SAILROUTING_LIVE_HANDLES_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/IRoute.h"
#include "core/IRouteCollection.h"
#include "sailrouting/IComputationWorker.h"

namespace zarvo::sail_routing {

enum class HandleKind : std::int32_t { kWorker = 1, kRoute = 2, kCollection = 3 };

// The objects behind the C interface's handles. A handle is a serial number,
// never an address: it is live from its create call to its destroy call, and
// no later handle takes its value, so a destroyed handle (or any value the
// table never gave) finds nothing and cannot reach another object. Lookups
// copy the shared reference under the table's lock; an object the table
// releases goes after the lock is left (a worker joins its threads then).
class LiveHandles {
 public:
  static LiveHandles& Instance();

  void* AddWorker(std::shared_ptr<IComputationWorker> worker);
  void* AddRoute(std::shared_ptr<core::IRoute> route);
  void* AddCollection(std::shared_ptr<core::IRouteCollection> collection);
  // Ends a live handle of any kind; false when the handle is not live.
  bool Remove(void* handle);

  // The object of a live handle of that kind; null otherwise.
  std::shared_ptr<IComputationWorker> Worker(void* handle) const;
  std::shared_ptr<core::IRoute> Route(void* handle) const;
  // Makes a live handle of that kind refer to another object (the one it
  // held is released); false, and nothing changed, otherwise.
  bool SetRoute(void* handle, std::shared_ptr<core::IRoute> route);
  bool SetCollection(void* handle, std::shared_ptr<core::IRouteCollection> collection);

 private:
  struct Record {
    HandleKind kind;
    std::shared_ptr<IComputationWorker> worker;
    std::shared_ptr<core::IRoute> route;
    std::shared_ptr<core::IRouteCollection> collection;
  };

  void* Add(Record record);
  // The live record of a handle of that kind, under the lock; null otherwise.
  template <class Records>
  static auto* Find(Records& records, void* handle, HandleKind kind);
  template <class Object>
  bool Replace(void* handle, HandleKind kind, std::shared_ptr<Object> Record::*member, std::shared_ptr<Object> object);

  mutable std::mutex lock_;
  std::uintptr_t next_ = 0;
  std::unordered_map<std::uintptr_t, Record> records_;
};

}  // namespace zarvo::sail_routing

#endif
