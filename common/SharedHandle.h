#ifndef ZARVO_COMMON_SHARED_HANDLE_H
#define ZARVO_COMMON_SHARED_HANDLE_H

#include <memory>

namespace zarvo {

// The record behind an opaque C handle: one shared reference to an interface
// object. Other holders keep their own references, so closing a handle never
// invalidates an object that is still used elsewhere.
template <class Interface>
struct SharedHandle {
  std::shared_ptr<Interface> object;
};

// The object a handle holds; null for a null handle or an empty record.
template <class Interface>
Interface* ObjectOf(const SharedHandle<Interface>* handle) {
  return handle ? handle->object.get() : nullptr;
}

}  // namespace zarvo

#endif
