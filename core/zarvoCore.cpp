/*
 * Puts the C functions on top of the C++ resource classes. An open function asks the registry's
 * factory for a resource, and Wrap moves that shared pointer into a heap object whose address is
 * the opaque handle. Queries borrow the resource through ResourceOf, and Close deletes the heap
 * object. Every C++ exception is caught before it can reach a C caller, and becomes null or 0.
 */
#include "core/zarvoCore.h"

#include <memory>

#include "core/CoreFactoryRegistry.h"
#include "core/IBinaryResource.h"
#include "common/SharedHandle.h"

namespace {

using zarvo::core::CoreFactoryRegistry;
using zarvo::core::IBinaryResource;
using ResourceHandle = zarvo::SharedHandle<IBinaryResource>;

// An empty pointer becomes a null handle without an allocation, so callers need to test only the
// handle. The new may throw, so call this inside a try block.
BinaryResourceHandle Wrap(std::shared_ptr<IBinaryResource> resource) {
  if (!resource) {
    return nullptr;
  }
  return new ResourceHandle{std::move(resource)};
}

// The result is borrowed and valid only until the handle is closed. The cast must name the very
// type that Wrap allocates, since void* carries no type to check.
IBinaryResource* ResourceOf(BinaryResourceHandle handle) {
  return handle == nullptr ? nullptr : static_cast<ResourceHandle*>(handle)->object.get();
}

double Value(BinaryResourceHandle handle, double latitude, double longitude) {
  try {
    IBinaryResource* resource = ResourceOf(handle);
    return resource == nullptr ? 0.0 : resource->GetValue(latitude, longitude);
  } catch (...) {
    return 0.0;
  }
}

double FloodDirection(BinaryResourceHandle handle, double latitude, double longitude) {
  try {
    IBinaryResource* resource = ResourceOf(handle);
    return resource == nullptr ? 0.0 : resource->GetFloodDirection(latitude, longitude);
  } catch (...) {
    return 0.0;
  }
}

// Gives up the handle's one reference; the resource itself lives on while another shared pointer
// holds it. Deleting null does nothing.
void Close(BinaryResourceHandle handle) {
  try {
    delete static_cast<ResourceHandle*>(handle);
  } catch (...) {
  }
}

}  // namespace

extern "C" {

BinaryResourceHandle zarvoOpenDepthData(const char* path, int bitsPerCell) {
  if (path == nullptr) {
    return nullptr;
  }
  try {
    auto factory = CoreFactoryRegistry::Instance().GetBinaryResourceFactory();
    return Wrap(factory->Create(path, bitsPerCell));
  } catch (...) {
    return nullptr;
  }
}

BinaryResourceHandle zarvoOpenAltimetryData(const char* path) {
  if (path == nullptr) {
    return nullptr;
  }
  try {
    auto factory = CoreFactoryRegistry::Instance().GetBinaryResourceFactory();
    return Wrap(factory->CreateAltimetry(path));
  } catch (...) {
    return nullptr;
  }
}

double zarvoGetDepth(BinaryResourceHandle handle, double latitude, double longitude) {
  return Value(handle, latitude, longitude);
}

double zarvoGetAltimetryData(BinaryResourceHandle handle, double latitude, double longitude) {
  return Value(handle, latitude, longitude);
}

double zarvoGetFloodDirection(BinaryResourceHandle handle, double latitude, double longitude) {
  return FloodDirection(handle, latitude, longitude);
}

double zarvoGetFloodDirectionByAltimetry(BinaryResourceHandle handle, double latitude, double longitude) {
  return FloodDirection(handle, latitude, longitude);
}

void zarvoCloseDepthData(BinaryResourceHandle handle) { Close(handle); }

void zarvoCloseAltimetryData(BinaryResourceHandle handle) { Close(handle); }

}  // extern "C"
