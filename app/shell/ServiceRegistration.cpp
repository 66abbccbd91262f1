/*
 * Fills the table of factories through which the service registry obtains its implementations.
 * Each slot receives one default-constructed factory object, so no settings, session or cache is
 * passed between them at this point. Swapping an implementation means changing its line here and
 * the matching include, while callers keep using the registry.
 */
#include "base/ServiceRegistry.h"

#include "base/AppSettings.h"
#include "data/BuoyDataSource.h"
#include "data/DataServiceSession.h"
#include "data/WeatherLoader.h"
#include "weather/BaseMeteoEntityBox.h"
#include "weather/ColorSchemesRepository.h"
#include "weather/DepthData.h"
#include "weather/JsonColorScaleBuilder.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherCache.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherFileInventoryAssistant.h"
#include "weather/WeatherRequestPatternAssistant.h"

namespace skelvane {

// The one place that names the implementation behind each interface the
// registry hands out: above the components, so that neither the registry nor
// its callers include them.
ServiceRegistry::Factories ServiceRegistry::registeredFactories() {
  // The assignments are independent of one another, so their order carries no meaning; a new slot
  // in the table needs its own line here.
  Factories factories;
  factories.meteoEntityBox = std::make_shared<MeteoEntityBoxFactory>();
  factories.meteoEntityAssistant = std::make_shared<MeteoEntityAssistantFactory>();
  factories.appSettings = std::make_shared<AppSettingsFactory>();
  factories.weatherCache = std::make_shared<WeatherCacheFactory>();
  factories.weatherFile = std::make_shared<WeatherFileFactory>();
  factories.inventoryAssistant = std::make_shared<WeatherFileInventoryAssistantFactory>();
  factories.requestPatternAssistant = std::make_shared<WeatherRequestPatternAssistantFactory>();
  factories.depthData = std::make_shared<DepthDataFactory>();
  factories.colorSchemesRepository = std::make_shared<ColorSchemesRepositoryFactory>();
  factories.colorScaleBuilder = std::make_shared<ColorScaleBuilderFactory>();
  factories.dataServiceSession = std::make_shared<DataServiceSessionFactory>();
  factories.dataLoader = std::make_shared<DataLoaderFactory>();
  factories.buoyDataSource = std::make_shared<BuoyDataSourceFactory>();
  // Returned by value: the shared pointers keep the factories alive after this function ends.
  return factories;
}

}  // namespace skelvane
