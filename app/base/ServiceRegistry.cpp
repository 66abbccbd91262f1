/*
 * Creates the program's services on demand from registered factories. The shared ones go through
 * shared(), which fills a slot on the first request and hands out the same object afterwards; the
 * create methods call their factory each time. A service that needs others asks the registry for
 * them while it is being made, so dependencies come into being first, in whatever order callers
 * ask.
 */
#include "base/ServiceRegistry.h"

namespace skelvane {

namespace {

std::recursive_mutex registrationMutex;
std::atomic<bool> registered{false};

}  // namespace

ServiceRegistry& ServiceRegistry::instance() {
  static ServiceRegistry registry;
  // Once the flag is set, callers skip the lock. It is checked again under the lock because
  // another thread may have registered the factories in the meantime.
  if (registered.load()) return registry;
  std::lock_guard<std::recursive_mutex> lock(registrationMutex);
  if (!registered.load()) {
    registry.factories_ = registeredFactories();
    // Set only after factories_ is filled: a thread that sees true reads the factories without a
    // lock.
    registered.store(true);
  }
  return registry;
}

ServiceRegistry::ServiceRegistry(Factories factories) : factories_(std::move(factories)) {}

QString ServiceRegistry::userAgent() {
  // SKELVANE_VERSION must expand to a string literal, as QStringLiteral works at compile time.
  return QStringLiteral("Zarvo Skelvane App ZARVO Ltd. version %1").arg(QStringLiteral(SKELVANE_VERSION));
}

template <typename Service, typename Make>
std::shared_ptr<Service> ServiceRegistry::shared(std::shared_ptr<Service>& slot, Make make) {
  // The mutex must be recursive: weatherCache() holds it while its factory call asks for
  // meteoEntityAssistant(), which locks it again on the same thread. A service must not ask for
  // itself while being made, since its slot is still empty and the call would recurse.
  std::lock_guard<std::recursive_mutex> lock(servicesMutex_);
  // When make returns null the slot stays empty, and the next request tries again.
  if (!slot) slot = make();
  return slot;
}

std::shared_ptr<IMeteoEntityBox> ServiceRegistry::meteoEntityBox() {
  return shared(meteoEntityBox_, [this]() -> std::shared_ptr<IMeteoEntityBox> {
    return factories_.meteoEntityBox ? factories_.meteoEntityBox->create() : nullptr;
  });
}

std::shared_ptr<IMeteoEntityAssistant> ServiceRegistry::meteoEntityAssistant() {
  return shared(meteoEntityAssistant_, [this]() -> std::shared_ptr<IMeteoEntityAssistant> {
    return factories_.meteoEntityAssistant ? factories_.meteoEntityAssistant->create() : nullptr;
  });
}

std::shared_ptr<IAppSettings> ServiceRegistry::appSettings() {
  return shared(appSettings_, [this]() -> std::shared_ptr<IAppSettings> {
    return factories_.appSettings ? factories_.appSettings->create() : nullptr;
  });
}

std::shared_ptr<IDataServiceSession> ServiceRegistry::dataServiceSession() {
  return shared(dataServiceSession_, [this]() -> std::shared_ptr<IDataServiceSession> {
    return factories_.dataServiceSession ? factories_.dataServiceSession->create(meteoEntityAssistant()) : nullptr;
  });
}

std::shared_ptr<IWeatherLoader> ServiceRegistry::createWeatherLoader() {
  if (!factories_.dataLoader) return nullptr;
  // Loaders are separate objects but share one session and one assistant.
  auto loader = factories_.dataLoader->create(dataServiceSession(), meteoEntityAssistant());
  if (loader) loader->setUserAgent(userAgent());
  return loader;
}

std::shared_ptr<IWeatherCache> ServiceRegistry::weatherCache() {
  return shared(weatherCache_, [this]() -> std::shared_ptr<IWeatherCache> {
    return factories_.weatherCache ? factories_.weatherCache->create(meteoEntityAssistant()) : nullptr;
  });
}

std::shared_ptr<IColorSchemesRepository> ServiceRegistry::colorSchemesRepository() {
  return shared(colorSchemesRepository_, [this]() -> std::shared_ptr<IColorSchemesRepository> {
    return factories_.colorSchemesRepository ? factories_.colorSchemesRepository->create(appSettings()) : nullptr;
  });
}

std::shared_ptr<IColorScaleBuilder> ServiceRegistry::createColorScaleBuilder() {
  return factories_.colorScaleBuilder ? factories_.colorScaleBuilder->create(colorSchemesRepository()) : nullptr;
}

// Hands out the factory itself, since each weather file is a separate object that the user of the
// factory creates.
std::shared_ptr<IWeatherFileFactory> ServiceRegistry::weatherFileFactory() { return factories_.weatherFile; }

std::shared_ptr<IWeatherFileInventoryAssistant> ServiceRegistry::createWeatherFileInventoryAssistant() {
  if (!factories_.inventoryAssistant) return nullptr;
  return factories_.inventoryAssistant->create(weatherFileFactory(), meteoEntityAssistant());
}

std::shared_ptr<IWeatherRequestPatternAssistant> ServiceRegistry::createWeatherRequestPatternAssistant() {
  return factories_.requestPatternAssistant ? factories_.requestPatternAssistant->create() : nullptr;
}

std::shared_ptr<IBuoyDataSource> ServiceRegistry::createBuoyDataSource() {
  return factories_.buoyDataSource ? factories_.buoyDataSource->create() : nullptr;
}

std::shared_ptr<IDepthData> ServiceRegistry::createDepthData() {
  return factories_.depthData ? factories_.depthData->create() : nullptr;
}

}  // namespace skelvane
