#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "base/IAppSettings.h"
#include "base/IBuoyDataSource.h"
#include "base/IColorScaleBuilder.h"
#include "base/IColorSchemesRepository.h"
#include "base/IDataServiceSession.h"
#include "base/IDepthData.h"
#include "base/IMeteoEntityAssistant.h"
#include "base/IMeteoEntityBox.h"
#include "base/IWeatherCache.h"
#include "base/IWeatherFile.h"
#include "base/IWeatherFileInventoryAssistant.h"
#include "base/IWeatherLoader.h"
#include "base/IWeatherRequestPatternAssistant.h"

namespace skelvane {

// The one place where the native components find each other: one factory per
// component, handing out either a service shared for the life of the process
// or a new object per request. A component whose factory is not registered
// is handed out as an empty pointer.
class ServiceRegistry {
 public:
  struct Factories {
    std::shared_ptr<IMeteoEntityBoxFactory> meteoEntityBox;
    std::shared_ptr<IMeteoEntityAssistantFactory> meteoEntityAssistant;
    std::shared_ptr<IAppSettingsFactory> appSettings;
    std::shared_ptr<IDataServiceSessionFactory> dataServiceSession;
    std::shared_ptr<IDataLoaderFactory> dataLoader;
    std::shared_ptr<IWeatherCacheFactory> weatherCache;
    std::shared_ptr<IColorScaleBuilderFactory> colorScaleBuilder;
    std::shared_ptr<IColorSchemesRepositoryFactory> colorSchemesRepository;
    std::shared_ptr<IWeatherFileFactory> weatherFile;
    std::shared_ptr<IWeatherFileInventoryAssistantFactory> inventoryAssistant;
    std::shared_ptr<IWeatherRequestPatternAssistantFactory> requestPatternAssistant;
    std::shared_ptr<IBuoyDataSourceFactory> buoyDataSource;
    std::shared_ptr<IDepthDataFactory> depthData;
  };

  // The process-wide registry; its factories are registered on first use.
  static ServiceRegistry& instance();
  // The program's factories; defined by the composition root
  // (shell/ServiceRegistration.cpp), which knows the implementations.
  static Factories registeredFactories();

  // A registry over the given factories (tests).
  explicit ServiceRegistry(Factories factories);

  std::shared_ptr<IMeteoEntityBox> meteoEntityBox();
  std::shared_ptr<IMeteoEntityAssistant> meteoEntityAssistant();
  std::shared_ptr<IAppSettings> appSettings();
  std::shared_ptr<IDataServiceSession> dataServiceSession();
  std::shared_ptr<IWeatherLoader> createWeatherLoader();
  std::shared_ptr<IWeatherCache> weatherCache();
  std::shared_ptr<IColorSchemesRepository> colorSchemesRepository();
  std::shared_ptr<IColorScaleBuilder> createColorScaleBuilder();
  std::shared_ptr<IWeatherFileFactory> weatherFileFactory();
  std::shared_ptr<IWeatherFileInventoryAssistant> createWeatherFileInventoryAssistant();
  std::shared_ptr<IWeatherRequestPatternAssistant> createWeatherRequestPatternAssistant();
  std::shared_ptr<IBuoyDataSource> createBuoyDataSource();
  std::shared_ptr<IDepthData> createDepthData();

  // "Zarvo Skelvane App ZARVO Ltd. version 5.6.1": every new weather loader's user agent.
  static QString userAgent();

 private:
  ServiceRegistry() = default;

  // Makes the shared service of `slot` once, with the factory call `make`.
  template <typename Service, typename Make>
  std::shared_ptr<Service> shared(std::shared_ptr<Service>& slot, Make make);

  Factories factories_;
  // Cached services are made under this lock, so that any thread may ask first.
  std::recursive_mutex servicesMutex_;
  std::shared_ptr<IMeteoEntityBox> meteoEntityBox_;
  std::shared_ptr<IMeteoEntityAssistant> meteoEntityAssistant_;
  std::shared_ptr<IAppSettings> appSettings_;
  std::shared_ptr<IDataServiceSession> dataServiceSession_;
  std::shared_ptr<IWeatherCache> weatherCache_;
  std::shared_ptr<IColorSchemesRepository> colorSchemesRepository_;
};

}  // namespace skelvane
