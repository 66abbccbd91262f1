// The data service's objects shared between the GUI thread and the download
// or reading threads: a download's inventory built and saved while the GUI
// thread works with local times, and a buoy file read while the GUI thread
// asks the source for its buoys. Each test checks what the threads end with
// and what each saw on the way; ThreadSanitizer sees the accesses.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "LocalServiceFixture.h"
#include "ShellTestEnvironment.h"
#include "base/MeteoEntityId.h"
#include "data/BuoyDataSource.h"
#include "data/BuoysDataModel.h"
#include "data/WeatherLoader.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherFileInventoryAssistant.h"

namespace skelvane {
namespace {

// Work with local times as the GUI thread does it all the time (labels,
// file lists): each conversion re-reads the time zone. True when each comes
// back as it went in.
bool localTimesAgree(const QString& path) {
  const QDateTime local(QDate(2026, 3, 5), QTime(12, 30), Qt::LocalTime);
  const QDateTime back = QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch()).toLocalTime();
  const QDateTime modified = QFileInfo(path).lastModified();
  return back.date() == local.date() && back.time() == local.time() &&
         modified.toUTC().toLocalTime() == modified && QDateTime::currentDateTime().isValid();
}

// The same fields, and download times the same to the hour, as far as a
// sidecar keeps them.
bool sameInventory(const WeatherFileInventory& a, const WeatherFileInventory& b) {
  const auto hourOf = [](const QDateTime& time) {
    const QDateTime utc = time.toUTC();
    return QDateTime(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC);
  };
  return hourOf(a.downloadDateTime()) == hourOf(b.downloadDateTime()) && a.meteoEntities() == b.meteoEntities() &&
         a.topRight().latitude == b.topRight().latitude && a.topRight().longitude == b.topRight().longitude &&
         a.bottomLeft().latitude == b.bottomLeft().latitude && a.bottomLeft().longitude == b.bottomLeft().longitude;
}

TEST(DataConcurrencyTest, AnInventoryIsBuiltOnTheDownloadThreadWhileTheGuiUsesLocalTimes) {
  QTemporaryDir folder;
  const QString grib = folder.filePath(QStringLiteral("forecast.grb2"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(WEATHER_FIXTURES "/wind_msl_precip.grb2"), grib));
  WeatherFileInventoryAssistant assistant(std::make_shared<WeatherFileFactory>(),
                                          std::make_shared<MeteoEntityAssistant>());
  const WeatherFileInventory expected = assistant.build(grib);
  ASSERT_TRUE(expected.downloadDateTime().isValid());
  ASSERT_FALSE(expected.meteoEntities().empty());
  std::atomic<bool> done{false};
  std::atomic<int> built{0};
  std::thread download([&] {
    WeatherFileInventoryAssistant downloads(std::make_shared<WeatherFileFactory>(),
                                            std::make_shared<MeteoEntityAssistant>());
    for (int i = 0; i < 20; ++i) {
      const WeatherFileInventory inventory = downloads.build(grib);
      downloads.save(WeatherFileInventory::sidecarPathOf(grib), inventory);
      if (sameInventory(inventory, expected)) ++built;
    }
    done = true;
  });
  int conversions = 0;
  int wrongTimes = 0;
  for (; !done.load(); ++conversions) wrongTimes += localTimesAgree(grib) ? 0 : 1;
  download.join();
  EXPECT_EQ(built.load(), 20);
  EXPECT_GT(conversions, 0);
  EXPECT_EQ(wrongTimes, 0) << "of " << conversions;
  // The sidecar saved last reads back whole.
  EXPECT_TRUE(sameInventory(assistant.load(WeatherFileInventory::sidecarPathOf(grib)), expected));
}

// Buoy i of the file reports a wind of i knots.
QByteArray kmlOf(int buoys) {
  QByteArray kml = "<?xml version=\"1.0\"?><kml><Document>";
  for (int i = 0; i < buoys; ++i)
    kml += QStringLiteral("<Placemark><name>B%1</name><description><![CDATA["
                          "<b>Last Updated:</b> 06/07/2019 1950 UTC<br />\n<b>Winds:</b> SW (225&#176;) %1 kts<br />\n]]>"
                          "</description><LookAt><longitude>%2</longitude><latitude>%3</latitude></LookAt></Placemark>")
               .arg(i)
               .arg(-179.0 + (i % 358))
               .arg(-60.0 + (i % 120))
               .toUtf8();
  return kml + "</Document></kml>";
}

// kmlOf(n) holds n buoys, of which those of a latitude above -60 lie inside
// the box of the whole world up to 60 degrees either side.
constexpr int kBuoys = 3000;
const GeoPoint kNorthEast(60, 180);
const GeoPoint kSouthWest(-60, -180);
constexpr int insideTheBox(int buoys) { return buoys - (buoys + 119) / 120; }

TEST(DataConcurrencyTest, TheGuiAsksForBuoysWhileTheFileIsReadAndAborted) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("buoys.kml"));
  test::writeFile(path, kmlOf(kBuoys));
  BuoyDataSource source;
  std::atomic<int> finished{0};
  std::atomic<int> ended{0};
  QObject::connect(&source, &IBuoyDataSource::loadingFinished, [&] { ++finished; });
  QObject::connect(&source, &IBuoyDataSource::loadingSuccessfullyCompleted, [&] { ++ended; });
  QObject::connect(&source, &IBuoyDataSource::loadingAborted, [&] { ++ended; });
  // Each answer the GUI thread gets is of all of the file or of none of it,
  // never of a part; between two answers a read may start or end.
  int whole = 0;
  int torn = 0;
  int wrongTimes = 0;
  const auto isBuoy = [](const BuoyRecord& record, int index) {
    return record.index() == -1 || (record.index() == index && record.name() == QStringLiteral("B%1").arg(index));
  };
  const auto observedWhole = [](const BuoyRecord& record) {
    const auto& observations = record.observations();
    return observations.size() == 1 && observations[0].name() == QStringLiteral("Winds") &&
           observations[0].value() == float(record.index());
  };
  const auto look = [&] {
    const int count = source.count();
    if (count == 0) return;
    const BuoyRecord last = source.buoyAt(count - 1);
    BuoyRecord record = source.buoyByIndex(count / 2);
    const bool filled = source.fillParameters(record);
    const size_t inside = source.buoysInBox(kNorthEast, kSouthWest).size();
    const bool answersWhole = count == kBuoys && isBuoy(last, count - 1) && isBuoy(record, count / 2) &&
                              (!filled || observedWhole(record)) &&
                              (inside == 0 || inside == size_t(insideTheBox(kBuoys)));
    if (!answersWhole)
      ++torn;
    else if (last.index() >= 0 && filled && inside > 0)
      ++whole;
  };
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    source.load(path);
    const bool aborted = round % 2;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(aborted ? 5 : 200);
    while (std::chrono::steady_clock::now() < until) {
      look();
      wrongTimes += localTimesAgree(path) ? 0 : 1;
    }
    if (aborted) {
      source.abort();
    } else {
      ASSERT_TRUE(test::waitUntil([&] { return finished.load() == round + 1; })) << round;
      EXPECT_EQ(source.count(), kBuoys) << "a read left to run ends with every buoy, round " << round;
    }
    look();
  }
  source.abort();
  EXPECT_EQ(finished.load(), kRounds) << "each read ends once";
  EXPECT_EQ(ended.load(), kRounds) << "each read ends completed or aborted";
  EXPECT_GE(whole, kRounds / 2);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(wrongTimes, 0);
}

