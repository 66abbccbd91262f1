/*
 * Checks how the sail routing objects get made: the default settings, the one shared registry, and
 * the factories it hands out. Control runs from the registry to a factory, whose Create() reads
 * file paths from the settings storage passed in and gives back an object or null. The tests
 * therefore set a key first and call Create() afterwards, then cast the result to learn its
 * concrete type. The last test follows a task through the log file named by an environment
 * variable.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/TemporaryFolder.h"
#include "core/CoreFactoryRegistry.h"
#include "sailrouting/DefaultSettingsStorage.h"
#include "sailrouting/DepthOperator.h"
#include "sailrouting/DepthStorage.h"
#include "sailrouting/FakeTask.h"
#include "sailrouting/SailRoutingRegistry.h"
#include "sailrouting/WindOperator.h"
#include "sailrouting/WindStorage.h"

namespace zarvo::sail_routing {
namespace {

const std::string kFixtures = ZARVO_SOURCE_DIR "/tests/parse/fixtures/reader/";

TEST(Settings, DefaultsPointIntoTheProgramsDataFolder) {
  // Both kinds of slash end the directory part, and the second argument is appended unchanged, so
  // a Windows path may come out with mixed separators.
  EXPECT_EQ(directoryOfProgram("D:\\apps\\router\\host.exe", "/data/boats/A31.pol"),
            "D:\\apps\\router/data/boats/A31.pol");
  EXPECT_EQ(directoryOfProgram("/opt/skelvane/bin/skelvane", "/data/x"), "/opt/skelvane/bin/data/x");
  // With no separator to cut at, the whole program name is kept as the folder.
  EXPECT_EQ(directoryOfProgram("host", "/data/x"), "host/data/x");

  // Linux only: the link leads to the running test binary, so the expected folder is right
  // wherever the build puts it.
  const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  DefaultSettingsStorage settings;
  EXPECT_EQ(settings.Get(kDepthMaskFileKey), folder + "/data/bathymetry.global.masked.data");
  EXPECT_EQ(settings.Get(kBoatPolarFileKey), folder + "/data/boats/A31.pol");
  for (int key = 3; key <= 6; ++key) {
    EXPECT_EQ(settings.Get(key), "") << key;
  }
  // Keys outside the known range read as "N/A", which tells them apart from known keys that merely
  // have no default.
  EXPECT_EQ(settings.Get(7), "N/A");
  EXPECT_EQ(settings.Get(-1), "N/A");
  settings.Set(kWindFileKey, "/tmp/wind.grb2");
  settings.Set(7, "seven");
  EXPECT_EQ(settings.Get(kWindFileKey), "/tmp/wind.grb2");
  EXPECT_EQ(settings.Get(7), "seven");
  // An empty string is stored like any other value; it doesn't bring "N/A" back.
  settings.Set(7, "");
  EXPECT_EQ(settings.Get(7), "");
}

TEST(Registry, OneSetOfFactoriesForEveryThread) {
  // Sized before the threads start, so each thread writes only its own element and the vector
  // never reallocates under them. The joins below make the reads that follow well ordered.
  std::vector<const SailRoutingRegistry*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = &SailRoutingRegistry::Instance(); });
  }
  for (std::thread& t : threads) {
    t.join();
  }
  // Asked for after the joins, so within this test the first call comes from one of the racing
  // threads.
  const SailRoutingRegistry& registry = SailRoutingRegistry::Instance();
  for (const SailRoutingRegistry* r : seen) {
    EXPECT_EQ(r, &registry);
  }
  EXPECT_TRUE(registry.Tasks() && registry.TaskProviders() && registry.Routes() && registry.WeatherStorages() &&
              registry.Operators() && registry.SettingsStorages());
  EXPECT_EQ(registry.Tasks(), SailRoutingRegistry::Instance().Tasks());
}

class FactoriesTest : public ::testing::Test {
 protected:
  // Calls Instance() itself because members are initialised in order of declaration: registry_
  // isn't bound yet at this point.
  std::shared_ptr<ISettingsStorage> settings_ = SailRoutingRegistry::Instance().SettingsStorages()->Create();
  const SailRoutingRegistry& registry_ = SailRoutingRegistry::Instance();
};

TEST_F(FactoriesTest, WindStorageOnlyForAFileWithBothWindComponents) {
  // One factory serves the whole test while the settings change under it, so it must read the wind
  // path on each Create() and not remember an earlier one.
  auto storages = registry_.WeatherStorages();
  EXPECT_EQ(storages->Create(kWindKind, settings_), nullptr);  // no wind file set
  settings_->Set(kWindFileKey, "/nonexistent/wind.grb2");
  EXPECT_EQ(storages->Create(kWindKind, settings_), nullptr);
  settings_->Set(kWindFileKey, kFixtures + "unpaired_wind.grb2");  // 10-m u only
  EXPECT_EQ(storages->Create(kWindKind, settings_), nullptr);
  // The two components may come in either order in the file.
  settings_->Set(kWindFileKey, kFixtures + "v_before_u.grb2");
  EXPECT_TRUE(std::dynamic_pointer_cast<WindStorage>(storages->Create(kWindKind, settings_)));
  EXPECT_TRUE(std::dynamic_pointer_cast<DepthStorage>(storages->Create(kDepthKind, settings_)));
  EXPECT_EQ(storages->Create(3, settings_), nullptr);
  EXPECT_EQ(storages->Create(0, settings_), nullptr);
  EXPECT_EQ(storages->Create(kDepthKind, nullptr), nullptr);
}

TEST_F(FactoriesTest, OperatorsByType) {
  auto operators = registry_.Operators();
  EXPECT_TRUE(std::dynamic_pointer_cast<DepthOperator>(operators->Create(kDepthKind, settings_)));
  settings_->Set(kBoatPolarFileKey, ZARVO_SOURCE_DIR "/sailrouting/data/boats/A31.pol");
  auto wind = std::dynamic_pointer_cast<WindOperator>(operators->Create(kWindKind, settings_));
  ASSERT_TRUE(wind);
  EXPECT_EQ(wind->Polar().LargestAngle(), 180.0);
  // An unreadable polar doesn't make Create() fail, unlike an unreadable wind file for the
  // storage: the operator comes back with an empty polar, and callers have to check for that.
  settings_->Set(kBoatPolarFileKey, "/nonexistent/boat.pol");
  wind = std::dynamic_pointer_cast<WindOperator>(operators->Create(kWindKind, settings_));
  ASSERT_TRUE(wind);
  EXPECT_TRUE(wind->Polar().Empty());
  EXPECT_EQ(operators->Create(3, settings_), nullptr);
}

TEST_F(FactoriesTest, DensifiedRoutesAndTestTasks) {
  auto source = core::CoreFactoryRegistry::Instance().GetRouteFactory()->Create();
  auto points = core::CoreFactoryRegistry::Instance().GetRoutePointFactory();
  source->Add(points->Create(0.0, 0.0));
  source->Add(points->Create(0.0, 0.1));
  auto route = registry_.Routes()->Create(source, 1000);
  ASSERT_TRUE(route);
  EXPECT_EQ(route->Count(), 13);  // 11.13 km: the start, 11 steps, the end

  auto first = std::dynamic_pointer_cast<FakeTask>(registry_.Tasks()->Create());
  auto second = std::dynamic_pointer_cast<FakeTask>(registry_.Tasks()->Create());
  ASSERT_TRUE(first && second);
  // Numbers come from a counter shared by the tasks, so this holds only while nothing else creates
  // a FakeTask between the two calls.
  EXPECT_EQ(second->Number(), first->Number() + 1);

  auto provider = registry_.TaskProviders()->Create();
  ASSERT_TRUE(provider);
  // Start() reports false, yet the provider still hands out tasks below.
  EXPECT_FALSE(provider->Start());
  EXPECT_TRUE(provider->NewTaskEvent());
  EXPECT_TRUE(provider->CompleteEvent());
  EXPECT_NE(provider->NewTaskEvent(), provider->CompleteEvent());
  EXPECT_TRUE(std::dynamic_pointer_cast<FakeTask>(provider->NextTask()));
  // Both temporaries live until the comparison is done, so the second task can't reuse the address
  // of the first.
  EXPECT_NE(provider->NextTask(), provider->NextTask());
}

TEST(FakeTask, LogsItsLifeWithItsNumberAndThread) {
  const zarvo::test_support::TemporaryFolder folder("zarvo-sailrouting");
  const std::string log = folder.File("debug.log");
  // Set before the task exists, since its creation is one of the logged events.
  setenv("ZARVO_DEBUG_LOG", log.c_str(), 1);
  int number = 0;
  {
    FakeTask task;
    // Copied out because the task is gone by the time the log is searched. The block ends its life
    // before the file is read, so the "deleted" entry can be there.
    number = task.Number();
    task.Run([] { return true; });  // runs its second whatever the predicate says
  }
  unsetenv("ZARVO_DEBUG_LOG");
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* what : {"created", "completed", "deleted"}) {
    // The space after the number keeps task 1 from matching an entry of task 12. The order of the
    // three entries isn't checked.
    EXPECT_NE(text.find("FakeTask #" + std::to_string(number) + " " + what + " on thread #"), std::string::npos)
        << what << " in " << text;
  }
}

}  // namespace
}  // namespace zarvo::sail_routing
