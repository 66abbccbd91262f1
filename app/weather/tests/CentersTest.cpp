/*
 * Runs the weather centre, the resource centre, the region arithmetic and the pattern files on
 * real files, and judges them by the signals sent and by what the cache and settings hold
 * afterwards. The centre tests put spies on a center built from the fixture's cache and settings,
 * then add, replace or delete a file. A file the user opens is filed under resolution -1 and
 * invents an entity and a box; a downloaded one goes under the resolution of the settings and
 * invents nothing. The pattern tests save and load through one assistant and also look at the
 * bytes left on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include "../../shell/tests/FakeServices.h"
#include "ShellTestEnvironment.h"
#include "base/AppSettings.h"
#include "base/DataPaths.h"
#include "weather/GribFileSurvey.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/PatternExceptions.h"
#include "weather/ResourceCenter.h"
#include "weather/WeatherCache.h"
#include "weather/WeatherCenter.h"
#include "weather/WeatherRequestPatternAssistant.h"

namespace skelvane {
namespace {

using test::readFile;
using test::writeFile;

// The two literals are joined at compile time, so WEATHER_FIXTURES must be defined as a quoted
// string, without a slash at its end.
QString fixture(const char* name) { return QStringLiteral(WEATHER_FIXTURES "/") + QLatin1String(name); }

// gtest builds a new object for each test, so cache, settings and folder start fresh. The tests
// name entities by number: 1 is the wind, 3 the pressure, 5 the temperature, and 0 in the settings
// means that none is shown.
class CentersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings live in an ini file of the test's own folder, so what one test sets cannot
    // reach the next one.
    settings = std::make_shared<AppSettings>(nullptr, folder.filePath(QStringLiteral("s.ini")));
    settings->load();
  }
  // A copy of the wind fixture opened in `center`, its wind shown.
  QString showWindFile(WeatherCenter& center) {
    // The test works on a copy because it will overwrite or delete the file; the fixture itself
    // must stay as it is. The false marks a file the user opened, not a download.
    const QString path = folder.filePath(QStringLiteral("shown.grb2"));
    writeFile(path, readFile(fixture("wind_only.grb2")));
    center.addWeatherFile(path, false);
    center.activateWeather(1);
    return path;
  }
  // The file at `path` replaced by a copy of a fixture renamed over it, as a
  // download or a copy does.
  bool replaceOnDisk(const QString& path, const char* fixtureName) {
    // The new content is written under a second name first. A rename within one folder then swaps
    // it in as a single step, so `path` never names a half-written file. The result is false when
    // the rename fails, and callers assert on it.
    const QString other = folder.filePath(QStringLiteral("other.grb2"));
    writeFile(other, readFile(fixture(fixtureName)));
    return std::rename(other.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0;
  }
  // Declared first, so destroyed last: the settings, whose file lies in it, are gone before the
  // folder is removed.
  QTemporaryDir folder;
  std::shared_ptr<AppSettings> settings;
  std::shared_ptr<WeatherCache> cache = std::make_shared<WeatherCache>(std::make_shared<MeteoEntityAssistant>());
};

// The invented signal carries the entity and then the north-east and south-west corners of the
// box. The first import goes in as a file URL, the second as a plain path.
TEST_F(CentersTest, ImportingAUserFileInventsItsFirstEntityAndBox) {
  WeatherCenter center(cache, settings);
  QSignalSpy invented(&center, &WeatherCenter::weatherFileInvented);
  center.importWeatherFile(QUrl::fromLocalFile(fixture("wind_wave.grb2")).toString());
  ASSERT_EQ(invented.count(), 1);
  EXPECT_EQ(invented.at(0).at(0).toInt(), 1);
  const auto ne = invented.at(0).at(1).value<QGeoCoordinate>();
  const auto sw = invented.at(0).at(2).value<QGeoCoordinate>();
  EXPECT_DOUBLE_EQ(ne.latitude(), 50.0);
  EXPECT_DOUBLE_EQ(ne.longitude(), 20.0);
  EXPECT_DOUBLE_EQ(sw.latitude(), 35.0);
  // A user's file is filed under -1, whatever the resolution of the settings. A lookup for a real
  // resolution, 5 on the next line, still finds it.
  EXPECT_TRUE(cache->contains(7, -1));
  EXPECT_EQ(cache->filePath(7, 5), fixture("wind_wave.grb2"));

  // A plain path works as well; a text file adds nothing and says nothing.
  center.importWeatherFile(fixture("tidal.grb2"));
  EXPECT_EQ(invented.count(), 2);
  EXPECT_EQ(invented.at(1).at(0).toInt(), 9);
  center.importWeatherFile(fixture("../CentersTest.cpp"));
  EXPECT_EQ(invented.count(), 2);
}

// Inventing must pass over fields without an entity and go on to the first field that has one.
// Stopping at the first field would give no signal, or the entity 0, which means none.
TEST_F(CentersTest, AFileWhoseFirstFieldsBelongToNoEntityStillShowsOne) {
  // Wave period fields map to no entity and come before the wave height here.
  WeatherCenter center(cache, settings);
  QSignalSpy invented(&center, &WeatherCenter::weatherFileInvented);
  center.addWeatherFile(fixture("constant.grb2"), false);
  ASSERT_EQ(invented.count(), 1);
  EXPECT_GT(invented.at(0).at(0).toInt(), 0);
}

// With true as second argument the file counts as a download: it is filed under the 24 set here
// and sends no invented signal, so the user's map and entity are left alone.
TEST_F(CentersTest, ADownloadedFileGoesUnderTheResolutionWithoutInventing) {
  settings->setResolution(24);
  WeatherCenter center(cache, settings);
  QSignalSpy invented(&center, &WeatherCenter::weatherFileInvented);
  center.addWeatherFile(fixture("wind_only.grb2"), true);
  EXPECT_EQ(invented.count(), 0);
  EXPECT_TRUE(cache->contains(1, 24));
}

// Every file the reader refuses gets the reason that fits it, with what to do.
TEST_F(CentersTest, AFileThatCannotBeOpenedSaysWhy) {
  // Several refused grids come from the examples of a system package. The assertion below stops
  // the test with a clear message when the package is absent; otherwise each of those cases would
  // fail with "It does not exist".
  const QString examples = QStringLiteral("/usr/share/doc/python-grib-doc/examples/");
  ASSERT_TRUE(QFileInfo::exists(examples + QStringLiteral("eta.grb"))) << "python-grib-doc is not installed";
  const QString cut = folder.filePath(QStringLiteral("cut.grb2"));
  {
    // If the four messages are equally long, half the size is the end of the second, and 40 bytes
    // more reach into the third. Two whole messages then stand before the damage.
    QByteArray whole = readFile(fixture("wind_only.grb2"));
    // Inside the third of its four messages.
    writeFile(cut, whole.left(whole.size() / 2 + 40));
  }
  writeFile(folder.filePath(QStringLiteral("empty.grb2")), QByteArray());
  writeFile(folder.filePath(QStringLiteral("notes.grb2")), QByteArray("a sailor's notes, not a forecast\n"));
  QDir(folder.path()).mkdir(QStringLiteral("folder.grb2"));
  // The link's target is never created, so the link exists while the file behind it does not. The
  // reason must speak of the link, unlike the plain missing file in the table.
  QFile::link(folder.filePath(QStringLiteral("gone.grb2")), folder.filePath(QStringLiteral("dangling.grb2")));
  // Sixteen octets: the head of a GRIB2 message of 2^40 octets.
  writeFile(folder.filePath(QStringLiteral("terabyte.grb2")),
            QByteArray("GRIB\0\0\0\2\0\0\1\0\0\0\0\0", 16));
  const QString unread = QStringLiteral(WEATHER_CUT_FORECASTS "/unread/");
  // One refused file and a part of the reason the user must be told. Only a part is compared, so
  // the wording around it may change without touching the table.
  struct Case {
    QString path;
    const char* says;
  };
  // The number in the terabyte case is the announced length less what is there: 2^40 =
  // 1099511627776, minus the 16 octets written, leaves 1099511627760. A reader that kept lengths
  // in 32 bits could not arrive at it.
  const Case cases[] = {
      {examples + QStringLiteral("eta.grb"), "(Lambert conformal): only regular latitude/longitude grids"},
      {examples + QStringLiteral("no-radius-shapeOfEarth-7.grb2"), "(Lambert conformal)"},
      {examples + QStringLiteral("ngm.grb"), "(polar stereographic)"},
      {examples + QStringLiteral("ecmwf_tigge.grb"), "(reduced Gaussian)"},
      {examples + QStringLiteral("reduced_latlon_surface.grib2"), "(reduced latitude/longitude)"},
      {folder.filePath(QStringLiteral("empty.grb2")), "It is empty (0 bytes)"},
      {folder.filePath(QStringLiteral("notes.grb2")), "It is not a GRIB file"},
      {folder.filePath(QStringLiteral("folder.grb2")), "It is a folder, not a file"},
      {folder.filePath(QStringLiteral("dangling.grb2")), "It is a link to"},
      {folder.filePath(QStringLiteral("missing.grb2")), "It does not exist"},
      {folder.filePath(QStringLiteral("terabyte.grb2")), "It is cut short: it ends 1099511627760 bytes before"},
      {unread + QStringLiteral("gfs_prmsl_template_5_51.grb2"),
       "It is whole, but its forecasts are packed in a way this program does not read (GRIB2 data representation "
       "template 5.51). Get the forecast in another packing"},
      {unread + QStringLiteral("second_order.grb1"),
       "It is whole, but its forecasts are packed in a way this program does not read (GRIB1 second-order "
       "packing)"},
  };
  // One center takes all the files in turn, so a refusal must also leave it fit to handle the next
  // file.
  WeatherCenter center(cache, settings);
  QSignalSpy failed(&center, &WeatherCenter::weatherFileFailed);
  for (const Case& c : cases) {
    // Cleared for each file, so that a count of 1 means one signal for this file and index 0 is
    // its own reason.
    failed.clear();
    center.addWeatherFile(c.path, false);
    ASSERT_EQ(failed.count(), 1) << c.path.toStdString();
    const QString reason = failed.at(0).at(1).toString();
    EXPECT_TRUE(reason.contains(QLatin1String(c.says))) << c.path.toStdString() << ": " << reason.toStdString();
  }
  // Half a message: the reader may refuse it or keep what it can read; either
  // way the user hears that the file is cut short.
  QSignalSpy trouble(&center, &WeatherCenter::weatherFileTrouble);
  // The last file of the table has left its signal in the spy; without this the check below would
  // read that old reason instead of the one for the cut file.
  failed.clear();
  center.addWeatherFile(cut, false);
  // value() gives an empty entry where at() would assert on a missing one. If neither signal came,
  // `said` is empty and the expectation fails with a message instead of ending the program.
  const QString said = failed.isEmpty() ? trouble.value(0).value(1).toString() : failed.at(0).at(1).toString();
  EXPECT_TRUE(said.contains(QStringLiteral("bytes before its last GRIB message"))) << said.toStdString();
}

// A file that cannot be read is not called empty for holding nothing; a
// pipe is not read at all (opening it would wait for a writer).
TEST_F(CentersTest, AnUnreadableEmptyFileIsToldUnreadable) {
  // The pipe has no writer, so opening it for reading in the usual blocking way would hang the
  // test. The kind of file must therefore be looked at before any open.
  const QString pipe = folder.filePath(QStringLiteral("pipe.grb2"));
  ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
  EXPECT_EQ(whyGribFileCannotBeOpened(pipe), QStringLiteral("It cannot be read: it is not a regular file."));
  const QString locked = folder.filePath(QStringLiteral("locked.grb2"));
  writeFile(locked, QByteArray());
  // An empty set of flags takes every permission away. The file has no bytes either, so both
  // reasons would fit, and the one about reading must win.
  QFile::setPermissions(locked, QFileDevice::Permissions());
  // Permissions do not hold for root.
  QFile probe(locked);
  // The probe finds out whether the permissions bind this user. Where it opens, as for root, the
  // expectation is skipped, since the file is then readable and truly empty.
  if (!probe.open(QIODevice::ReadOnly)) {
    EXPECT_TRUE(whyGribFileCannotBeOpened(locked).startsWith(QStringLiteral("It cannot be read: ")))
        << whyGribFileCannotBeOpened(locked).toStdString();
  }
}

// A file cut short that the reader still opens is shown, with a warning.
TEST_F(CentersTest, AFileCutShortOpensWithAWarning) {
  // GRIB messages simply follow one another, so two files joined are again a GRIB file. Taking 10
  // bytes off the end damages only the last temperature message; the wind before it stays whole
  // and can be shown.
  QByteArray two = readFile(fixture("wind_only.grb2")) + readFile(fixture("temperature.grb2"));
  const QString cut = folder.filePath(QStringLiteral("cut.grb2"));
  writeFile(cut, two.left(two.size() - 10));
  WeatherCenter center(cache, settings);
  QSignalSpy trouble(&center, &WeatherCenter::weatherFileTrouble);
  QSignalSpy invented(&center, &WeatherCenter::weatherFileInvented);
  center.addWeatherFile(cut, false);
  EXPECT_EQ(invented.count(), 1);
  ASSERT_EQ(trouble.count(), 1);
  // The length in the message is exactly what was cut off, 10 bytes, and not the size of the
  // damaged message.
  EXPECT_TRUE(trouble.at(0).at(1).toString().contains(QStringLiteral("is damaged: it ends 10 bytes before")))
      << trouble.at(0).at(1).toString().toStdString();

  // A whole file says nothing.
  center.addWeatherFile(fixture("wind_only.grb2"), false);
  EXPECT_EQ(trouble.count(), 1);
}

// A file whose pressure does not decode shows its wind, says once why the
// pressure is missing and does not offer it.
TEST_F(CentersTest, AFieldThatDoesNotDecodeIsToldAndNotOffered) {
  const QString path = QStringLiteral(WEATHER_CUT_FORECASTS "/refused/gfs_prmsl_flipped_data.grb2");
  WeatherCenter center(cache, settings);
  QSignalSpy trouble(&center, &WeatherCenter::weatherFileTrouble);
  QSignalSpy invented(&center, &WeatherCenter::weatherFileInvented);
  center.addWeatherFile(path, false);
  ASSERT_EQ(invented.count(), 1);
  // The wind is invented although another field of the same file is refused: one bad field must
  // not cost the user the rest.
  EXPECT_EQ(invented.at(0).at(0).toInt(), 1);
  ASSERT_EQ(trouble.count(), 1);
  EXPECT_EQ(trouble.at(0).at(0).toString(), path);
  const QString said = trouble.at(0).at(1).toString();
  EXPECT_TRUE(said.contains(QStringLiteral("cannot be decoded, so they are not offered: Pressure."))) << said.toStdString();
  // The pressure must be missing from the cache itself, not just from the message. Asking for it
  // by number therefore neither shows it nor repeats the warning, as the three lines below check.
  EXPECT_FALSE(cache->hasData(3, settings->resolution()));
  center.activateWeather(3);
  EXPECT_NE(settings->meteoEntity(), 3);
  EXPECT_EQ(trouble.count(), 1);
}

// A file open in the program that changes on disk: replaced by another
// forecast it is read again; cut short it warns; deleted it is let go, and
// the entity it showed with it.
TEST_F(CentersTest, AnOpenFileChangedOrDeletedOnDiskIsReadAgainOrLetGo) {
  // One center and one path go through replacing, cutting and deleting in that order, and each
  // step starts from the state the step before has left.
  WeatherCenter center(cache, settings);
  QSignalSpy trouble(&center, &WeatherCenter::weatherFileTrouble);
  const QString path = showWindFile(center);
  ASSERT_EQ(settings->meteoEntity(), 1);
  ASSERT_EQ(cache->filePath(1, settings->resolution()), path);

  // Replaced by another forecast, renamed over it as a download or copy does:
  // its own entities are listed, and the wind shown is no longer there.
  ASSERT_TRUE(replaceOnDisk(path, "temperature.grb2"));
  // wait() runs the event loop, through which news of the change arrives, and returns at the first
  // signal or after 5 seconds. It counts only signals sent while it waits, so nothing that runs
  // the event loop may stand between the change and this line.
  ASSERT_TRUE(trouble.wait(5000)) << "the replaced file was not read again";
  EXPECT_TRUE(trouble.last().at(1).toString().contains(QStringLiteral("no longer holds the forecast shown")));
  // Reading again must replace the old listing, not add to it: entity 1 goes and entity 5 comes
  // under the same path.
  EXPECT_FALSE(cache->contains(1, -1)) << "the wind of the old file is still listed";
  EXPECT_TRUE(cache->contains(5, -1)) << "the temperature of the new file is not listed";
  EXPECT_EQ(settings->meteoEntity(), 0);

  // Cut short in place: read again, with a warning.
  QByteArray whole = readFile(fixture("wind_only.grb2")) + readFile(fixture("temperature.grb2"));
  // This time the same file is overwritten, not renamed over, so both ways of changing a file are
  // covered. The cut lies in the temperature part, which leaves the wind readable.
  writeFile(path, whole.left(whole.size() - 10));
  ASSERT_TRUE(trouble.wait(5000));
  EXPECT_TRUE(trouble.last().at(1).toString().contains(QStringLiteral("is damaged")))
      << trouble.last().at(1).toString().toStdString();
  EXPECT_TRUE(cache->contains(1, -1));
  // The first step has set the shown entity to 0. The wind is shown again here so that the
  // deletion below has an entity to take away.
  center.activateWeather(1);
  ASSERT_EQ(settings->meteoEntity(), 1);

  // Deleted: let go, the entity with it, and the user told.
  trouble.clear();
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(trouble.wait(5000));
  EXPECT_TRUE(trouble.last().at(1).toString().contains(QStringLiteral("was deleted or moved while it was open")));
  EXPECT_FALSE(cache->contains(1, -1));
  EXPECT_EQ(settings->meteoEntity(), 0);
}

// The file shown replaced by another forecast that holds the entity shown as
// well: read again, the entity stays, and the user is told that what is shown
// now comes from the new file.
TEST_F(CentersTest, AShownFileReplacedByAnotherForecastIsReadAgainAndTheUserTold) {
  // The counterpart of the test above: the new file also holds entity 1, so the entity shown must
  // not fall back to 0, and the message is a different one.
  WeatherCenter center(cache, settings);
  QSignalSpy trouble(&center, &WeatherCenter::weatherFileTrouble);
  const QString path = showWindFile(center);
  ASSERT_EQ(settings->meteoEntity(), 1);

  ASSERT_TRUE(replaceOnDisk(path, "wind_msl_precip.grb2"));
  ASSERT_TRUE(trouble.wait(5000)) << "the user was not told that the file shown changed";
  // Exactly one message for one replacement; a second reading of the same change would show up
  // here.
  ASSERT_EQ(trouble.size(), 1);
  EXPECT_EQ(trouble.last().at(0).toString(), path);
  EXPECT_TRUE(trouble.last().at(1).toString().contains(QStringLiteral("changed on disk and was read again")))
      << trouble.last().at(1).toString().toStdString();
  EXPECT_EQ(settings->meteoEntity(), 1);
  EXPECT_TRUE(cache->contains(3, -1)) << "the pressure of the new file is not listed";
}

// An entity asked for before its data is there goes on the wait list. The next file that holds it
// takes it off the list, makes it the shown entity and sends the ready signal without another
// request.
TEST_F(CentersTest, ActivatingShowsCachedEntitiesOrWaitsForThem) {
  WeatherCenter center(cache, settings);
  QSignalSpy ready(&center, &WeatherCenter::weatherDataReady);
  QSignalSpy missed(&center, &WeatherCenter::missedMeteoEntity);
  QSignalSpy entity(settings.get(), &IAppSettings::meteoEntityChanged);

  center.activateWeather(1);
  ASSERT_EQ(missed.count(), 1);
  EXPECT_EQ(center.waitList(), QVector<int>({1}));
  EXPECT_EQ(ready.count(), 0);

  // Added as a download, so it lands under the resolution of the settings, where the waiting
  // entity is looked for.
  center.addWeatherFile(fixture("wind_only.grb2"), true);
  ASSERT_EQ(ready.count(), 1);
  EXPECT_EQ(ready.at(0).at(0).toInt(), 1);
  EXPECT_EQ(ready.at(0).at(1).toString(), fixture("wind_only.grb2"));
  EXPECT_EQ(settings->meteoEntity(), 1);
  EXPECT_EQ(entity.count(), 1);
  EXPECT_TRUE(center.waitList().isEmpty());

  // Asking again for the entity already shown still sends the ready signal, so callers can use it
  // to draw anew.
  center.activateWeather(1);
  EXPECT_EQ(ready.count(), 2);

  // Of two waiting entities that arrive together, the first is shown, once.
  center.assignWaitList({2, 3});
  // The file holds both 2 and 3. The count goes from 2 to 3, not to 4, and the entity sent is 2,
  // the first in the list.
  center.addWeatherFile(fixture("wind_msl_precip.grb2"), true);
  ASSERT_EQ(ready.count(), 3);
  EXPECT_EQ(ready.at(2).at(0).toInt(), 2);

  // This reset also sets the shown entity to 0 and leaves no data for entity 2, the last one made
  // ready. That the wind is gone as well is only checked after resetCache().
  center.resetMeteoEntityCache();
  EXPECT_EQ(settings->meteoEntity(), 0);
  EXPECT_FALSE(cache->hasData(2, settings->resolution()));
  center.resetCache();
  EXPECT_FALSE(cache->hasData(1, settings->resolution()));
}

// The signals of two objects go into one list, because separate spies would count them but not
// show which came first.
TEST_F(CentersTest, ResourceSwitchSignalsInOrder) {
  auto session = std::make_shared<test::FakeSession>();
  session->entries = {std::make_shared<test::FakeEntry>(1, "Global:1", GeoPoint(90, 180), GeoPoint(-90, -180)),
                      std::make_shared<test::FakeEntry>(24, "Europe:0.25", GeoPoint(70, 40), GeoPoint(30, -30))};
  // Cached and set before the connections are made, so this change of entity does not appear in
  // `order`.
  cache->addFile(fixture("wind_only.grb2"), 1);
  settings->setMeteoEntity(1);
  ResourceCenter center(settings, session, cache);
  QStringList order;
  QObject::connect(&center, &ResourceCenter::fitToBounds, [&] { order << "fit"; });
  QObject::connect(&center, &ResourceCenter::boundsUpdated,
                   [&](bool show) { order << (show ? "bounds shown" : "bounds hidden"); });
  QObject::connect(&center, &ResourceCenter::activeResourceIdChanged, [&] { order << "id"; });
  QObject::connect(settings.get(), &IAppSettings::meteoEntityChanged, [&](int e) { order << QString("entity %1").arg(e); });

  const QGeoCoordinate pacificNE(10, -140), pacificSW(-10, -160);
  center.initResource(pacificNE, pacificSW);  // the settings' resolution 1, global
  EXPECT_EQ(order, QStringList({"bounds hidden", "id"}));
  order.clear();
  // Resource 1 is already active, so choosing it again must be silent.
  center.activateResourceById(1, pacificNE, pacificSW);
  EXPECT_TRUE(order.isEmpty());
  // The map spans longitudes -160 to -140 and Europe -30 to 40, so the two share nothing and the
  // map has to be fitted. The entity is dropped before the bounds are shown, and the new id is
  // announced last.
  center.activateResourceById(24, pacificNE, pacificSW);
  EXPECT_EQ(order, QStringList({"fit", "entity 0", "bounds shown", "id"}));
  EXPECT_EQ(settings->resolution(), 24);
  EXPECT_EQ(center.activeResourceId(), 24);
  order.clear();
  // An id that no entry has and a null resource are both ignored: no signal, and no change of
  // resource.
  center.activateResourceById(99, pacificNE, pacificSW);
  center.activateResource(nullptr, pacificNE, pacificSW);
  EXPECT_TRUE(order.isEmpty());
}

// The corners are given as north, east, south, west. A region whose west is greater than its east,
// such as 175 to -170, runs across 180 degrees and is 15 degrees wide.
TEST(GeoRegionTest, IntersectionAcrossTheDateLine) {
  const GeoRegion europe(70, 40, 30, -30);
  EXPECT_TRUE(europe.intersects(GeoRegion(50, 10, 40, 0)));
  EXPECT_FALSE(europe.intersects(GeoRegion(10, -140, -10, -160)));
  // The longitudes 0 to 10 lie within Europe's, but latitudes 10 to 20 end below its southern edge
  // at 30. Both directions must overlap.
  EXPECT_FALSE(europe.intersects(GeoRegion(20, 10, 10, 0)));
  // A Pacific resource crossing 180 degrees, seen from a map east of 160 E.
  EXPECT_TRUE(GeoRegion(10, 180, -10, 160).intersects(GeoRegion(5, -170, -5, 175)));
  // The first region now ends at 170 while the second starts at 175, so 5 degrees lie between
  // them. In the line above it reached 180 and they shared 175 to 180.
  EXPECT_FALSE(GeoRegion(10, 170, -10, 160).intersects(GeoRegion(5, -170, -5, 175)));
  EXPECT_TRUE(GeoRegion(90, 180, -90, -180).intersects(europe));
  // Longitude is wrapped, 357.5 - 360 = -2.5, while latitude is cut off at 90.
  const QGeoCoordinate wrapped = toGeoCoordinate(GeoPoint(95, 357.5));
  EXPECT_DOUBLE_EQ(wrapped.longitude(), -2.5);
  EXPECT_DOUBLE_EQ(wrapped.latitude(), 90.0);  // clamped at the pole, never folded over
}

class PatternTest : public ::testing::Test {
 protected:
  QString favourite(const QString& name) const { return favouritesPath(name); }
  // Gives the text of the expected exception type E, or "no exception" when loading works. An
  // exception of another type is not caught here and makes gtest fail the test.
  template <typename E>
  std::string failureOf(const QString& path) {
    try {
      assistant.load(path);
    } catch (const E& error) {
      return error.what();
    }
    return "no exception";
  }
  WeatherRequestPatternAssistant assistant;
};

TEST_F(PatternTest, JsonRoundTrip) {
  const QString path = favourite(QStringLiteral("new/folder/trip.json"));
  // Clears what an earlier run may have left, so that save() has to make both nested folders
  // itself.
  QDir(favourite(QStringLiteral("new"))).removeRecursively();
  const WeatherRequestPattern pattern(QDateTime(QDate(2024, 6, 1), QTime(9, 41), Qt::UTC), GeoPoint(50, 10),
                                      GeoPoint(40, -5), 1, 12, 3, 8, {1, 3, 7});
  assistant.save(path, pattern);
  const QJsonObject root = QJsonDocument::fromJson(readFile(path)).object();
  EXPECT_EQ(root.value(QStringLiteral("Version")).toString(), QStringLiteral("5.0"));
  EXPECT_TRUE(root.value(QStringLiteral("Favorite")).toBool());
  const QJsonObject centre = root.value(QStringLiteral("GeoLocation")).toObject().value(QStringLiteral("Center")).toObject();
  EXPECT_EQ(centre.value(QStringLiteral("Latitude")).toDouble(), 90.0);
  EXPECT_EQ(centre.value(QStringLiteral("Longitude")).toDouble(), 5.0);
  const WeatherRequestPattern loaded = assistant.load(path);
  // The pattern was created at 9:41 and comes back as 9:00: the file keeps the hour and drops the
  // minutes.
  EXPECT_EQ(loaded.created(), QDateTime(QDate(2024, 6, 1), QTime(9, 0), Qt::UTC));
  EXPECT_EQ(loaded.meteoEntities(), std::vector<int>({1, 3, 7}));
  EXPECT_EQ(loaded.dayOffset(), 1);
  EXPECT_EQ(loaded.hourOffset(), 12);
  EXPECT_EQ(loaded.stepSize(), 3);
  EXPECT_EQ(loaded.stepsCount(), 8);
  EXPECT_DOUBLE_EQ(loaded.pointSW().longitude, -5.0);
}

TEST_F(PatternTest, JsonFailuresAndDefaults) {
  const QString path = favourite(QStringLiteral("bad.json"));
  // Both corners are empty objects, which the reader accepts. Each failure below is therefore due
  // to the one part that the test changes.
  const QByteArray location = R"("GeoLocation": {"TopRight": {}, "BottomLeft": {}})";
  // The second entity is the string "2". It is refused, not converted, and the whole list with it.
  writeFile(path, R"({"MeteoEntities": [1, "2"], )" + location + R"(, "DownloadSettings": {}})");
  EXPECT_EQ(failureOf<PatternLoadException>(path), "Incorrect meteo entities value");
  writeFile(path, R"({"MeteoEntities": [1], )" + location + "}");
  EXPECT_EQ(failureOf<PatternLoadException>(path), "Downloading setting section is missed");
  // A missing "Step" is no error and reads as 0, whereas a missing "DownloadSettings" section is
  // one.
  writeFile(path, R"({"MeteoEntities": [1], )" + location + R"(, "DownloadSettings": {"StepsCount": 4}})");
  EXPECT_EQ(assistant.load(path).stepSize(), 0);
  EXPECT_EQ(assistant.load(path).stepsCount(), 4);
  // 1e300 is a valid JSON number that no int can hold, and so is the step 1e12 below, since a
  // 32-bit int ends at 2147483647. Both must be refused before they are converted.
  writeFile(path, R"({"MeteoEntities": [1e300], )" + location + R"(, "DownloadSettings": {}})");
  EXPECT_EQ(failureOf<PatternLoadException>(path), "Incorrect meteo entities value");
  writeFile(path, R"({"MeteoEntities": [1], )" + location + R"(, "DownloadSettings": {"Step": 1e12}})");
  EXPECT_EQ(failureOf<PatternLoadException>(path), "Incorrect downloading settings value");
  EXPECT_EQ(failureOf<PatternLoadException>(favourite(QStringLiteral("missing.json"))), "File can't be opened");
}

TEST_F(PatternTest, AnOlderTextPatternIsConvertedInPlace) {
  const QString path = favourite(QStringLiteral("old.txt"));
  // Values are found by position: 40.5 comes first as the southern latitude, 10.75 ninth as the
  // eastern longitude, 2 eleventh as the day offset and 10 fourteenth as the number of steps. The
  // 5 in fifth place goes with the entities 1 and 2.
  writeFile(path, "40.5 -5.25 0 0 5 word 7 50.5 10.75 9 2 6 3 10 2023.11.20 18\n");
  const WeatherRequestPattern pattern = assistant.load(path);
  EXPECT_EQ(pattern.meteoEntities(), std::vector<int>({1, 2}));
  EXPECT_DOUBLE_EQ(pattern.pointSW().latitude, 40.5);
  EXPECT_DOUBLE_EQ(pattern.pointNE().longitude, 10.75);
  EXPECT_EQ(pattern.dayOffset(), 2);
  EXPECT_EQ(pattern.stepsCount(), 10);
  EXPECT_EQ(pattern.created(), QDateTime(QDate(2023, 11, 20), QTime(18, 0), Qt::UTC));
  // load() has put JSON into the same file and kept its .txt name, so the content and not the
  // extension tells the two forms apart.
  EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("Version")).toString(),
            QStringLiteral("5.0"));

  // Written anew because the file now holds JSON. Here a 3 in fifth place goes with the entities 1
  // and 3.
  writeFile(path, "1 2 0 0 3 w 0 3 4 0 0 0 0 0 2023.11.20 18");
  EXPECT_EQ(assistant.load(path).meteoEntities(), std::vector<int>({1, 3}));
}

TEST_F(PatternTest, TheOriginalSurvivesAFailedConversion) {
  const QString path = favourite(QStringLiteral("old-kept.txt"));
  // These 45 bytes fit below the limit of 64 set further down, while the JSON form does not.
  const QByteArray text = "40 -5 0 0 1 w 0 50 10 0 0 0 6 1 2023.11.20 18";
  writeFile(path, text);
  // No file of this process may grow past 64 bytes: the JSON form cannot be
  // written (a read-only folder would not stop root).
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it leaves the
  // write to fail with an error that the converter can handle.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one keeps its value, since a process without
  // privileges could not raise it again afterwards.
  struct rlimit small = {64, saved.rlim_max};
  setrlimit(RLIMIT_FSIZE, &small);
  const WeatherRequestPattern pattern = assistant.load(path);
  // Restored before the first expectation, because the limit holds for the whole process and would
  // also stop a test log that is written to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(pattern.meteoEntities(), std::vector<int>({1}));
  EXPECT_EQ(readFile(path), text);
  // The pattern with a star and the hidden files included also finds a half-written copy beside
  // the original; the original must be the only match.
  EXPECT_EQ(QDir(favourite(QString())).entryList({QStringLiteral("old-kept.txt*")}, QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(PatternTest, NothingIsWrittenOutsideTheFavouritesFolder) {
  QTemporaryDir elsewhere;
  const QString outside = elsewhere.filePath(QStringLiteral("sub/pattern.json"));
  // Saving outside is refused without an exception, and before the folder "sub" is made.
  assistant.save(outside, WeatherRequestPattern());
  EXPECT_FALSE(QFile::exists(outside));
  EXPECT_FALSE(QDir(elsewhere.filePath(QStringLiteral("sub"))).exists());
  // As text this path begins with the favourites folder, yet the ".." leads out of it. Comparing
  // the beginnings of unresolved paths would let it through.
  const QString escaping = favourite(QStringLiteral("../escaped.json"));
  assistant.save(escaping, WeatherRequestPattern());
  EXPECT_FALSE(QFile::exists(escaping));
  // An older text file outside is read but left as it is.
  const QString old = elsewhere.filePath(QStringLiteral("old.txt"));
  writeFile(old, "40 -5 0 0 1 w 0 50 10 0 0 0 6 1 2023.11.20 18");
  EXPECT_EQ(assistant.load(old).meteoEntities(), std::vector<int>({1}));
  EXPECT_TRUE(readFile(old).startsWith("40 -5"));
}

TEST_F(PatternTest, TheWeatherCenterSavesAndOpensCustomForecasts) {
  // Custom forecasts need neither a cache nor settings, so both may be null here.
  WeatherCenter center(nullptr, nullptr);
  QSignalSpy opened(&center, &WeatherCenter::customForecastOpenedSuccesfully);
  QSignalSpy failed(&center, &WeatherCenter::customForecastFailed);
  const QString path = favourite(QStringLiteral("centre.json"));
  // Saved under a file URL and opened by plain path below: both forms must lead to the same file.
  center.saveCustomForecastFile(QUrl::fromLocalFile(path).toString(), QGeoCoordinate(50, 10), QGeoCoordinate(40, -5),
                                1, 6, 3, 4, {5, 1});
  center.openCustomForecastFile(path);
  ASSERT_EQ(opened.count(), 1);
  // The entities come back in the order given, 5 before 1, and are not sorted.
  EXPECT_EQ(opened.at(0).at(6).value<QVector<int>>(), QVector<int>({5, 1}));
  EXPECT_EQ(opened.at(0).at(4).toInt(), 3);
  // The exception of the missing file must end inside the center and reach the user as a signal.
  center.openCustomForecastFile(favourite(QStringLiteral("none.json")));
  EXPECT_EQ(failed.count(), 1);
}

}  // namespace
}  // namespace skelvane
