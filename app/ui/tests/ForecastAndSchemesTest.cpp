// The forecast settings and the colour-scheme list over real settings, a
// catalogue of our own and a real scheme repository.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "FakeServices.h"
#include "ShellTestEnvironment.h"
#include "base/AppSettings.h"
#include "ui/ColorSchemeModel.h"
#include "ui/ForecastSettings.h"
#include "weather/ColorSchemesRepository.h"

namespace skelvane {
namespace {

// A catalogue entry whose length and step the test picks; the base supplies the rest. The length
// is in the unit of the forecast duration: 72 here is expected back as a duration of 72.
struct Entry : test::FakeEntry {
  Entry(int id, QString description, int frames, int step)
      : FakeEntry(id, std::move(description)), frames_(frames), step_(step) {}
  int framesCount() const override { return frames_; }
  int timeStep() const override { return step_; }
  int frames_;
  int step_;
};

// Hands out the same object on every call, so the test and the code under test share one settings
// object and the test can read directly what was stored.
struct SettingsFactory : IAppSettingsFactory {
  explicit SettingsFactory(std::shared_ptr<IAppSettings> settings) : made(std::move(settings)) {}
  std::shared_ptr<IAppSettings> create() override { return made; }
  std::shared_ptr<IAppSettings> made;
};

// Hands out the prepared session and ignores the assistant passed in, so the catalogue is exactly
// the entries the fixture put there.
struct SessionFactory : IDataServiceSessionFactory {
  explicit SessionFactory(std::shared_ptr<IDataServiceSession> session) : made(std::move(session)) {}
  std::shared_ptr<IDataServiceSession> create(std::shared_ptr<IMeteoEntityAssistant>) override { return made; }
  std::shared_ptr<IDataServiceSession> made;
};

class ForecastSettingsTest : public ::testing::Test {
 protected:
  // The session already exists here through its member initialiser, so its entries can be filled
  // before the registry gets the factories. The settings file lies in a fresh temporary folder, so
  // each test starts with nothing stored.
  ForecastSettingsTest() {
    settings = std::make_shared<AppSettings>(nullptr, folder.filePath(QStringLiteral("s.ini")));
    settings->load();
    // The three descriptions differ in their colons: one, two and none. They also differ in length
    // and step, so a value taken from the wrong entry shows up in the expectations.
    session->entries = {std::make_shared<Entry>(1, "Global forecast:1.0&deg;/100km, 240 hours", 240, 3),
                        std::make_shared<Entry>(7, "Coast:0.1&deg; grid:extra", 72, 1),
                        std::make_shared<Entry>(9, "no colon here", 48, 6)};
    ServiceRegistry::Factories factories;
    factories.appSettings = std::make_shared<SettingsFactory>(settings);
    factories.dataServiceSession = std::make_shared<SessionFactory>(session);
    factories.meteoEntityAssistant = std::make_shared<test::FakeAssistantFactory>();
    registry = std::make_unique<ServiceRegistry>(factories);
  }

