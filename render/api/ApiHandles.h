#ifndef ZARVO_RENDER_API_HANDLES_H
#define ZARVO_RENDER_API_HANDLES_H

#include <memory>
#include <new>
#include <utility>

#include "common/SharedHandle.h"
#include "render/interfaces/Color.h"

namespace zarvo::render {

// Runs the body of an exported function; whatever it throws ends in the
// failure value, so no exception leaves the library.
template <class Result, class Body>
Result Guarded(Result failure, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return failure;
  }
}

// A new handle record holding the object (possibly nothing); null only when
// the record cannot be allocated.
template <class Interface>
void* NewHandle(std::shared_ptr<Interface> object) {
  auto* handle = new (std::nothrow) zarvo::SharedHandle<Interface>();
  if (handle != nullptr) {
    handle->object = std::move(object);
  }
  return handle;
}

// The object behind a handle; empty for a null handle or an empty record.
template <class Interface>
std::shared_ptr<Interface> ObjectOf(void* handle) {
  if (handle == nullptr) {
    return nullptr;
  }
  return static_cast<zarvo::SharedHandle<Interface>*>(handle)->object;
}

// Frees the record; 0 for a null handle, and also for an empty record when
// the handle kind reports that (the record is freed all the same: the caller
// gave it up).
template <class Interface>
int DeleteHandle(void* handle, bool emptyIsFailure) {
  if (handle == nullptr) {
    return 0;
  }
  auto* record = static_cast<zarvo::SharedHandle<Interface>*>(handle);
  const bool wasEmpty = !record->object;
  delete record;
  return emptyIsFailure && wasEmpty ? 0 : 1;
}

}  // namespace zarvo::render

#endif
