/*
 * Builds the concrete objects behind the module's factory interfaces, choosing storages and
 * operators by a kind number. The two storages meet a bad file differently: depth hands out a
 * storage without looking at its file, while wind opens its file during creation and gives null on
 * failure. Callers must therefore check the result for null.
 */
#include "sailrouting/Factories.h"

#include <string>

#include "common/LogDebugMessage.h"
#include "sailrouting/ComputationWorker.h"
#include "sailrouting/DefaultSettingsStorage.h"
#include "sailrouting/DepthOperator.h"
#include "sailrouting/DepthStorage.h"
#include "sailrouting/FakeTask.h"
#include "sailrouting/FakeTaskProvider.h"
#include "sailrouting/GribReader.h"
#include "sailrouting/VincentyRoute.h"
#include "sailrouting/WindOperator.h"
#include "sailrouting/WindStorage.h"

namespace zarvo::sail_routing {

std::shared_ptr<IComputationWorker> ComputationWorkerFactory::Create() {
  LogDebugMessage("ComputationWorkerFactory::Create enter \n");
  return std::make_shared<ComputationWorker>();
}

std::shared_ptr<ITask> TaskFactory::Create() { return std::make_shared<FakeTask>(); }

std::shared_ptr<ITaskProvider> TaskProviderFactory::Create() {
  LogDebugMessage("TaskProviderFactory::Create enter \n");
  return std::make_shared<FakeTaskProvider>();
}

std::shared_ptr<core::IRoute> VincentyRouteFactory::Create(const std::shared_ptr<core::IRoute>& source,
                                                           std::int32_t step) {
  return std::make_shared<VincentyRoute>(source, step);
}

std::shared_ptr<IWeatherStorage> WeatherStorageFactory::Create(std::int32_t type,
                                                               const std::shared_ptr<ISettingsStorage>& settings) {
  if (!settings) {
    return nullptr;
  }
  if (type == kDepthKind) {
    // The path goes in unchecked because the mask is opened only when the map is first used; an
    // unreadable file then shows as land everywhere, not as null here.
    return std::make_shared<DepthStorage>(settings->Get(kDepthMaskFileKey));
  }
  if (type != kWindKind) {
    return nullptr;
  }
  const std::string path = settings->Get(kWindFileKey);
  if (path.empty()) {
    return nullptr;
  }
  std::shared_ptr<GribFile> file = openGribFile(path);
  // Checking both components here keeps a file with only one of them from becoming a WindStorage.
  if (!file || !file->HasMeteoId(kWindUMeteoId) || !file->HasMeteoId(kWindVMeteoId)) {
    return nullptr;
  }
  return std::make_shared<WindStorage>(std::move(file));
}

std::shared_ptr<IOperator> OperatorFactory::Create(std::int32_t type,
                                                   const std::shared_ptr<ISettingsStorage>& settings) {
  if (type == kDepthKind) {
    return std::make_shared<DepthOperator>();
  }
  if (type == kWindKind) {
    // Null settings are accepted here, unlike in WeatherStorageFactory, and become an empty polar
    // path.
    return std::make_shared<WindOperator>(settings ? settings->Get(kBoatPolarFileKey) : std::string());
  }
  return nullptr;
}

std::shared_ptr<ISettingsStorage> SettingsStorageFactory::Create() {
  return std::make_shared<DefaultSettingsStorage>();
}

}  // namespace zarvo::sail_routing