  // Declared first and so destroyed last: the folder outlasts the settings that use a file in it.
  QTemporaryDir folder;
  std::shared_ptr<AppSettings> settings;
  std::shared_ptr<test::FakeSession> session = std::make_shared<test::FakeSession>();
  std::unique_ptr<ServiceRegistry> registry;
};

TEST_F(ForecastSettingsTest, TitleAndDetailsOfTheResourceInUse) {
  struct Case {
    int resolution;
    const char* title;
    const char* details;
  };
  // The title ends at the first colon and the details at the second, with the HTML entity turned
  // into a degree sign: "Coast:0.1&deg; grid:extra" gives "Coast" and "0.1° grid", and "extra" is
  // dropped. Without a colon the whole text serves as both. Id 42 is not in the catalogue and
  // gives two empty texts.
  const Case cases[] = {{1, "Global forecast", "1.0\u00B0/100km, 240 hours"},
                        {7, "Coast", "0.1\u00B0 grid"},
                        {9, "no colon here", "no colon here"},
                        {42, "", ""}};
  ForecastSettings forecast(*registry);
  // One object serves all the cases, so its answers have to follow each change in the settings and
  // cannot be fixed at construction.
  for (const Case& c : cases) {
    settings->setResolution(c.resolution);
    EXPECT_EQ(forecast.defaultResolution(), c.resolution);
    EXPECT_EQ(forecast.defaultTitle(), QString::fromUtf8(c.title)) << c.resolution;
    EXPECT_EQ(forecast.defaultDetails(), QString::fromUtf8(c.details)) << c.resolution;
  }
}

TEST_F(ForecastSettingsTest, FirstUseStoresTheDefaultStepAndTheWholeSpan) {
  settings->setResolution(7);
  ForecastSettings forecast(*registry);
  EXPECT_EQ(forecast.activeResolution(), 7);
  EXPECT_EQ(forecast.minStepSize(), 1);
  EXPECT_EQ(forecast.stepSize(), ForecastSettings::kDefaultStep);
  EXPECT_EQ(forecast.availableForecastDuration(), 72);
  EXPECT_EQ(forecast.forecastDuration(), 72);
  // The defaults are not only shown but also stored under the resource: step 6, although the entry
  // offers steps of 1, and its full length of 72.
  EXPECT_EQ(settings->forecastStep(7), 6);
  EXPECT_EQ(settings->forecastDuration(7), 72);
}

TEST_F(ForecastSettingsTest, StoredValuesAreShownAndWritesAreKeptPerResource) {
  // Stored before the object is built, so 3 and 120 must win over the default step of 6 and the
  // full length of 240.
  settings->setForecastStep(1, 3);
  settings->setForecastDuration(1, 120);
  ForecastSettings forecast(*registry);
  EXPECT_EQ(forecast.activeResolution(), 1);
  EXPECT_EQ(forecast.stepSize(), 3);
  EXPECT_EQ(forecast.forecastDuration(), 120);

  // The spies are attached after construction and so count only the switch to resource 7. The step
  // goes from the stored 3 to the default 6 and the available length from 240 to 72, one signal
  // each.
  QSignalSpy steps(&forecast, &ForecastSettings::stepSizeChanged);
  QSignalSpy ranges(&forecast, &ForecastSettings::availableForecastDurationChanged);
  forecast.setActiveResolution(7);
  EXPECT_EQ(forecast.minStepSize(), 1);
  EXPECT_EQ(forecast.availableForecastDuration(), 72);
  EXPECT_EQ(steps.count(), 1);
  EXPECT_EQ(ranges.count(), 1);
  forecast.setStepSize(1);
  forecast.setForecastDuration(24);
  EXPECT_EQ(settings->forecastStep(7), 1);
  EXPECT_EQ(settings->forecastDuration(7), 24);
  // Writes go to the active resource only: resource 1 keeps 3 and 120 after 7 got 1 and 24.
  EXPECT_EQ(settings->forecastStep(1), 3);
  EXPECT_EQ(settings->forecastDuration(1), 120);

  // The values survive the settings file being read again.
  AppSettings reread(nullptr, folder.filePath(QStringLiteral("s.ini")));
  // The first settings object is still alive, so the values must have reached the file already and
  // cannot depend on its destructor.
  reread.load();
  EXPECT_EQ(reread.forecastStep(7), 1);
  EXPECT_EQ(reread.forecastDuration(7), 24);
}

TEST_F(ForecastSettingsTest, UnknownResourceChangesNothingElse) {
  ForecastSettings forecast(*registry);
  QSignalSpy steps(&forecast, &ForecastSettings::stepSizeChanged);
  QSignalSpy durations(&forecast, &ForecastSettings::forecastDurationChanged);
  // The unknown id becomes the active one, but there is no entry to take values from. The smallest
  // step and the length stay those of entry 1, 3 and 240, and no signal is sent.
  forecast.setActiveResolution(42);
  EXPECT_EQ(forecast.activeResolution(), 42);
  EXPECT_EQ(forecast.minStepSize(), 3);
  EXPECT_EQ(forecast.availableForecastDuration(), 240);
  EXPECT_EQ(steps.count(), 0);
  EXPECT_EQ(durations.count(), 0);
  // -1 is the answer for a resource with no stored step, so no default was written for the unknown
  // id.
  EXPECT_EQ(settings->forecastStep(42), -1);
}

// With no factories there are neither settings nor a catalogue. Values start at zero or empty, and
// a step that is set is still kept in the object itself.
TEST(ForecastSettingsWithoutServicesTest, KeepsItsDefaults) {
  ServiceRegistry empty(ServiceRegistry::Factories{});
  ForecastSettings forecast(empty);
  EXPECT_EQ(forecast.defaultResolution(), 0);
  EXPECT_EQ(forecast.defaultTitle(), QString());
  EXPECT_EQ(forecast.stepSize(), 0);
  forecast.setStepSize(3);
  EXPECT_EQ(forecast.stepSize(), 3);
}

class ColorSchemeModelTest : public ::testing::Test {
 protected:
  // The scheme files are written before the repository is built over their folder. Each file name
  // without its ending is the caption the tests expect.
  ColorSchemeModelTest() {
    for (const char* name : {"default", "colorblind", "night"})
      test::writeFile(folder.filePath(QStringLiteral("colorkeys/%1.json").arg(QLatin1String(name))),
                      QByteArray("{\"scheme\": \"") + name + "\"}");
    settings = std::make_shared<AppSettings>(nullptr, folder.filePath(QStringLiteral("s.ini")));
    settings->load();
    repository = std::make_shared<ColorSchemesRepository>(settings, folder.filePath(QStringLiteral("colorkeys")));
  }
  // Keeps the model's order, so comparing the result checks the sorting as well as the names.
  QStringList captions(const ColorSchemeModel& model) const {
    QStringList names;
    for (const auto* element : model.elements()) names << element->caption();
    return names;
  }

