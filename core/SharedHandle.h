#ifndef ZARVO_CORE_SHARED_HANDLE_H
#define ZARVO_CORE_SHARED_HANDLE_H

#include <memory>

namespace zarvo::core {

// The record behind an opaque C handle: one shared reference to an interface
// object. Other holders keep their own references, so closing a handle never
// invalidates an object that is still used elsewhere.
template <class Interface>
struct SharedHandle {
  std::shared_ptr<Interface> object;
};

}  // namespace zarvo::core

#endif
