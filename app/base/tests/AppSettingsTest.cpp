/*
 * Checks the application settings against real ini files. One fixture builds AppSettings directly
 * over a file in a temporary folder with an in-memory credential store; the other goes through the
 * factory and the user's settings path. Tests commonly set values, compare the raw bytes of the
 * file, then open the settings again to see what survived. The damage tests put broken bytes, a
 * folder or an unwritable place where the file belongs, and look at both the values and the notice
 * for the user.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <cfloat>
#include <thread>
#include <functional>

#include "FakeServices.h"
#include "ShellTestEnvironment.h"
#include "base/AppSettings.h"

namespace skelvane {
namespace {

using test::readFile;
using test::writeFile;
using test::MemoryStore;

// Every test gets its own folder and store, so none sees the values of another.
class AppSettingsTest : public ::testing::Test {
 protected:
  // Each call makes a new object over the same file and store, so a second call in a test stands
  // for a program restart.
  std::unique_ptr<AppSettings> open() {
    auto settings = std::make_unique<AppSettings>(store, path());
    settings->load();
    return settings;
  }
  QString path() const { return folder.filePath(QStringLiteral("Skelvane.4.ini")); }
  QByteArray file() const { return readFile(path()); }

  QTemporaryDir folder;
  // The fixture shares ownership of the store, so credentials outlive a settings object and tests
  // can look into the store directly.
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
};

// One row of the defaults table. The getter wraps its result in a QVariant, so a single loop can
// compare bools, numbers and strings, and can call getters that need an argument, such as
// forecastDuration(5).
struct DefaultCase {
  const char* name;
  std::function<QVariant(const IAppSettings&)> get;
  QVariant expected;
};

// Starts without any file. Unit types 0 and 9 lie outside 1 to 8 and read as 0, while a duration
// or step never set for a resource reads as -1.
TEST_F(AppSettingsTest, EveryValueStartsAtItsDefault) {
  const std::vector<DefaultCase> cases = {
      {"fullscreen", [](const IAppSettings& s) { return QVariant(s.fullscreen()); }, false},
      {"screen", [](const IAppSettings& s) { return QVariant(s.screen()); }, 0},
      {"windowWidth", [](const IAppSettings& s) { return QVariant(s.windowWidth()); }, 0},
      {"windowHeight", [](const IAppSettings& s) { return QVariant(s.windowHeight()); }, 0},
      {"windowX", [](const IAppSettings& s) { return QVariant(s.windowX()); }, 0},
      {"windowY", [](const IAppSettings& s) { return QVariant(s.windowY()); }, 0},
      {"mapProvider", [](const IAppSettings& s) { return QVariant(s.mapProvider()); }, QStringLiteral("zarvomaps")},
      {"mapType", [](const IAppSettings& s) { return QVariant(s.mapType()); }, 0},
      {"showMapLabels", [](const IAppSettings& s) { return QVariant(s.showMapLabels()); }, true},
      {"zoom", [](const IAppSettings& s) { return QVariant(s.zoom()); }, 3.0},
      {"latitude", [](const IAppSettings& s) { return QVariant(s.latitude()); }, 3.0},
      {"longitude", [](const IAppSettings& s) { return QVariant(s.longitude()); }, 3.0},
      {"flagLatitude", [](const IAppSettings& s) { return QVariant(s.flagLatitude()); }, 3.0},
      {"flagLongitude", [](const IAppSettings& s) { return QVariant(s.flagLongitude()); }, 3.0},
      {"login", [](const IAppSettings& s) { return QVariant(s.login()); }, QString()},
      {"password", [](const IAppSettings& s) { return QVariant(s.password()); }, QString()},
      {"isLoggedIn", [](const IAppSettings& s) { return QVariant(s.isLoggedIn()); }, false},
      {"meteoEntity", [](const IAppSettings& s) { return QVariant(s.meteoEntity()); }, 0},
      {"resolution", [](const IAppSettings& s) { return QVariant(s.resolution()); }, 1},
      {"forecastDuration", [](const IAppSettings& s) { return QVariant(s.forecastDuration(5)); }, -1},
      {"forecastStep", [](const IAppSettings& s) { return QVariant(s.forecastStep(5)); }, -1},
      {"gribFilesDuration", [](const IAppSettings& s) { return QVariant(s.gribFilesDuration()); }, 7},
      {"animationSpeed", [](const IAppSettings& s) { return QVariant(s.animationSpeed()); }, 6},
      {"legendShown", [](const IAppSettings& s) { return QVariant(s.legendShown()); }, true},
      {"isobarsShown", [](const IAppSettings& s) { return QVariant(s.isobarsShown()); }, false},
      {"buoysShown", [](const IAppSettings& s) { return QVariant(s.buoysShown()); }, false},
      {"userBuoysRequest", [](const IAppSettings& s) { return QVariant(s.userBuoysRequest()); }, false},
      {"flagShown", [](const IAppSettings& s) { return QVariant(s.flagShown()); }, true},
      {"colorScheme", [](const IAppSettings& s) { return QVariant(s.colorScheme()); }, QStringLiteral("default")},
      {"weatherOpacity", [](const IAppSettings& s) { return QVariant(s.weatherOpacity()); }, 65},
      {"unit 0", [](const IAppSettings& s) { return QVariant(s.unitValue(0)); }, 0},
      {"unit 1 speed", [](const IAppSettings& s) { return QVariant(s.unitValue(1)); }, 5},
      {"unit 2 pressure", [](const IAppSettings& s) { return QVariant(s.unitValue(2)); }, 17},
      {"unit 3 temperature", [](const IAppSettings& s) { return QVariant(s.unitValue(3)); }, 33},
      {"unit 4 precipitation", [](const IAppSettings& s) { return QVariant(s.unitValue(4)); }, 49},
      {"unit 5 precipitation rate", [](const IAppSettings& s) { return QVariant(s.unitValue(5)); }, 65},
      {"unit 6 wave height", [](const IAppSettings& s) { return QVariant(s.unitValue(6)); }, 51},
      {"unit 7 distance", [](const IAppSettings& s) { return QVariant(s.unitValue(7)); }, 67},
      {"unit 8 fractional", [](const IAppSettings& s) { return QVariant(s.unitValue(8)); }, 71},
      {"unit 9", [](const IAppSettings& s) { return QVariant(s.unitValue(9)); }, 0},
  };
  const auto settings = open();
  // The row's name goes into the failure message, as the loop gives all rows the same source line.
  for (const DefaultCase& c : cases) EXPECT_EQ(c.get(*settings), c.expected) << c.name;
  // A first start writes nothing but the layout marker.
  EXPECT_EQ(file(), QByteArray("[2.0]\n2.0=true\n"));
}

TEST_F(AppSettingsTest, EachKeyIsItsOwnSectionAndSurvivesARestart) {
  {
    // The block ends this object's life before the file is examined and opened again, so the
    // checks below see what it left on disk.
    const auto settings = open();
    settings->setWeatherOpacity(70);
    settings->setMapProvider(QStringLiteral("layermaps"));
    settings->setZoom(7.5);
    settings->setLegendShown(false);
    settings->setResolution(24);
    settings->setUnitValue(2, 21);
  }
  // The raw bytes are compared, not just the values read back, so that a changed section or key
  // name fails here. Such a change would lose the choices in files already written.
  const QByteArray text = file();
  EXPECT_TRUE(text.contains("[WeatherOpacity]\nWeatherOpacity=70\n")) << text.constData();
  EXPECT_TRUE(text.contains("[MapProvider]\nMapProvider=layermaps\n"));
  EXPECT_TRUE(text.contains("[CurrentUserResolution]\nCurrentUserResolution=24\n"));
  EXPECT_TRUE(text.contains("[SettingsUnitPressure]\nSettingsUnitPressure=21\n"));
  const auto reopened = open();
  EXPECT_EQ(reopened->weatherOpacity(), 70);
  EXPECT_EQ(reopened->mapProvider(), QStringLiteral("layermaps"));
  EXPECT_DOUBLE_EQ(reopened->zoom(), 7.5);
  EXPECT_FALSE(reopened->legendShown());
  EXPECT_EQ(reopened->resolution(), 24);
  EXPECT_EQ(reopened->unitValue(2), 21);
}

// Runs in two rounds: setting the current values has to stay silent, and setting new ones has to
// signal with the new value as the first argument.
TEST_F(AppSettingsTest, SettersSignalOnlyOnChange) {
  const auto settings = open();
  QSignalSpy provider(settings.get(), &IAppSettings::mapProviderChanged);
  QSignalSpy opacity(settings.get(), &IAppSettings::weatherOpacityChanged);
  QSignalSpy entity(settings.get(), &IAppSettings::meteoEntityChanged);
  QSignalSpy scheme(settings.get(), &IAppSettings::colorSchemeChanged);
  QSignalSpy isobars(settings.get(), &IAppSettings::isobarsVisibilityChanged);

  // These are the defaults, so this round depends on the settings having been opened without a
  // file.
  settings->setMapProvider(QStringLiteral("zarvomaps"));
  settings->setWeatherOpacity(65);
  settings->setMeteoEntity(0);
  settings->setColorScheme(QStringLiteral("default"));
  settings->setIsobarsShown(false);
  // Counts cannot be negative, so a sum of 0 means that none of the five signals fired.
  EXPECT_EQ(provider.count() + opacity.count() + entity.count() + scheme.count() + isobars.count(), 0);

  settings->setMapProvider(QStringLiteral("layermaps"));
  // Repeats the value just set; the count of 1 below shows that the second call was silent.
  settings->setMapProvider(QStringLiteral("layermaps"));
  settings->setWeatherOpacity(40);
  settings->setMeteoEntity(3);
  settings->setColorScheme(QStringLiteral("contrast"));
  settings->setIsobarsShown(true);
  // Asserted rather than expected, because at(0) on the next line needs a recorded signal.
  ASSERT_EQ(provider.count(), 1);
  EXPECT_EQ(provider.at(0).at(0).toString(), QStringLiteral("layermaps"));
  EXPECT_EQ(opacity.at(0).at(0).toInt(), 40);
  EXPECT_EQ(entity.at(0).at(0).toInt(), 3);
  EXPECT_EQ(scheme.at(0).at(0).toString(), QStringLiteral("contrast"));
  EXPECT_TRUE(isobars.at(0).at(0).toBool());
  // The meteo entity is never written.
  EXPECT_FALSE(file().contains("meteo"));
}

TEST_F(AppSettingsTest, DoublesWithinMachineEpsilonAreUnchanged) {
  const auto settings = open();
  settings->setZoom(3.0 + DBL_EPSILON / 2);
  settings->setLatitude(3.0 - DBL_EPSILON / 4);
  EXPECT_FALSE(file().contains("zoom"));
  EXPECT_FALSE(file().contains("latitude"));
  // Doubles around 3.0 lie 2 * DBL_EPSILON apart, so this value is two steps above the default and
  // has to reach the file.
  settings->setZoom(3.0 + 4 * DBL_EPSILON);
  EXPECT_TRUE(file().contains("[zoom]"));
}

// Durations and steps are kept per resource, with the resource number as the key inside a shared
// section.
TEST_F(AppSettingsTest, ForecastDurationAndStepLiveInSectionsByResource) {
  {
    const auto settings = open();
    EXPECT_EQ(settings->forecastDuration(5), -1);
    settings->setForecastDuration(5, 48);
    settings->setForecastDuration(24, 120);
    settings->setForecastStep(5, 3);
    EXPECT_EQ(settings->forecastDuration(5), 48);
  }
  const QByteArray text = file();
  // Keys come out in text order, so 24 stands before 5 although 5 was set first.
  EXPECT_TRUE(text.contains("[ForecastDuration]\n24=120\n5=48\n")) << text.constData();
  EXPECT_TRUE(text.contains("[ForecastStep]\n5=3\n"));
  const auto reopened = open();
  EXPECT_EQ(reopened->forecastDuration(5), 48);
  EXPECT_EQ(reopened->forecastDuration(24), 120);
  EXPECT_EQ(reopened->forecastStep(5), 3);
  // Resource 24 was given a duration but no step; the two sections do not fill in for each other.
  EXPECT_EQ(reopened->forecastStep(24), -1);
}

// Type 9 has no key in the file, so its value lasts as long as the object does. The signal carries
// the unit type first and the unit second.
TEST_F(AppSettingsTest, UnitOfATypeWithoutKeyStaysInMemoryAndStillSignals) {
  const auto settings = open();
  QSignalSpy units(settings.get(), &IAppSettings::unitValueChanged);
  settings->setUnitValue(9, 1);
  EXPECT_EQ(settings->unitValue(9), 1);
  ASSERT_EQ(units.count(), 1);
  EXPECT_EQ(units.at(0).at(0).toInt(), 9);
  EXPECT_EQ(units.at(0).at(1).toInt(), 1);
  // Nothing but the layout marker is in the file, so the new unit was not written under some other
  // name.
  EXPECT_EQ(file(), QByteArray("[2.0]\n2.0=true\n"));
  // The value held in memory counts for the comparison, so setting it again does not signal.
  settings->setUnitValue(9, 1);
  EXPECT_EQ(units.count(), 1);
}

TEST_F(AppSettingsTest, AFileWithoutTheMarkerIsClearedOnce) {
  // A missing marker and one set to false are treated alike: the stored map type 2 is dropped and
  // reads as 0.
  for (const QByteArray& marker : {QByteArray(), QByteArray("[2.0]\n2.0=false\n")}) {
    writeFile(path(), marker + "[MapType]\nMapType=2\n[Other]\nOther=1\n");
    {
      const auto settings = open();
      EXPECT_EQ(settings->mapType(), 0);
      settings->setMapType(3);
    }
    EXPECT_FALSE(file().contains("Other"));
    // Marked now: the next start keeps what the user set.
    EXPECT_EQ(open()->mapType(), 3);
  }
}

// The settings as the program makes them: the user's file in the config
// folder of this test's environment, read by the factory.
class ProgramSettingsTest : public ::testing::Test {
 protected:
  // Removes the settings file and whatever lies beside it under the same name, such as the
  // ".damaged" copies. The damage test also calls this between its cases.
  void TearDown() override {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // The test that swaps the folder for a plain file can stop at an assertion before swapping
    // back; the plain file would then block later tests.
    if (!folder.isDir()) QFile::remove(folder.absoluteFilePath());
    for (const QString& name : QDir(folder.absoluteFilePath()).entryList({QStringLiteral("Skelvane.4.ini*")}))
      QFile::remove(folder.absoluteFilePath() + QLatin1Char('/') + name);
  }
  // Uses the factory rather than the constructor, so the handling of damaged and unreadable files
  // on the way to usable settings is tested too.
  static std::shared_ptr<IAppSettings> start() { return AppSettingsFactory().create(); }

  const QString path = AppSettings::defaultFilePath();
};

// Compares the path with the one QSettings derives from the same organisation and application
// names.
TEST_F(ProgramSettingsTest, TheFileIsTheOneQSettingsNamesForTheProgram) {
  EXPECT_EQ(path, QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(AppSettings::kOrganisation),
                            QLatin1String(AppSettings::kApplication))
                      .fileName());
  // The path has to lie in the test's own home; otherwise these tests would overwrite and delete
  // the settings of whoever runs them.
  EXPECT_TRUE(path.startsWith(test::testHome()));
}

// Seven choices behind the layout marker, as the program writes them.
const QByteArray kSevenChoices =
    "[2.0]\n2.0=true\n\n[CurrentUserResolution]\nCurrentUserResolution=24\n\n[MapType]\nMapType=2\n\n"
    "[SettingsAnimationSpeed]\nSettingsAnimationSpeed=3\n\n[SettingsColorScheme]\nSettingsColorScheme=contrast\n\n"
    "[SettingsLegendShown]\nSettingsLegendShown=false\n\n[SettingsUnitWind]\nSettingsUnitWind=3\n\n"
    "[WeatherOpacity]\nWeatherOpacity=40\n";

// Takes the case's name in `when`, so a failure inside this shared helper can be traced to the
// damage that caused it. The expected values are those written in kSevenChoices.
void expectSevenChoices(const IAppSettings& settings, const char* when) {
  EXPECT_EQ(settings.resolution(), 24) << when;
  EXPECT_EQ(settings.mapType(), 2) << when;
  EXPECT_EQ(settings.animationSpeed(), 3) << when;
  EXPECT_EQ(settings.colorScheme(), QStringLiteral("contrast")) << when;
  EXPECT_FALSE(settings.legendShown()) << when;
  EXPECT_EQ(settings.unitValue(1), 3) << when;
  EXPECT_EQ(settings.weatherOpacity(), 40) << when;
}

// Each case goes through two starts. The first has to recover all seven choices, tell the user and
// keep the broken bytes in a copy; the second has to find an ordinary file, with no notice and no
// further copy.
TEST_F(ProgramSettingsTest, ADamagedFileIsKeptAsideAndEveryChoiceThatReadsIsKept) {
  QByteArray zeroedMarker = kSevenChoices;
  // The marker section with its blank line is exactly 16 bytes long, so it vanishes completely.
  // The choices must still be kept, unlike those of a readable file that has no marker.
  zeroedMarker.replace(0, 16, QByteArray(16, '\0'));
  // A line Qt's reader would run into the next ones, before the last choices.
  const auto withLineBeforeTheLastChoices = [](const QByteArray& line) {
    // Works on a copy, as kSevenChoices is shared. The line lands after the animation speed, so
    // the colour scheme, legend, wind unit and opacity all come after the damage.
    QByteArray bytes = kSevenChoices;
    return bytes.insert(bytes.indexOf("[SettingsColorScheme]"), line + '\n');
  };
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"16 zeroed bytes over the marker", zeroedMarker},
      {"a section Qt cannot parse", kSevenChoices + "[Broken\n\xff\xfe garbage=\n"},
      {"a line holding a single quote", withLineBeforeTheLastChoices("\"")},
      {"random bytes holding a quote", withLineBeforeTheLastChoices("\x93k\"\xfe\x01=\\\"x")},
      {"a value left open by its quote", withLineBeforeTheLastChoices("[zoom]\nzoom=\"4.5")},
      {"a backslash at the end of a line", withLineBeforeTheLastChoices("\xc7\x12\\\r")},
  };
  for (const auto& c : cases) {
    // Clears what the previous case left. Its ".damaged" file would otherwise take the name, and
    // this case's copy would go to ".damaged.2".
    TearDown();
    writeFile(path, c.bytes);
    {
      const auto settings = start();
      expectSevenChoices(*settings, c.name);
      EXPECT_TRUE(settings->storageNotice().contains(path + QStringLiteral(".damaged"))) << c.name;
      // Changes a recovered value from 3 to 5, so the second start can show that writing works
      // after a recovery.
      settings->setAnimationSpeed(5);
    }
    // The copy has to match the damaged file byte for byte, taken before any repair or change.
    EXPECT_EQ(readFile(path + QStringLiteral(".damaged")), c.bytes) << c.name;
    // The file is whole again: the next start reads it without a word.
    const auto again = start();
    EXPECT_EQ(again->storageNotice(), QString()) << c.name;
    // 5 comes from the write after the recovery; the colour scheme and opacity below were never
    // set again and come from the recovered content.
    EXPECT_EQ(again->animationSpeed(), 5) << c.name;
    EXPECT_EQ(again->colorScheme(), QStringLiteral("contrast")) << c.name;
    EXPECT_EQ(again->weatherOpacity(), 40) << c.name;
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".damaged.2"))) << c.name;
  }
}

// With ".damaged" already taken, the new copy goes to ".damaged.2" and the earlier one keeps its
// content.
TEST_F(ProgramSettingsTest, AnEarlierDamagedFileKeptAsideIsNotOverwritten) {
  writeFile(path + QStringLiteral(".damaged"), "earlier");
  writeFile(path, kSevenChoices + "[Broken\n");
  const auto settings = start();
  expectSevenChoices(*settings, "second damage");
  EXPECT_EQ(readFile(path + QStringLiteral(".damaged")), QByteArray("earlier"));
  EXPECT_EQ(readFile(path + QStringLiteral(".damaged.2")), kSevenChoices + "[Broken\n");
}

TEST_F(ProgramSettingsTest, AFileThatCannotBeReadIsLeftUntouchedAndTheUserIsTold) {
  // A folder where the file should be cannot be read, not even by root.
  ASSERT_TRUE(QDir().mkpath(path));
  // Starting still has to give usable settings, with a notice in place of the file's values.
  const auto settings = start();
  EXPECT_TRUE(settings->storageNotice().contains(QStringLiteral("cannot be read"))) << settings->storageNotice().toStdString();
  // The change holds in memory, while the folder standing in the file's place must remain a
  // folder.
  settings->setMapType(5);
  EXPECT_EQ(settings->mapType(), 5);
  EXPECT_TRUE(QFileInfo(path).isDir());
  // TearDown removes files, not folders, so this one has to go here or it would block the tests
  // that follow.
  QDir(path).removeRecursively();
}

// Makes writing fail after a good start, then checks that the changes hold in memory and that a
// series of failures gives a single notice.
TEST_F(ProgramSettingsTest, ChoicesThatCannotBeWrittenHoldAndTheUserIsToldOnce) {
  writeFile(path, kSevenChoices);
  const auto settings = start();
  EXPECT_EQ(settings->storageNotice(), QString());
  // Attached after the start, so it counts notices caused by the writes below.
  QSignalSpy notices(settings.get(), &IAppSettings::storageNoticeChanged);
  // The settings' folder turns into a file: nothing can be written there,
  // not even by root.
  const QString folder = QFileInfo(path).absolutePath();
  // The folder is renamed, not deleted, so it can be put back with its content.
  const QString keep = folder + QStringLiteral(".kept");
  ASSERT_TRUE(QDir().rename(folder, keep));
  writeFile(folder, "not a folder");
  // Three writes fail, two of plain values and one kept per resource, yet one notice is expected
  // for all of them.
  settings->setWeatherOpacity(90);
  settings->setMapType(1);
  settings->setForecastDuration(24, 72);
  EXPECT_EQ(settings->weatherOpacity(), 90);
  EXPECT_EQ(settings->mapType(), 1);
  EXPECT_EQ(settings->forecastDuration(24), 72);
  ASSERT_EQ(notices.count(), 1);
  EXPECT_TRUE(notices.at(0).at(0).toString().contains(QStringLiteral("cannot be written")));
  // The getter has to return the same text the signal carried, for a listener that asks later.
  EXPECT_EQ(settings->storageNotice(), notices.at(0).at(0).toString());
  // The plain file has to go first, since the folder needs its name back.
  QFile::remove(folder);
  ASSERT_TRUE(QDir().rename(keep, folder));
}

// Login, password and login state belong in the credential store. The test looks for them there,
// searches the settings file for traces of them, and reads them back through a second object.
TEST_F(AppSettingsTest, CredentialsGoToTheStoreNeverToTheFile) {
  {
    const auto settings = open();
    settings->setLogin(QStringLiteral("skipper@example.org"));
    settings->setPassword(QStringLiteral("s3cret-Passw0rd"));
    settings->setLoggedIn(true);
  }
  EXPECT_EQ(store->values.value(SecureDataLogin), QStringLiteral("skipper@example.org"));
  EXPECT_EQ(store->values.value(SecureDataPassword), QStringLiteral("s3cret-Passw0rd"));
  // The login state is stored as text, "1" or "0".
  EXPECT_EQ(store->values.value(SecureDataLoggedIn), QStringLiteral("1"));
  EXPECT_FALSE(file().contains("s3cret"));
  EXPECT_FALSE(file().contains("skipper"));
  const auto reopened = open();
  EXPECT_EQ(reopened->login(), QStringLiteral("skipper@example.org"));
  EXPECT_EQ(reopened->password(), QStringLiteral("s3cret-Passw0rd"));
  EXPECT_TRUE(reopened->isLoggedIn());
  // Logging out writes "0" rather than removing the entry.
  reopened->setLoggedIn(false);
  EXPECT_EQ(store->values.value(SecureDataLoggedIn), QStringLiteral("0"));
}

// Four threads read in a loop while the test's own thread makes 40 rounds of changes. A string
// read halfway through a change would show up as an unexpected scheme name.
TEST_F(AppSettingsTest, ValuesReadFromOtherThreadsWhileTheGuiThreadWrites) {
  const auto settings = open();
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  // Atomic because four readers may count at the same time; it is compared once they have been
  // joined.
  std::atomic<int> odd{0};
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const QString scheme = settings->colorScheme();
        // Before the first write a reader sees "default", afterwards "scheme0" to "scheme39";
        // anything else is counted as odd.
        if (scheme != QStringLiteral("default") && !scheme.startsWith(QStringLiteral("scheme"))) ++odd;
        (void)settings->isobarsShown();
        (void)settings->unitValue(2);
      }
    });
  }
  for (int i = 0; i < 40; ++i) {
    settings->setColorScheme(QStringLiteral("scheme%1").arg(i));
    // Alternates, starting from the default of false, so every round is a real change and not a
    // skipped one.
    settings->setIsobarsShown(i % 2 == 0);
    // Cycles through the units 17 to 20.
    settings->setUnitValue(2, 17 + i % 4);
  }
  // The readers hold references to the locals of this test, so they have to be stopped and joined
  // before it returns. Destroying a thread that is still joinable would end the program.
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(odd.load(), 0);
}

}  // namespace
}  // namespace skelvane
