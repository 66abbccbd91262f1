/*
 * Hands out the engine's factories as interface pointers, so that code needing a weather storage
 * or an operator does not depend on the concrete class behind it.
 */
#ifndef ZARVO_SAILROUTING_SAIL_ROUTING_REGISTRY_H
#define ZARVO_SAILROUTING_SAIL_ROUTING_REGISTRY_H

#include <memory>

#include "sailrouting/IFactories.h"

namespace zarvo::sail_routing {

// The process-wide factories of the engine, made once at the first access
// (from any thread) and kept until the process ends.
class SailRoutingRegistry {
 public:
  static const SailRoutingRegistry& Instance();

  // These accessors take no lock: Instance finishes Build before it returns the reference, and the
  // pointers do not change afterwards. Each returned copy shares ownership of the factory.
  std::shared_ptr<IComputationWorkerFactory> Workers() const { return workers_; }
  std::shared_ptr<ITaskFactory> Tasks() const { return tasks_; }
  std::shared_ptr<ITaskProviderFactory> TaskProviders() const { return taskProviders_; }
  std::shared_ptr<IRouteFactory> Routes() const { return routes_; }
  std::shared_ptr<IWeatherStorageFactory> WeatherStorages() const { return weatherStorages_; }
  std::shared_ptr<IOperatorFactory> Operators() const { return operators_; }
  std::shared_ptr<ISettingsStorageFactory> SettingsStorages() const { return settingsStorages_; }

 private:
  // Instance calls this under its lock; Build takes none itself.
  void Build();

  std::shared_ptr<IComputationWorkerFactory> workers_;
  std::shared_ptr<ITaskFactory> tasks_;
  std::shared_ptr<ITaskProviderFactory> taskProviders_;
  std::shared_ptr<IRouteFactory> routes_;
  std::shared_ptr<IWeatherStorageFactory> weatherStorages_;
  std::shared_ptr<IOperatorFactory> operators_;
  std::shared_ptr<ISettingsStorageFactory> settingsStorages_;
};

}  // namespace zarvo::sail_routing

#endif
