#include "sailrouting/LiveHandles.h"

#include <utility>

namespace zarvo::sail_routing {
namespace {

// Handles step by 16 from a base far from small integers, so that a value
// such as 1 or a stray small pointer offset is never taken for a handle.
constexpr std::uintptr_t kFirstHandle = 0x5A000000u;
constexpr std::uintptr_t kHandleStep = 16;

}  // namespace

LiveHandles& LiveHandles::Instance() {
  // Never destroyed: a notifier thread may still call in while the process ends.
  static LiveHandles* const table = new LiveHandles();
  return *table;
}

void* LiveHandles::Add(Record record) {
  std::lock_guard<std::mutex> guard(lock_);
  const std::uintptr_t handle = kFirstHandle + kHandleStep * next_++;
  records_.emplace(handle, std::move(record));
  return reinterpret_cast<void*>(handle);
}

void* LiveHandles::AddWorker(std::shared_ptr<IComputationWorker> worker) {
  return Add({HandleKind::kWorker, std::move(worker), nullptr, nullptr});
}

void* LiveHandles::AddRoute(std::shared_ptr<core::IRoute> route) {
  return Add({HandleKind::kRoute, nullptr, std::move(route), nullptr});
}

void* LiveHandles::AddCollection(std::shared_ptr<core::IRouteCollection> collection) {
  return Add({HandleKind::kCollection, nullptr, nullptr, std::move(collection)});
}

bool LiveHandles::Remove(void* handle) {
  Record released{};
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = records_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == records_.end()) {
      return false;
    }
    released = std::move(found->second);
    records_.erase(found);
  }
  return true;  // `released` lets its objects go here, outside the lock
}

template <class Records>
auto* LiveHandles::Find(Records& records, void* handle, HandleKind kind) {
  const auto found = records.find(reinterpret_cast<std::uintptr_t>(handle));
  return found != records.end() && found->second.kind == kind ? &found->second : nullptr;
}

std::shared_ptr<IComputationWorker> LiveHandles::Worker(void* handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  const Record* record = Find(records_, handle, HandleKind::kWorker);
  return record ? record->worker : nullptr;
}

std::shared_ptr<core::IRoute> LiveHandles::Route(void* handle) const {
  std::lock_guard<std::mutex> guard(lock_);
  const Record* record = Find(records_, handle, HandleKind::kRoute);
  return record ? record->route : nullptr;
}

template <class Object>
bool LiveHandles::Replace(void* handle, HandleKind kind, std::shared_ptr<Object> Record::*member,
                          std::shared_ptr<Object> object) {
  std::unique_lock<std::mutex> guard(lock_);
  Record* record = Find(records_, handle, kind);
  if (!record) {
    return false;
  }
  (record->*member).swap(object);
  guard.unlock();
  return true;  // the object the handle held goes here, outside the lock
}

bool LiveHandles::SetRoute(void* handle, std::shared_ptr<core::IRoute> route) {
  return Replace(handle, HandleKind::kRoute, &Record::route, std::move(route));
}

bool LiveHandles::SetCollection(void* handle, std::shared_ptr<core::IRouteCollection> collection) {
  return Replace(handle, HandleKind::kCollection, &Record::collection, std::move(collection));
}

}  // namespace zarvo::sail_routing
