// The data service's objects shared between the GUI thread and the download
// or reading threads: a download's inventory built and saved while the GUI
// thread works with local times, and a buoy file read while the GUI thread
// asks the source for its buoys. Run under ThreadSanitizer.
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
// file lists): each conversion re-reads the time zone.
qint64 useLocalTimes(const QString& path) {
  const QDateTime local(QDate(2026, 3, 5), QTime(12, 30), Qt::LocalTime);
  qint64 sum = local.toMSecsSinceEpoch() + QDateTime::currentDateTime().toUTC().toMSecsSinceEpoch();
  sum += QFileInfo(path).lastModified().toUTC().toMSecsSinceEpoch();
  return sum + QDateTime::fromMSecsSinceEpoch(sum / 3).toLocalTime().time().hour();
}

TEST(DataConcurrencyTest, AnInventoryIsBuiltOnTheDownloadThreadWhileTheGuiUsesLocalTimes) {
  QTemporaryDir folder;
  const QString grib = folder.filePath(QStringLiteral("forecast.grb2"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(WEATHER_FIXTURES "/wind_msl_precip.grb2"), grib));
  std::atomic<bool> done{false};
  std::atomic<int> built{0};
  std::thread download([&] {
    WeatherFileInventoryAssistant assistant(std::make_shared<WeatherFileFactory>(),
                                            std::make_shared<MeteoEntityAssistant>());
    for (int i = 0; i < 20; ++i) {
      const WeatherFileInventory inventory = assistant.build(grib);
      assistant.save(WeatherFileInventory::sidecarPathOf(grib), inventory);
      if (inventory.downloadDateTime().isValid()) ++built;
    }
    done = true;
  });
  qint64 sum = 0;
  while (!done.load()) sum += useLocalTimes(grib);
  download.join();
  EXPECT_EQ(built.load(), 20);
  EXPECT_NE(sum, 1);
}

QByteArray kmlOf(int buoys) {
  QByteArray kml = "<?xml version=\"1.0\"?><kml><Document>";
  for (int i = 0; i < buoys; ++i)
    kml += QStringLiteral("<Placemark><name>B%1</name><description><![CDATA[<b>Winds:</b> SW (225&#176;) %1 kts<br />]]>"
                          "</description><LookAt><longitude>%2</longitude><latitude>%3</latitude></LookAt></Placemark>")
               .arg(i)
               .arg(-179.0 + (i % 358))
               .arg(-60.0 + (i % 120))
               .toUtf8();
  return kml + "</Document></kml>";
}

TEST(DataConcurrencyTest, TheGuiAsksForBuoysWhileTheFileIsReadAndAborted) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("buoys.kml"));
  test::writeFile(path, kmlOf(3000));
  BuoyDataSource source;
  int seen = 0;
  for (int round = 0; round < 6; ++round) {
    source.load(path);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(round % 2 ? 5 : 200);
    while (std::chrono::steady_clock::now() < until) {
      const int count = source.count();
      const BuoyRecord last = source.buoyAt(count - 1);
      BuoyRecord record = source.buoyByIndex(count / 2);
      source.fillParameters(record);
      seen += static_cast<int>(source.buoysInBox(GeoPoint(60, 180), GeoPoint(-60, -180)).size()) + last.index();
      (void)useLocalTimes(path);
    }
    if (round % 2) source.abort();
  }
  source.abort();
  EXPECT_GT(seen, 0);
}

TEST(DataConcurrencyTest, TheModelRenamesAndLoadsFilesOnAnotherThread) {
  QTemporaryDir folder;
  BuoysDataModel::Services services;
  services.source = std::make_shared<BuoyDataSource>();
  services.folder = folder.path();
  BuoysDataModel model(services);
  std::atomic<bool> done{false};
  std::thread download([&] {
    for (int i = 0; i < 5; ++i) {
      const QString path = folder.filePath(QStringLiteral("buoys_%1.kml").arg(i));
      test::writeFile(path, kmlOf(50));
      model.onLoadingSucceeded(path.toStdString());
    }
    done = true;
  });
  while (!done.load()) {
    (void)useLocalTimes(folder.path());
    (void)model.databaseSize();
    model.update(QGeoCoordinate(60, 180), QGeoCoordinate(-60, -180));
  }
  download.join();
  model.cancelDownloading();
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
