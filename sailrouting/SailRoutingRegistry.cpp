/*
 * Fills the shared registry on first access with double-checked locking, so that later calls cost
 * one atomic load and no mutex.
 */
#include "sailrouting/SailRoutingRegistry.h"

#include <atomic>
#include <mutex>

#include "sailrouting/Factories.h"

namespace zarvo::sail_routing {
namespace {

std::mutex registryLock;
std::atomic<bool> registryBuilt{false};
SailRoutingRegistry registry;

}  // namespace

const SailRoutingRegistry& SailRoutingRegistry::Instance() {
  if (!registryBuilt.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(registryLock);
    // Tested again because another thread may have built the registry while this one waited for
    // the lock.
    if (!registryBuilt.load(std::memory_order_relaxed)) {
      registry.Build();
      // Stored after Build: the release pairs with the acquire above, so a thread that reads true
      // also sees the factory pointers.
      registryBuilt.store(true, std::memory_order_release);
    }
  }
  return registry;
}

void SailRoutingRegistry::Build() {
  workers_ = std::make_shared<ComputationWorkerFactory>();
  tasks_ = std::make_shared<TaskFactory>();
  taskProviders_ = std::make_shared<TaskProviderFactory>();
  routes_ = std::make_shared<VincentyRouteFactory>();
  weatherStorages_ = std::make_shared<WeatherStorageFactory>();
  operators_ = std::make_shared<OperatorFactory>();
  settingsStorages_ = std::make_shared<SettingsStorageFactory>();
}

}  // namespace zarvo::sail_routing
