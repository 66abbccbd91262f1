#ifndef ZARVO_REQUEST_SHARED_HANDLE_H
#define ZARVO_REQUEST_SHARED_HANDLE_H

#include <memory>

// The record behind every handle of the C interface: one shared reference.
template <typename T>
struct SharedHandle {
  std::shared_ptr<T> object;
};

template <typename T>
T* ObjectOf(const SharedHandle<T>* handle) {
  return handle ? handle->object.get() : nullptr;
}

#endif
