/*
 * Checks how ServiceRegistry turns factories into services: shared ones are kept after the first
 * request, while loaders, depth data and buoy sources are made anew for each call. The first three
 * tests build their own registry, from fakes or from no factories; the last two use the
 * process-wide instance().
 */
#include <gtest/gtest.h>

#include "FakeServices.h"
#include "base/AppSettings.h"

namespace skelvane {
namespace {

using namespace test;

// The caller passes the assistant factory in and keeps its own pointer to it, so that it can read
// the made count afterwards. The other fakes are created here.
ServiceRegistry::Factories fakeFactories(std::shared_ptr<FakeAssistantFactory> assistants) {
  ServiceRegistry::Factories factories;
  factories.meteoEntityAssistant = std::move(assistants);
  factories.dataServiceSession = std::make_shared<FakeSessionFactory>();
  factories.dataLoader = std::make_shared<FakeLoaderFactory>();
  factories.weatherCache = std::make_shared<FakeCacheFactory>();
  factories.weatherFile = std::make_shared<FakeWeatherFileFactory>();
  factories.depthData = std::make_shared<FakeDepthDataFactory>();
  return factories;
}

TEST(ServiceRegistryTest, SharedServicesAreMadeOnceAndPerCallObjectsEachTime) {
  auto assistants = std::make_shared<FakeAssistantFactory>();
  ServiceRegistry registry(fakeFactories(assistants));
  EXPECT_EQ(registry.weatherCache(), registry.weatherCache());
  EXPECT_EQ(registry.meteoEntityAssistant(), registry.meteoEntityAssistant());
  EXPECT_EQ(assistants->made, 1);
  const auto depth1 = registry.createDepthData();
  const auto depth2 = registry.createDepthData();
  ASSERT_TRUE(depth1 && depth2);
  EXPECT_NE(depth1, depth2);
}

TEST(ServiceRegistryTest, TheFirstLoaderMakesAndCachesTheAssistantAndTheSession) {
  auto assistants = std::make_shared<FakeAssistantFactory>();
  auto factories = fakeFactories(assistants);
  const auto fileFactory = factories.weatherFile;
  ServiceRegistry registry(factories);
  // Nothing has asked for the assistant or the session yet, so both have to be made on the way to
  // the loader.
  const auto loader = std::dynamic_pointer_cast<FakeLoader>(registry.createWeatherLoader());
  ASSERT_TRUE(loader);
  EXPECT_EQ(loader->userAgent, QStringLiteral("Zarvo Skelvane App ZARVO Ltd. version 5.6.1"));
  // Read before the test itself asks for the assistant, so the one object counted comes from
  // creating the loader.
  EXPECT_EQ(assistants->made, 1);
  EXPECT_EQ(loader->session, registry.dataServiceSession());
  // The static cast relies on fakeFactories having installed FakeSessionFactory. The chain runs
  // from loader to session to assistant, and each link must be the object the registry hands out
  // itself.
  EXPECT_EQ(std::static_pointer_cast<FakeSession>(registry.dataServiceSession())->assistant,
            registry.meteoEntityAssistant());
  EXPECT_NE(registry.createWeatherLoader(), registry.createWeatherLoader());
  // Here the registry hands out the factory itself, not something made by it.
  EXPECT_EQ(registry.weatherFileFactory(), fileFactory);
}

// A missing factory gives a null pointer, not a failure, so callers have to test what they get, as
// AccountCenter does with its session and settings.
TEST(ServiceRegistryTest, AComponentWithoutFactoryIsEmpty) {
  ServiceRegistry registry(ServiceRegistry::Factories{});
  EXPECT_FALSE(registry.appSettings());
  EXPECT_FALSE(registry.createWeatherLoader());
  EXPECT_FALSE(registry.colorSchemesRepository());
  EXPECT_FALSE(registry.createColorScaleBuilder());
  EXPECT_FALSE(registry.createWeatherFileInventoryAssistant());
  EXPECT_FALSE(registry.createBuoyDataSource());
}

TEST(ServiceRegistryTest, TheProgramRegistryHandsOutOneSettingsObject) {
  const auto settings = ServiceRegistry::instance().appSettings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings, ServiceRegistry::instance().appSettings());
  // The process-wide registry is wired with the real settings class.
  EXPECT_TRUE(std::dynamic_pointer_cast<AppSettings>(settings));
  EXPECT_EQ(&ServiceRegistry::instance(), &ServiceRegistry::instance());
}

TEST(ServiceRegistryTest, EveryRequestForABuoySourceMakesANewOne) {
  const auto first = ServiceRegistry::instance().createBuoyDataSource();
  const auto second = ServiceRegistry::instance().createBuoyDataSource();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  // A new source starts without entries.
  EXPECT_EQ(first->count(), 0);
}

}  // namespace
}  // namespace skelvane