TEST(DataConcurrencyTest, TheModelRenamesAndLoadsFilesOnAnotherThread) {
  QTemporaryDir folder;
  BuoysDataModel::Services services;
  services.source = std::make_shared<BuoyDataSource>();
  services.folder = folder.path();
  BuoysDataModel model(services);
  constexpr int kFileBuoys = 50;
  const auto shown = [&] {
    auto elements = model.data();
    return elements.count(&elements);
  };
  std::atomic<bool> done{false};
  std::thread download([&] {
    for (int i = 0; i < 5; ++i) {
      const QString path = folder.filePath(QStringLiteral("buoys_%1.kml").arg(i));
      test::writeFile(path, kmlOf(kFileBuoys));
      model.onLoadingSucceeded(path.toStdString());
    }
    done = true;
  });
  // The map shows the buoys of one whole file or none.
  int torn = 0;
  int wrongTimes = 0;
  while (!done.load()) {
    wrongTimes += localTimesAgree(folder.path()) ? 0 : 1;
    const int size = model.databaseSize();
    torn += size == 0 || size == kFileBuoys ? 0 : 1;
    model.update(QGeoCoordinate(60, 180), QGeoCoordinate(-60, -180));
    torn += shown() == 0 || shown() == insideTheBox(kFileBuoys) ? 0 : 1;
  }
  download.join();
  ASSERT_TRUE(test::waitUntil([&] { return model.databaseSize() == kFileBuoys; })) << "the last file is read whole";
  model.update(QGeoCoordinate(60, 180), QGeoCoordinate(-60, -180));
  EXPECT_EQ(shown(), insideTheBox(kFileBuoys));
  model.cancelDownloading();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(wrongTimes, 0);
  EXPECT_LE(QDir(folder.path()).entryList(QDir::Files).size(), 3);
}

TEST(DataConcurrencyTest, LoginsWhileDownloadsRunLeaveEachDownloadItsHandles) {
  test::defaultService();
  const auto session = std::make_shared<DataServiceSession>(std::make_shared<MeteoEntityAssistant>());
  const auto login = [&] { session->login(QString::fromLatin1(test::kLogin), QString::fromLatin1(test::kPassword)); };
  login();
  ASSERT_TRUE(test::waitUntil([&] { return session->resourceToken() != nullptr; }));
  QTemporaryDir folder;
  test::RecordingCallback callback;
  WeatherLoader loader(session, std::make_shared<MeteoEntityAssistant>());
  loader.setCallback(&callback);
  loader.setDownloadFolder(folder.path());
  int succeeded = 0;
  for (int round = 0; round < 3; ++round) {
    const QDateTime start = QDateTime::currentDateTimeUtc();
    loader.load(GeoRegion(50, 10, 40, -5), {MeteoEntityId::Wind}, start, start.addSecs(24 * 3600), 3 * 3600, 1);
    login();  // replaces the session's handles while the download uses them
    ASSERT_TRUE(test::waitUntil([&] { return callback.ended(); }));
    if (callback.last().kind == "succeeded") ++succeeded;
    callback.onLoadingProgress(0, 0);  // the next round ends anew
  }
  EXPECT_EQ(succeeded, 3);
  session->waitForLogins();
}

}  // namespace
}  // namespace skelvane
