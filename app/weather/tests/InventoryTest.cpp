/*
 * Checks how a weather file is described by an inventory and how that inventory is kept in a JSON
 * sidecar beside it. Tests copy fixtures into a temporary folder, then run build(), save() and
 * load() on them through one shared assistant. Sidecars are also written by hand to separate two
 * kinds of bad input: valid JSON with a section missing is refused, while text that is not JSON
 * leads to a rebuild from the weather file. The sidecar's own path decides which weather file it
 * belongs to.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ShellTestEnvironment.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/PatternExceptions.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherFileInventoryAssistant.h"

namespace skelvane {
namespace {

using test::readFile;
using test::writeFile;

class InventoryTest : public ::testing::Test {
 protected:
  // A copy of a fixture in the test's downloads folder.
  QString download(const char* name) {
    const QString path = folder.filePath(QLatin1String(name));
    // Work on a copy, because sidecars are created next to the weather file and would otherwise
    // land among the fixtures.
    QFile::copy(QStringLiteral(WEATHER_FIXTURES "/") + QLatin1String(name), path);
    return path;
  }
  // Returns the message of an E, or a fixed text when nothing was thrown. An exception of another
  // type is not caught and fails the test.
  template <typename E>
  std::string failureOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const E& error) {
      return error.what();
    }
    return "no exception";
  }

  // GoogleTest makes a new fixture object for each test, so no sidecar carries over from one test
  // to the next.
  QTemporaryDir folder;
  WeatherFileInventoryAssistant assistant{std::make_shared<WeatherFileFactory>(),
                                          std::make_shared<MeteoEntityAssistant>()};
};

TEST_F(InventoryTest, BuildDescribesTheFile) {
  const QString path = download("wind_wave.grb2");
  const WeatherFileInventory inventory = assistant.build(path);
  EXPECT_EQ(inventory.weatherFilePath(), path);
  // The suffix is appended to the full name without a dot: wind_wave.grb2 becomes
  // wind_wave.grb2property.
  EXPECT_EQ(inventory.sidecarFilePath(), path + QStringLiteral("property"));
  EXPECT_EQ(inventory.fileName(), QStringLiteral("wind_wave.grb2"));
  EXPECT_EQ(inventory.meteoEntities(), std::vector<int>({1, 7}));
  EXPECT_DOUBLE_EQ(inventory.topRight().latitude, 50.0);
  EXPECT_DOUBLE_EQ(inventory.topRight().longitude, 20.0);
  EXPECT_DOUBLE_EQ(inventory.bottomLeft().latitude, 35.0);
  EXPECT_DOUBLE_EQ(inventory.bottomLeft().longitude, 0.0);
  // A file stored south to north has the same corners, north first.
  const WeatherFileInventory southFirst = assistant.build(download("south_first_2t.grb2"));
  EXPECT_DOUBLE_EQ(southFirst.topRight().latitude, 60.0);
  EXPECT_DOUBLE_EQ(southFirst.topRight().longitude, 30.0);
  EXPECT_DOUBLE_EQ(southFirst.bottomLeft().latitude, 0.0);
  EXPECT_DOUBLE_EQ(southFirst.bottomLeft().longitude, 0.0);
  EXPECT_EQ(inventory.downloadDateTime().timeSpec(), Qt::UTC);
  // Compared with the present, allowing two minutes either way, because the exact moment is not
  // known to the test.
  EXPECT_LE(std::abs(inventory.downloadDateTime().secsTo(QDateTime::currentDateTimeUtc())), 120);
  // Building only describes the file; no sidecar appears until save() or a rebuilding load()
  // writes one.
  EXPECT_FALSE(QFile::exists(inventory.sidecarFilePath()));

  EXPECT_EQ(failureOf<InventoryBuildException>([&] { assistant.build(folder.filePath(QStringLiteral("gone.grb2"))); }),
            "Corresponding weather file not found");
  // A file that is no GRIB gets no inventory.
  writeFile(folder.filePath(QStringLiteral("notes.grb2")), "no forecast here");
  // Only the type of the exception matters here, so its wording is left open.
  EXPECT_NE(failureOf<InventoryBuildException>([&] { assistant.build(folder.filePath(QStringLiteral("notes.grb2"))); }),
            "no exception");
}

TEST_F(InventoryTest, SaveAndLoadRoundTripInUtc) {
  const QString path = download("wind_msl_precip.grb2");
  WeatherFileInventory inventory = assistant.build(path);
  // These corners are set by hand, so finding them again after load() shows that they came from
  // the sidecar and not from a new look at the weather file.
  inventory.setTopRight(GeoPoint(60.0, 10.0));
  inventory.setBottomLeft(GeoPoint(40.0, -20.0));
  // 14:37 in a zone two hours east of UTC is 12:37 UTC.
  inventory.setDownloadDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 37, 12), Qt::OffsetFromUTC, 7200));
  const QString sidecar = WeatherFileInventory::sidecarPathOf(path);
  assistant.save(sidecar, inventory);

  const QJsonObject root = QJsonDocument::fromJson(readFile(sidecar)).object();
  EXPECT_EQ(root.value(QStringLiteral("Version")).toString(), QStringLiteral("6.0"));
  EXPECT_EQ(root.value(QStringLiteral("BaseFilePath")).toString(), QStringLiteral("wind_msl_precip.grb2"));
  const QJsonObject centre = root.value(QStringLiteral("GeoLocation")).toObject().value(QStringLiteral("Center")).toObject();
  // Center holds the sums of the two corners: 60 + 40 = 100 for latitude and 10 - 20 = -10 for
  // longitude.
  EXPECT_EQ(centre.value(QStringLiteral("Latitude")).toDouble(), 100.0);
  EXPECT_EQ(centre.value(QStringLiteral("Longitude")).toDouble(), -10.0);
  const QJsonObject settings = root.value(QStringLiteral("DownloadSettings")).toObject();
  EXPECT_EQ(settings.value(QStringLiteral("Date")).toString(), QStringLiteral("2024.03.05"));
  // Only the UTC hour is stored. 12:37:12 is written as "12", which is why the loaded time further
  // down is 12:00.
  EXPECT_EQ(settings.value(QStringLiteral("Time")).toString(), QStringLiteral("12"));
  EXPECT_TRUE(readFile(sidecar).startsWith("{\n    \"BaseFilePath\""));

  const WeatherFileInventory loaded = assistant.load(sidecar);
  EXPECT_EQ(loaded.weatherFilePath(), path);
  // The order of the entities survives the round trip too; it is not sorted by id.
  EXPECT_EQ(loaded.meteoEntities(), std::vector<int>({1, 3, 2}));
  EXPECT_EQ(loaded.downloadDateTime(), QDateTime(QDate(2024, 3, 5), QTime(12, 0), Qt::UTC));
  EXPECT_DOUBLE_EQ(loaded.topRight().latitude, 60.0);
  EXPECT_DOUBLE_EQ(loaded.bottomLeft().longitude, -20.0);
}

TEST_F(InventoryTest, LoadNamesEveryMissingSection) {
  const QString sidecar = folder.filePath(QStringLiteral("gfs.grb2property"));
  // The corners are deliberately incomplete: a corner section has to be present, but a coordinate
  // absent from it reads as 0, as the longitude check below shows.
  const QByteArray location = R"("GeoLocation": {"TopRight": {"Latitude": 1}, "BottomLeft": {}})";
  const QByteArray settings = R"("DownloadSettings": {"Date": "2024.01.02", "Time": "07"})";
  struct Case {
    QByteArray text;
    const char* failure;
  };
  // Each text leaves out exactly one section, so the message can be traced to that section alone.
  const std::vector<Case> cases = {
      {"{" + location + "," + settings + "}", "Entities section is missed"},
      {R"({"MeteoEntities": [1], )" + settings + "}", "Geo location section is missed"},
      {R"({"MeteoEntities": [1], "GeoLocation": {"BottomLeft": {}}, )" + settings + "}",
       "Geo location top right section is missed"},
      {R"({"MeteoEntities": [1], "GeoLocation": {"TopRight": {}}, )" + settings + "}",
       "Geo location left bottom section is missed"},
      {R"({"MeteoEntities": [1], )" + location + "}", "Downloading setting section is missed"},
  };
  for (const Case& c : cases) {
    writeFile(sidecar, c.text);
    EXPECT_EQ(failureOf<PatternLoadException>([&] { assistant.load(sidecar); }), c.failure);
  }
  // A sidecar that does not exist is a load failure and does not trigger a rebuild.
  EXPECT_EQ(failureOf<PatternLoadException>([&] { assistant.load(folder.filePath(QStringLiteral("none"))); }),
            "File can't be opened");

  // Older sidecars list meteo ids; "MeteoEntities" wins when both are there.
  writeFile(sidecar, R"({"MeteoIds": [8630239242, 8647016458, 4429250560], )" + location + "," + settings + "}");
  const WeatherFileInventory old = assistant.load(sidecar);
  // Three meteo ids come back as two entities, so the old list is not translated one to one.
  EXPECT_EQ(old.meteoEntities(), std::vector<int>({1, 2}));
  EXPECT_EQ(old.weatherFilePath(), folder.filePath(QStringLiteral("gfs.grb2")));
  EXPECT_DOUBLE_EQ(old.topRight().latitude, 1.0);
  EXPECT_DOUBLE_EQ(old.topRight().longitude, 0.0);
  writeFile(sidecar, R"({"MeteoEntities": [5, 5.9, "x"], "MeteoIds": [8630239242], "BaseFilePath": "elsewhere.grb2", )" +
                         location + "," + settings + "}");
  // 5.9 is cut to 5, the text entry is dropped, and the repeated 5 is kept. The meteo id would
  // have given entity 1, which is absent.
  EXPECT_EQ(assistant.load(sidecar).meteoEntities(), std::vector<int>({5, 5}));
  // BaseFilePath names another file but has no say: the path is the sidecar's own with "property"
  // taken off.
  EXPECT_EQ(assistant.load(sidecar).weatherFilePath(), folder.filePath(QStringLiteral("gfs.grb2")));
  // Numbers no entity or meteo id can be are passed over, never cast blindly.
  writeFile(sidecar, R"({"MeteoEntities": [1e300, -1e40, 3], )" + location + "," + settings + "}");
  EXPECT_EQ(assistant.load(sidecar).meteoEntities(), std::vector<int>({3}));
  // 8.6e45 is beyond even a 64-bit integer, and converting such a double is undefined in C++. -1
  // would fit but is passed over as well.
  writeFile(sidecar, R"({"MeteoIds": [8.6e45, -1, 8630239242], )" + location + "," + settings + "}");
  EXPECT_EQ(assistant.load(sidecar).meteoEntities(), std::vector<int>({1}));
}

TEST_F(InventoryTest, ACorruptSidecarIsRebuiltFromItsFile) {
  const QString path = download("wind_only.grb2");
  const QString sidecar = WeatherFileInventory::sidecarPathOf(path);
  // Cut off in the middle, so it does not parse as JSON; this is what separates it from the
  // sidecars refused for a missing section.
  writeFile(sidecar, "{\"truncated\": ");
  const WeatherFileInventory rebuilt = assistant.load(sidecar);
  EXPECT_EQ(rebuilt.meteoEntities(), std::vector<int>({1}));
  EXPECT_EQ(rebuilt.weatherFilePath(), path);
  // The rebuilt inventory must also have replaced the broken text on disk, so that the next load
  // finds a complete sidecar.
  const QJsonObject root = QJsonDocument::fromJson(readFile(sidecar)).object();
  EXPECT_EQ(root.value(QStringLiteral("Version")).toString(), QStringLiteral("6.0"));
  EXPECT_EQ(assistant.load(sidecar).meteoEntities(), std::vector<int>({1}));

  // Without its weather file the sidecar cannot be rebuilt.
  const QString orphan = folder.filePath(QStringLiteral("vanished.grb2property"));
  writeFile(orphan, "not json");
  // The error is the one build() raises for an absent file, not a PatternLoadException, because
  // the failure comes from the rebuild.
  EXPECT_EQ(failureOf<InventoryBuildException>([&] { assistant.load(orphan); }), "Corresponding weather file not found");
}

TEST_F(InventoryTest, ACorruptSidecarThatCannotBeRewrittenStaysInPlace) {
  const QString path = download("wind_only.grb2");
  const QString sidecar = WeatherFileInventory::sidecarPathOf(path);
  // A link into /proc reads as text that is not JSON, and nothing written in
  // its place can land there, not even for root (as on a full disk).
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/version"), sidecar));
  // Loading still has to deliver the rebuilt inventory even though it cannot be stored.
  EXPECT_EQ(assistant.load(sidecar).meteoEntities(), std::vector<int>({1}));
  // The old sidecar is still there, so the file stays in the saved files.
  EXPECT_TRUE(QFileInfo(sidecar).isSymLink());
  // The link still leads to text that is not JSON, so this load goes through the rebuild again.
  // The weather file is found from the link's own name, not from its target.
  EXPECT_EQ(assistant.load(sidecar).weatherFilePath(), path);
}

}  // namespace
}  // namespace skelvane
