/*
 * Runs whole downloads against a service on this machine and checks what the download centre tells
 * the GUI thread and what it leaves on disk. The fixture logs in, waits for the catalogue and
 * empties the downloads folder; a test then starts a download, waits for its end and compares the
 * centre's signals, kept as short texts. Those texts come through queued connections, so they
 * appear only once the test thread handles its events. Some tests put a faulty service or
 * inventory assistant in the way to see how failed, cancelled and replaced downloads end.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <mutex>

#include "LocalServiceFixture.h"
#include "base/AppSettings.h"
#include "base/DataPaths.h"
#include "base/MeteoEntityId.h"
#include "data/DataServiceSession.h"
#include "data/DownloadCenter.h"
#include "data/WeatherLoader.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/PatternExceptions.h"
#include "weather/WeatherCache.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherFileInventoryAssistant.h"

namespace skelvane {
namespace {

using test::LocalService;
using test::waitUntil;

// The centre's signals in the order the GUI thread receives them.
struct CenterLog : QObject {
  // The log is the context object of each connection, so destroying it ends them. Tests declare it
  // after the centre, and it is therefore destroyed first.
  explicit CenterLog(DownloadCenter& center) {
    // Turns a signal into one line such as "failed[1] Service temporarily unavailable": name,
    // entity ids in brackets, then any extra text. Tests compare these lines word for word, so a
    // new format here breaks their expectations.
    const auto record = [this](const QString& name, const QVector<int>& entities, const QString& extra = {}) {
      QStringList list;
      for (int e : entities) list << QString::number(e);
      events << name + QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']') +
                    (extra.isEmpty() ? QString() : QLatin1Char(' ') + extra);
    };
    connect(&center, &DownloadCenter::downloadStarted, this, [this] { events << QStringLiteral("started"); },
            Qt::QueuedConnection);
    connect(
        &center, &DownloadCenter::progress, this,
        [this](const QVector<int>&, int current, int total) { progress << qMakePair(current, total); },
        Qt::QueuedConnection);
    connect(
        &center, &DownloadCenter::downloadFinished, this,
        [record](const QVector<int>& e) { record(QStringLiteral("finished"), e); }, Qt::QueuedConnection);
    connect(
        &center, &DownloadCenter::downloadSucceeded, this,
        [record](const QVector<int>& e, const QString&) { record(QStringLiteral("succeeded"), e); },
        Qt::QueuedConnection);
    // The sidecar must lie beside the file when the signal is emitted.
    connect(
        &center, &DownloadCenter::downloadSucceeded, this,
        [this](const QVector<int>&, const QString& path) {
          // A direct connection runs this on the thread that emits the signal, so both fields are
          // written under the lock, and a test takes the same lock to read them.
          std::lock_guard<std::mutex> lock(mutex);
          file = path;
          // The sidecar's path is the file's with "property" added. Asked from a queued slot, this
          // could find a sidecar that was written only after the signal.
          sidecarAtSuccess = QFileInfo::exists(path + QStringLiteral("property"));
        },
        Qt::DirectConnection);
    connect(
        &center, &DownloadCenter::downloadFailed, this,
        [record](const QVector<int>& e, const QString& error) { record(QStringLiteral("failed"), e, error); },
        Qt::QueuedConnection);
    connect(
        &center, &DownloadCenter::downloadTerminated, this,
        [record](const QVector<int>& e) { record(QStringLiteral("terminated"), e); }, Qt::QueuedConnection);
    connect(
        &center, &DownloadCenter::downloadCancel, this,
        [record](const QVector<int>& e) { record(QStringLiteral("cancel"), e); }, Qt::QueuedConnection);
    connect(
        &center, &DownloadCenter::suggestToSwitchResource, this,
        [this](int id, const QString& text) { events << QStringLiteral("suggest %1 %2").arg(id).arg(text); },
        Qt::QueuedConnection);
  }
  // True as soon as one end is in the list; finished and cancel don't count, as another line
  // follows them. An end left from an earlier download counts too, so events must be cleared
  // before waiting for the next one.
  bool waitForEnd() {
    return waitUntil([&] {
      return std::any_of(events.begin(), events.end(), [](const QString& e) {
        return e.startsWith(QStringLiteral("succeeded")) || e.startsWith(QStringLiteral("failed")) ||
               e.startsWith(QStringLiteral("terminated"));
      });
    });
  }
  QStringList events;
  QVector<QPair<int, int>> progress;
  // Written on the download thread.
  std::mutex mutex;
  QString file;
  bool sidecarAtSuccess = false;
};

class DownloadCenterTest : public ::testing::Test {
 protected:
  // The catalogue has to be there before a download starts, hence the wait for the login. The
  // downloads folder does not depend on the temporary home, so leftovers of earlier tests are
  // removed before its files are counted.
  void SetUp() override {
    defaultEndpoint = test::defaultService().endpoint();
    settings = std::make_shared<AppSettings>(nullptr, home.filePath(QStringLiteral("s.ini")));
    settings->load();
    session = std::make_shared<DataServiceSession>(assistant);
    session->login(QString::fromLatin1(test::kLogin), QString::fromLatin1(test::kPassword));
    session->waitForLogins();
    ASSERT_FALSE(session->allEntries().empty());
    QDir(downloadsPath(QString())).removeRecursively();
  }
  // Runs even when an ASSERT has left the test body early, so the next test does not start with
  // the endpoint of a service that is gone.
  void TearDown() override { test::pointConfigurationAt(defaultEndpoint); }

  // Without an argument the real inventory assistant is used; a test passes its own maker to make
  // that step fail. The default makers capture this, so the centre must not outlive the fixture.
  std::unique_ptr<DownloadCenter> makeCenter(DownloadCenter::InventoryAssistantMaker inventory = {}) {
    if (!inventory)
      inventory = [this] {
        return std::make_shared<WeatherFileInventoryAssistant>(std::make_shared<WeatherFileFactory>(), assistant);
      };
    return std::make_unique<DownloadCenter>(
        settings, session, [this] { return std::make_shared<WeatherLoader>(session, assistant); }, inventory);
  }
  // Sidecars are listed along with weather files, so one complete download counts as two; folders
  // are left out.
  QStringList downloads() const { return QDir(downloadsPath(QString())).entryList(QDir::Files); }

  QTemporaryDir home;
  QString defaultEndpoint;
  std::shared_ptr<MeteoEntityAssistant> assistant = std::make_shared<MeteoEntityAssistant>();
  std::shared_ptr<AppSettings> settings;
  std::shared_ptr<DataServiceSession> session;
};

const QGeoCoordinate kNorthEast(50.0, 10.0);
const QGeoCoordinate kSouthWest(40.0, -5.0);


// No duration or step has been set for resource 1, so both have to come from the catalogue. The
// order of the signals is checked too: started first, finished just before succeeded.
TEST_F(DownloadCenterTest, DownloadsWritesTheSidecarAndTheFileOpensWithItsSteps) {
  settings->setResolution(1);
  auto center = makeCenter();
  CenterLog log(*center);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Wind);
  ASSERT_TRUE(log.waitForEnd());
  ASSERT_EQ(log.events.last(), QStringLiteral("succeeded[1]")) << log.events.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(log.events.first(), QStringLiteral("started"));
  EXPECT_EQ(log.events.at(log.events.size() - 2), QStringLiteral("finished[1]"));
  // Duration and step came from the catalogue entry and were stored.
  EXPECT_EQ(settings->forecastDuration(1), 240);
  EXPECT_EQ(settings->forecastStep(1), 3);

  ASSERT_FALSE(log.progress.isEmpty());
  EXPECT_EQ(log.progress.first().first, 0);
  EXPECT_EQ(log.progress.last().first, log.progress.last().second);
  std::lock_guard<std::mutex> lock(log.mutex);
  EXPECT_TRUE(log.sidecarAtSuccess);
  EXPECT_EQ(QFileInfo(log.file).absolutePath() + QLatin1Char('/'), QFileInfo(downloadsPath(QString())).absolutePath() + QLatin1Char('/'));

  WeatherCache cache(assistant);
  ASSERT_TRUE(cache.addFile(log.file, 1));
  EXPECT_TRUE(cache.contains(MeteoEntityId::Wind, 1));
  WeatherFile file;
  file.open(log.file.toStdString());
  ASSERT_GT(file.count(), 1);
  const auto times = file.times();
  // Three-hour steps over the asked span.
  ASSERT_GE(times.size(), 2u);
  double value = 0.0;
  EXPECT_TRUE(file.valueAt(45.0, 2.0, MeteoEntityId::Wind, &value));

  const auto inventory = WeatherFileInventoryAssistant(std::make_shared<WeatherFileFactory>(), assistant)
                             .load(log.file + QStringLiteral("property"));
  EXPECT_EQ(inventory.meteoEntities().front(), MeteoEntityId::Wind);
}

TEST_F(DownloadCenterTest, CancelReturnsAtOnceAndLeavesNoPartialFile) {
  LocalService slow;
  ASSERT_TRUE(slow.start({"--fault", "stall-before-attachment"}));
  test::pointConfigurationAt(slow.endpoint());
  auto center = makeCenter();
  CenterLog log(*center);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Combo);
  QThread::msleep(300);  // the service holds the answer back
  QElapsedTimer timer;
  timer.start();
  center->cancelWeatherDownloading();
  EXPECT_LT(timer.elapsed(), 50);  // the GUI thread never waits for the transfer
  ASSERT_TRUE(log.waitForEnd());
  // mid(1) drops started. The cancel is told first, then finished and terminated close the
  // download; neither succeeded nor failed may appear.
  EXPECT_EQ(log.events.mid(1), QStringList({QStringLiteral("cancel[4]"), QStringLiteral("finished[4]"),
                                            QStringLiteral("terminated[4]")}));
  EXPECT_TRUE(downloads().isEmpty()) << downloads().join(QLatin1Char(' ')).toStdString();

  // The next download is a download of its own, not a terminated one.
  test::pointConfigurationAt(defaultEndpoint);
  // Without this the old terminated[4] would satisfy waitForEnd() at once.
  log.events.clear();
  center->loadCustomForecast(kNorthEast, kSouthWest, 0, 6, 3, 4, {MeteoEntityId::Pressure});
  ASSERT_TRUE(log.waitForEnd());
  EXPECT_EQ(log.events.last(), QStringLiteral("succeeded[3]")) << log.events.join(QLatin1Char('|')).toStdString();
}

TEST_F(DownloadCenterTest, ACancelWhileIdleLeavesTheNextCustomDownloadAlone) {
  LocalService failing;
  // The test relies on start() to make this service the configured one. Of the error given here,
  // just the text after the colon is expected in the signal.
  ASSERT_TRUE(failing.start({"--fault", "service-error", "--error", "3:Service temporarily unavailable"}));
  auto center = makeCenter();
  CenterLog log(*center);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Wind);
  ASSERT_TRUE(log.waitForEnd());
  // The first download has already ended, so there is nothing to cancel. If the request were
  // remembered, the next download would end as terminated[1] in place of failed[1].
  center->cancelWeatherDownloading();
  log.events.clear();
  center->loadCustomForecast(kNorthEast, kSouthWest, 0, 6, 3, 4, {MeteoEntityId::Wind});
  ASSERT_TRUE(log.waitForEnd());
  EXPECT_EQ(log.events.last(), QStringLiteral("failed[1] Service temporarily unavailable"));
}

TEST_F(DownloadCenterTest, AStartedDownloadReplacedByANewOneEndsAsTerminated) {
  LocalService slow;
  ASSERT_TRUE(slow.start({"--fault", "stall-before-attachment"}));
  auto center = makeCenter();
  CenterLog log(*center);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Wind);
  // Gives the first download time to reach the stalled service before the endpoint changes for the
  // second.
  QThread::msleep(300);
  test::pointConfigurationAt(defaultEndpoint);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Pressure);
  // waitForEnd() would already stop at the first download's terminated[1], so the wait is for the
  // second one's success.
  ASSERT_TRUE(waitUntil([&] { return log.events.contains(QStringLiteral("succeeded[3]")); }));
  EXPECT_TRUE(log.events.contains(QStringLiteral("terminated[1]")));
  EXPECT_EQ(log.events.filter(QStringLiteral("[1]")).size(), 2);  // finished and terminated, once each
  EXPECT_EQ(downloads().size(), 2);                                 // the file and its sidecar
}

TEST_F(DownloadCenterTest, AnInventoryThatCannotBeBuiltIsAFailureWithItsText) {
  struct Refusing : IWeatherFileInventoryAssistant {
    WeatherFileInventory load(const QString&) override { return WeatherFileInventory(); }
    void save(const QString&, const WeatherFileInventory&) override {}
    WeatherFileInventory build(const QString&) override {
      throw InventoryBuildException("Corresponding weather file not found");
    }
    // Goes through build(), so the inventory fails with the same text whichever of the two the
    // centre calls.
    WeatherFileInventory buildFrom(const QString& path, IWeatherFile&) override { return build(path); }
  };
  auto center = makeCenter([] { return std::make_shared<Refusing>(); });
  CenterLog log(*center);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Wind);
  ASSERT_TRUE(log.waitForEnd());
  const QString failure = log.events.last();
  EXPECT_TRUE(failure.startsWith(QStringLiteral("failed[1] Corresponding weather file not found. ")))
      << failure.toStdString();
  EXPECT_TRUE(failure.contains(QStringLiteral("was removed"))) << failure.toStdString();
  // Never a file on disk that the saved files do not list.
  EXPECT_TRUE(downloads().isEmpty()) << downloads().join(QLatin1Char(' ')).toStdString();
}

TEST_F(DownloadCenterTest, ADownloadWhoseInventoryCannotBeWrittenIsReportedAndRemoved) {
  // The real assistant, with a folder in the sidecar's place: no user, not
  // even root, can write the sidecar there.
  struct Blocked : IWeatherFileInventoryAssistant {
    explicit Blocked(std::shared_ptr<IWeatherFileInventoryAssistant> assistant) : real(std::move(assistant)) {}
    WeatherFileInventory load(const QString& sidecar) override { return real->load(sidecar); }
    WeatherFileInventory build(const QString& path) override { return real->build(path); }
    WeatherFileInventory buildFrom(const QString& path, IWeatherFile& file) override {
      return real->buildFrom(path, file);
    }
    void save(const QString& sidecar, const WeatherFileInventory& inventory) override {
      // The folder must stand at the sidecar's path before the real save runs, as a file cannot be
      // opened for writing where a folder is.
      QDir().mkpath(sidecar);
      real->save(sidecar, inventory);
    }
    std::shared_ptr<IWeatherFileInventoryAssistant> real;
  };
  auto center = makeCenter([this] {
    return std::make_shared<Blocked>(
        std::make_shared<WeatherFileInventoryAssistant>(std::make_shared<WeatherFileFactory>(), assistant));
  });
  CenterLog log(*center);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Wind);
  ASSERT_TRUE(log.waitForEnd());
  const QString failure = log.events.last();
  EXPECT_TRUE(failure.startsWith(QStringLiteral("failed[1] The inventory "))) << failure.toStdString();
  EXPECT_TRUE(failure.contains(QStringLiteral("could not be written")) && failure.contains(QStringLiteral("was removed")))
      << failure.toStdString();
  EXPECT_FALSE(log.events.contains(QStringLiteral("succeeded[1]")));
  // Only files are listed, so the folder planted at the sidecar's path would not be counted here.
  EXPECT_TRUE(downloads().isEmpty()) << downloads().join(QLatin1Char(' ')).toStdString();
}

// Three requests on one centre: a duration of 0, a step of 0, and waves. The first two end in
// failures with texts of their own; the third brings a suggestion first.
TEST_F(DownloadCenterTest, BadSettingsAndSuggestionsAreReportedOnTheCallersThread) {
  settings->setResolution(1);
  settings->setForecastDuration(1, 0);
  settings->setForecastStep(1, 3);
  auto center = makeCenter();
  CenterLog log(*center);
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Wind);
  ASSERT_TRUE(log.waitForEnd());
  EXPECT_TRUE(log.events.contains(QStringLiteral("failed[1] forecastDuration lesser zero")));

  settings->setForecastDuration(1, 24);
  settings->setForecastStep(1, 0);
  log.events.clear();
  center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Wind);
  ASSERT_TRUE(log.waitForEnd());
  EXPECT_TRUE(log.events.contains(QStringLiteral("failed[1] ") + QString::fromLatin1(WeatherLoader::kBadStepText)))
      << log.events.join(QLatin1Char('|')).toStdString();

  // Waves are served by the North Atlantic entry, not the global one.
  settings->setForecastStep(1, 3);
  log.events.clear();
  center->loadWeather(QGeoCoordinate(50, -30), QGeoCoordinate(40, -40), MeteoEntityId::Wave);
  // A suggestion is not an end, so waitForEnd() is of use only after the other resource has been
  // accepted.
  ASSERT_TRUE(waitUntil([&] { return !log.events.filter(QStringLiteral("suggest")).isEmpty(); }));
  EXPECT_EQ(log.events.filter(QStringLiteral("suggest")).first(),
            QStringLiteral("suggest 12 North Atlantic waves:0.25\u02DA/25km, 60 hours"));
  // No second loadWeather() is needed: the centre carries on with the waves it was asked for,
  // which end as succeeded[7].
  center->changeResolutionAccepted();
  ASSERT_TRUE(log.waitForEnd());
  EXPECT_EQ(log.events.last(), QStringLiteral("succeeded[7]")) << log.events.join(QLatin1Char('|')).toStdString();
}

// The west edge 170 is greater than the east edge -170, so a full turn is added to the east: -170
// + 360 = 190. The box stays 20 degrees wide instead of becoming the 340 degrees on the other
// side.
TEST(DownloadCenterBoxTest, ABoxAcrossTheDateLineIsAskedWithAnEastAbove180) {
  const GeoRegion region = DownloadCenter::regionOf(QGeoCoordinate(10, -170), QGeoCoordinate(-10, 170));
  EXPECT_DOUBLE_EQ(region.southWest.longitude, 170.0);
  EXPECT_DOUBLE_EQ(region.northEast.longitude, 190.0);
}

TEST_F(DownloadCenterTest, DestroyingTheCentreDuringADownloadReachesNoDeadObject) {
  LocalService slow;
  ASSERT_TRUE(slow.start({"--fault", "stall-before-attachment"}));
  // Each centre is destroyed at the end of its round, after 0, 50 and 100 ms, so the destructor
  // meets the download at different points of its course.
  for (int i = 0; i < 3; ++i) {
    auto center = makeCenter();
    center->loadWeather(kNorthEast, kSouthWest, MeteoEntityId::Combo);
    QThread::msleep(50 * i);
  }
  EXPECT_TRUE(downloads().isEmpty());
}

}  // namespace
}  // namespace skelvane
