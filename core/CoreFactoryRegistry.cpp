/*
 * Creates the four core factories once and shares them through a single static registry.
 */
#include "core/CoreFactoryRegistry.h"

#include <atomic>
#include <mutex>

#include "core/BinaryResourceFactory.h"
#include "core/RouteCollectionFactory.h"
#include "core/RouteFactory.h"
#include "core/RoutePointFactory.h"

namespace zarvo::core {

namespace {
std::recursive_mutex registryMutex;
std::atomic<bool> registryBuilt{false};
}  // namespace

const CoreFactoryRegistry& CoreFactoryRegistry::Instance() {
  static CoreFactoryRegistry registry;
  // The acquire load pairs with the release store below, so a thread that sees true also sees the
  // finished pointers and can skip the lock.
  if (!registryBuilt.load(std::memory_order_acquire)) {
    std::lock_guard<std::recursive_mutex> lock(registryMutex);
    // Checked again because another thread may have built the registry while this one waited.
    if (!registryBuilt.load(std::memory_order_relaxed)) {
      registry.Build();
      registryBuilt.store(true, std::memory_order_release);
    }
  }
  return registry;
}

void CoreFactoryRegistry::Build() {
  binaryResources_ = std::make_shared<BinaryResourceFactory>();
  routeCollections_ = std::make_shared<RouteCollectionFactory>();
  routes_ = std::make_shared<RouteFactory>();
  routePoints_ = std::make_shared<RoutePointFactory>();
}

}  // namespace zarvo::core
