/*
 * Declares abstract factories that let an engine obtain its parts as shared interface pointers
 * without naming the classes behind them. The two weather factories take the kind as a plain
 * integer together with the settings. A storage and an operator that work together need the same
 * kind, because the operator reads the records that the storage's maps give out.
 */
#ifndef ZARVO_SAILROUTING_IFACTORIES_H
#define ZARVO_SAILROUTING_IFACTORIES_H

#include <cstdint>
#include <memory>

#include "core/IRoute.h"
#include "sailrouting/IComputationWorker.h"
#include "sailrouting/IOperator.h"
#include "sailrouting/ISettingsStorage.h"
#include "sailrouting/ITask.h"
#include "sailrouting/IWeatherStorage.h"

// The factories through which every component of the engine is made.
namespace zarvo::sail_routing {

// Weather storage and operator types.
enum WeatherKind : std::int32_t {
  kDepthKind = 1,
  kWindKind = 2,
};

class IComputationWorkerFactory {
 public:
  virtual ~IComputationWorkerFactory() = default;
  virtual std::shared_ptr<IComputationWorker> Create() = 0;
};

class ITaskFactory {
 public:
  virtual ~ITaskFactory() = default;
  virtual std::shared_ptr<ITask> Create() = 0;
};

class ITaskProviderFactory {
 public:
  virtual ~ITaskProviderFactory() = default;
  virtual std::shared_ptr<ITaskProvider> Create() = 0;
};

// Densified routes (not the core's route factory).
class IRouteFactory {
 public:
  virtual ~IRouteFactory() = default;
  virtual std::shared_ptr<core::IRoute> Create(const std::shared_ptr<core::IRoute>& source, std::int32_t step) = 0;
};

class IWeatherStorageFactory {
 public:
  virtual ~IWeatherStorageFactory() = default;
  // Callers must allow for null: the optimiser goes on without a depth map, but fails with
  // kNoWindOrPolar when there is no wind storage.
  virtual std::shared_ptr<IWeatherStorage> Create(std::int32_t type,
                                                  const std::shared_ptr<ISettingsStorage>& settings) = 0;
};

class IOperatorFactory {
 public:
  virtual ~IOperatorFactory() = default;
  virtual std::shared_ptr<IOperator> Create(std::int32_t type, const std::shared_ptr<ISettingsStorage>& settings) = 0;
};

class ISettingsStorageFactory {
 public:
  virtual ~ISettingsStorageFactory() = default;
  virtual std::shared_ptr<ISettingsStorage> Create() = 0;
};

}  // namespace zarvo::sail_routing

#endif
