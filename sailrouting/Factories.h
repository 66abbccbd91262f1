#ifndef ZARVO_SAILROUTING_FACTORIES_H
#define ZARVO_SAILROUTING_FACTORIES_H

#include "sailrouting/IFactories.h"

namespace zarvo::sail_routing {

// A ComputationWorker (with no settings storage yet).
class ComputationWorkerFactory : public IComputationWorkerFactory {
 public:
  std::shared_ptr<IComputationWorker> Create() override;
};

// A FakeTask.
class TaskFactory : public ITaskFactory {
 public:
  std::shared_ptr<ITask> Create() override;
};

// A FakeTaskProvider.
class TaskProviderFactory : public ITaskProviderFactory {
 public:
  std::shared_ptr<ITaskProvider> Create() override;
};

// A VincentyRoute over the source, built before it is returned.
class VincentyRouteFactory : public IRouteFactory {
 public:
  std::shared_ptr<core::IRoute> Create(const std::shared_ptr<core::IRoute>& source, std::int32_t step) override;
};

// Type 1: a DepthStorage on the depth mask file of the settings. Type 2: a
// WindStorage on the settings' GRIB wind file when it opens and holds both
// 10-metre wind components; else null. Other types: null.
class WeatherStorageFactory : public IWeatherStorageFactory {
 public:
  std::shared_ptr<IWeatherStorage> Create(std::int32_t type, const std::shared_ptr<ISettingsStorage>& settings) override;
};

// Type 1: a DepthOperator. Type 2: a WindOperator with the settings' boat
// polar (empty when the file cannot be read). Other types: null.
class OperatorFactory : public IOperatorFactory {
 public:
  std::shared_ptr<IOperator> Create(std::int32_t type, const std::shared_ptr<ISettingsStorage>& settings) override;
};

// A DefaultSettingsStorage.
class SettingsStorageFactory : public ISettingsStorageFactory {
 public:
  std::shared_ptr<ISettingsStorage> Create() override;
};

}  // namespace zarvo::sail_routing

#endif