  QTemporaryDir folder;
  std::shared_ptr<AppSettings> settings;
  std::shared_ptr<ColorSchemesRepository> repository;
};

TEST_F(ColorSchemeModelTest, ListsTheSchemesAndSelectsTheOneInUse) {
  ColorSchemeModel model(repository);
  // The files were written in another order, so the list is sorted by name. An id is the position
  // in it: colorblind 0, default 1, night 2. With nothing chosen yet, "default" is in use, hence
  // id 1.
  EXPECT_EQ(captions(model), QStringList({"colorblind", "default", "night"}));
  EXPECT_EQ(model.elements().at(2)->id(), 2);
  EXPECT_EQ(model.selectedSchemeId(), 1);

  QSignalSpy selected(&model, &ColorSchemeModel::selectedSchemeIdChanged);
  QSignalSpy switched(repository.get(), &IColorSchemesRepository::currentColorSchemeChanged);
  model.setSelectedSchemeId(2);
  EXPECT_EQ(repository->currentScheme(), "night");
  EXPECT_EQ(settings->colorScheme(), "night");
  EXPECT_EQ(selected.count(), 1);
  EXPECT_EQ(switched.count(), 1);

  // 2 is already selected, and -1 and 3 lie just outside the valid ids 0 to 2. None of them may
  // send a signal, so both counts stay at 1.
  for (int ignored : {2, -1, 3}) model.setSelectedSchemeId(ignored);
  EXPECT_EQ(selected.count(), 1);
  EXPECT_EQ(switched.count(), 1);

  AppSettings reread(nullptr, folder.filePath(QStringLiteral("s.ini")));
  reread.load();
  EXPECT_EQ(reread.colorScheme(), "night");
}

// Two models share one repository, so a choice made in one, or in the repository itself, must show
// in the other. A name that is not installed falls back to "default", which the model reports as
// id 1.
TEST_F(ColorSchemeModelTest, FollowsChoicesMadeElsewhereAndTheFallback) {
  ColorSchemeModel model(repository);
  ColorSchemeModel other(repository);
  repository->setCurrentScheme(QStringLiteral("colorblind"));
  EXPECT_EQ(model.selectedSchemeId(), 0);
  other.setSelectedSchemeId(2);
  EXPECT_EQ(model.selectedSchemeId(), 2);
  repository->setCurrentScheme(QStringLiteral("not installed"));
  EXPECT_EQ(repository->currentScheme(), "default");
  EXPECT_EQ(model.selectedSchemeId(), 1);
}

// A null repository is allowed and gives an empty list. -1 stands for no selection, and setting id
// 0 is ignored because no element has it.
TEST(ColorSchemeModelWithoutRepositoryTest, IsEmpty) {
  ColorSchemeModel model(nullptr);
  EXPECT_TRUE(model.elements().isEmpty());
  EXPECT_EQ(model.selectedSchemeId(), -1);
  model.setSelectedSchemeId(0);
  EXPECT_EQ(model.selectedSchemeId(), -1);
}

}  // namespace
}  // namespace skelvane
