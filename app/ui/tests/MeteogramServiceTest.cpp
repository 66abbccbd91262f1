// The meteogram against skelvane-local-service: its point forecast, the
// reuse of a download, failures and the land test.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>

#include "LocalServiceFixture.h"
#include "base/DataPaths.h"
#include "base/MeteoEntityId.h"
#include "base/ServiceRegistry.h"
#include "data/DataServiceSession.h"
#include "data/WeatherLoader.h"
#include "ui/MeteoGramm.h"
#include "ui/TimeLabelSequence.h"
#include "weather/DepthData.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherFile.h"
#include "zarvoRender.h"

namespace skelvane {
namespace {

using test::waitUntil;

// A weather loader that keeps a copy of every downloaded file (the
// meteogram deletes its own) and counts the downloads asked for.
class CopyingLoader : public IWeatherLoader, public IWeatherLoaderCallback {
 public:
  // Construction leaves the wrapped loader's callback as it is; the forwarding starts once
  // setCallback is given a receiver.
  CopyingLoader(std::shared_ptr<IWeatherLoader> loader, QString copyFolder)
      : loader_(std::move(loader)), copyFolder_(std::move(copyFolder)) {}
  // The wrapped loader is shared and may outlive this object, so it must not keep a pointer to it.
  ~CopyingLoader() override { loader_->setCallback(nullptr); }

  // Puts this object between the wrapped loader and the receiver. The receiver is stored before
  // the wrapped loader learns of this object, so an event arriving at once already has somewhere
  // to go. A null callback detaches the wrapped loader as well, which matters because the on...
  // methods use receiver_ without a check.
  void setCallback(IWeatherLoaderCallback* callback) override {
    receiver_ = callback;
    loader_->setCallback(callback ? this : nullptr);
  }
  void setDownloadFolder(const QString& folder) override {
    folder_ = folder;
    loader_->setDownloadFolder(folder);
  }
  void setUserAgent(const QString& text) override { loader_->setUserAgent(text); }
  void load(const GeoRegion& region, const std::vector<int>& entities, const QDateTime& start, const QDateTime& end,
            int stepSeconds, int resourceId) override {
    // Counted before the call is passed on, so a download that fails is counted too.
    ++loads;
    loader_->load(region, entities, start, end, stepSeconds, resourceId);
  }
  void stop() override { loader_->stop(); }
  void cancel() override { loader_->cancel(); }
  void abandon() override { loader_->abandon(); }
  void acceptSuggestion() override { loader_->acceptSuggestion(); }
  void rejectSuggestion() override {
    ++rejections;
    loader_->rejectSuggestion();
  }

  void onLoadingProgress(int current, int total) override { receiver_->onLoadingProgress(current, total); }
  // The copy must be finished before the receiver hears of the file, because the receiver may
  // delete it inside that call. The number comes from ++copies, so the first download becomes
  // copy-1.grb2 and the second copy-2.grb2.
  void onLoadingSucceeded(const std::string& path) override {
    const QString copy = QDir(copyFolder_).filePath(QStringLiteral("copy-%1.grb2").arg(++copies));
    // QFile::copy does not overwrite, so a file already there under this name would otherwise stay
    // and be read as the new download.
    QFile::remove(copy);
    QFile::copy(QString::fromStdString(path), copy);
    lastCopy = copy.toStdString();
    lastPath = path;
    receiver_->onLoadingSucceeded(path);
  }
  void onLoadingFailed(const std::string& text) override { receiver_->onLoadingFailed(text); }
  void onResourceSuggested(int resourceId) override { receiver_->onResourceSuggested(resourceId); }

  // The counters are atomic because the download thread and the test's thread can both touch them.
  std::atomic<int> loads{0};
  std::atomic<int> rejections{0};
  std::atomic<int> copies{0};
  // Written on the download thread before the meteogram hears of the file.
  std::string lastCopy;
  std::string lastPath;
  QString folder_;

 private:
  std::shared_ptr<IWeatherLoader> loader_;
  QString copyFolder_;
  IWeatherLoaderCallback* receiver_ = nullptr;
};

// Sea south-west of Ireland, off the grid's points of every resource.
const QGeoCoordinate kAtSea(47.3, -15.6);
// Inland Newfoundland, inside the North Atlantic wave resource.
const QGeoCoordinate kOnLand(48.6, -56.0);

// Each test gets its own session, assistant, clock and folder for copies, but the settings come
// from the process-wide registry. A value changed there stays for the next test unless SetUp or
// the test itself sets it back.
class MeteogramServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Remembered so that the configuration can be pointed back here after a test has started a
    // second service.
    defaultEndpoint = test::defaultService().endpoint();
    qputenv("SKELVANE_DATA_DIR", QByteArray(ZARVO_DATA_FOLDER));
    settings = ServiceRegistry::instance().appSettings();
    ASSERT_TRUE(settings);
    settings->setResolution(1);
    settings->setUnitValue(1, 5);   // knots
    settings->setUnitValue(2, 17);  // hPa
    settings->setUnitValue(3, 33);  // degrees C
    settings->setUnitValue(4, 49);  // mm
    settings->setUnitValue(6, 51);  // m
    session = std::make_shared<DataServiceSession>(assistant);
    session->login(QString::fromLatin1(test::kLogin), QString::fromLatin1(test::kPassword));
    // The login has to be finished before the entries are looked at in the next check; the tests
    // need them to find a resource to download.
    session->waitForLogins();
    ASSERT_FALSE(session->allEntries().empty());
  }
  void TearDown() override {
    // Done here as well as in the test that switches services, since a failed ASSERT leaves the
    // test body early.
    test::pointConfigurationAt(defaultEndpoint);
    qunsetenv("SKELVANE_DATA_DIR");
  }

  // Builds a meteogram on the fixture's own session, settings and clock. Its factories capture the
  // fixture, so the meteogram must not outlive it; the tests keep it in a local variable for that
  // reason.
  std::unique_ptr<MeteoGramm> makeMeteogram() {
    MeteogramServices services;
    services.settings = settings;
    services.session = session;
    services.assistant = assistant;
    // The fixture keeps a share of the loader made here, which lets a test read its counters and
    // last paths. Before the meteogram has called this factory, loader is null.
    services.makeLoader = [this] {
      loader = std::make_shared<CopyingLoader>(std::make_shared<WeatherLoader>(session, assistant), copies.path());
      return loader;
    };
    services.makeDepthData = [] { return DepthDataFactory().create(); };
    services.colorScaleBuilder = ServiceRegistry::instance().createColorScaleBuilder();
    services.downloadFolder = userDataPath(QStringLiteral("meteogramm"), QString());
    services.images = MeteogramPainter::programImages();
    // Reads the member at each call, so a test moves the time of an existing meteogram by
    // assigning to clock.
    services.now = [this] { return clock; };
    return std::make_unique<MeteoGramm>(services);
  }

  // Requests and waits for dataReady or downloadFailed; true for dataReady.
  bool request(MeteoGramm& meteogram, QString* failure = nullptr) {
    // Both spies are in place before the request, because a reused download reports dataReady
    // inside requestData itself.
    QSignalSpy ready(&meteogram, &MeteoGramm::dataReady);
    QSignalSpy failed(&meteogram, &MeteoGramm::downloadFailed);
    meteogram.requestData();
    const bool ended = waitUntil([&] { return !ready.isEmpty() || !failed.isEmpty(); });
    // A time-out also gives false but leaves the failure text untouched, so a test that compares
    // the text can tell it from a reported failure.
    if (!ended) return false;
    if (!failed.isEmpty() && failure) *failure = failed.first().first().toString();
    return !ready.isEmpty();
  }

  QTemporaryDir copies;
  QString defaultEndpoint;
  QDateTime clock = QDateTime::currentDateTimeUtc();
  std::shared_ptr<MeteoEntityAssistant> assistant = std::make_shared<MeteoEntityAssistant>();
  std::shared_ptr<IAppSettings> settings;
  std::shared_ptr<DataServiceSession> session;
  std::shared_ptr<CopyingLoader> loader;
};

// "%1 %2" with the digits of the unit, as the rows show them.
QString expectedText(double value, unsigned unit, int digits, const char* caption) {
  // Without digits the value is rounded half up: 12.5 gives 13 and -2.5 gives -2. Going through an
  // integer also turns -0.3 into "0" and not "-0".
  const double shown = zarvoConvertValueToTargetMeteoUnit(value, 0, unit);
  const QString number =
      digits > 0 ? QString::number(shown, 'f', digits) : QString::number(static_cast<qint64>(std::floor(shown + 0.5)));
  return number + QLatin1Char(' ') + QString::fromUtf8(caption);
}

TEST_F(MeteogramServiceTest, RowsShowTheDownloadedValuesAtThePositionForEveryStep) {
  auto meteogram = makeMeteogram();
  meteogram->setLocation(kAtSea);
  // Attached before the request so that the one emission checked further down is caught.
  QSignalSpy ranges(meteogram.get(), &MeteoGramm::minMaxUpdated);
  ASSERT_TRUE(request(*meteogram));
  ASSERT_EQ(loader->loads, 1);
  // The meteogram's own file is gone once read; the copy holds what it read.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(loader->lastPath)));
  EXPECT_EQ(QDir(userDataPath(QStringLiteral("meteogramm"), QString())).entryList(QDir::Files).size(), 0);

  // The expected values are read from the copy of the very file the meteogram read, so the
  // comparison holds whatever forecast the service delivers.
  WeatherFile file;
  file.open(loader->lastCopy);
  ASSERT_GT(file.count(), 2);
  ASSERT_EQ(meteogram->sampleCount(), file.count());
  // 240 hours in steps of 3 from the catalogue entry.
  EXPECT_GE(file.count(), 78);
  const double lat = kAtSea.latitude();
  const double lon = kAtSea.longitude();
  int pressures = 0;
  for (int i = 0; i < file.count(); ++i) {
    // Selects the step that the valueAt and directionAt calls below read from.
    file.goTo(i);
    double v = 0.0;
    ASSERT_TRUE(file.valueAt(lat, lon, MeteoEntityId::Wind, &v)) << i;
    EXPECT_EQ(meteogram->getWindInfo(i), expectedText(v, 5, 1, "knots")) << i;
    ASSERT_TRUE(file.valueAt(lat, lon, MeteoEntityId::Temperature, &v)) << i;
    EXPECT_EQ(meteogram->getTempInfo(i), expectedText(v, 33, 0, "C\u00B0")) << i;
    // Pressure may be absent from a step without ending the loop; the count checked after the loop
    // makes sure that no step was passed over this way.
    if (file.valueAt(lat, lon, MeteoEntityId::Pressure, &v)) {
      EXPECT_EQ(meteogram->getPressInfo(i), expectedText(v, 17, 0, "hPa")) << i;
      // v is still the value as stored in the file, so these limits also catch a wrong field or
      // unit that a comparison of two equal conversions would miss.
      EXPECT_GT(v, 900.0);
      EXPECT_LT(v, 1100.0);
      ++pressures;
    }
    if (file.valueAt(lat, lon, MeteoEntityId::Precipitation, &v)) {
      EXPECT_EQ(meteogram->getPrecipInfo(i), expectedText(v, 49, 2, "mm")) << i;
    }
    double direction = 0.0;
    ASSERT_TRUE(file.directionAt(lat, lon, MeteoEntityId::Wind, &direction));
    // The row shows the opposite of the file's direction, kept below 360: 90 becomes 270, 270
    // becomes 90 and 180 becomes 0. Only the degrees up to the bracket are compared.
    const double from = direction < 180.0 ? direction + 180.0 : direction - 180.0;
    EXPECT_TRUE(meteogram->getWindDirectionInfo(i).startsWith(QString::asprintf("%.0f\u00B0(", from)))
        << i << " " << meteogram->getWindDirectionInfo(i).toStdString();
    // The global resource has no waves and no sea temperature.
    EXPECT_EQ(meteogram->getWaveInfo(i), QStringLiteral("N/A"));
    EXPECT_EQ(meteogram->getSSTInfo(i), QStringLiteral("N/A"));
  }
  EXPECT_EQ(pressures, file.count());
  // The index one past the last step must read as not available.
  EXPECT_EQ(meteogram->getWindInfo(file.count()), QStringLiteral("N/A"));

  // The time steps reach the timeline in order, and the scales get the ranges in the user's units.
  TimeLabelSequence labels;
  meteogram->loadTimeFrames(&labels);
  // Has to stop the test on a mismatch, since the loop below indexes the list by the file's steps.
  ASSERT_EQ(labels.timeLabelList().size(), file.count());
  const auto times = file.times();
  for (int i = 0; i < file.count(); ++i)
    EXPECT_EQ(labels.timeLabelList().at(i)->value(), toDateTime(times[static_cast<size_t>(i)]).toLocalTime());
  ASSERT_EQ(ranges.size(), 1);
  const QList<QVariant> args = ranges.first();
  // The first two arguments are the lowest and highest temperature. Air at 15 degrees C passes
  // this limit, while the same value left at 288 K would not.
  EXPECT_LT(args.at(0).toFloat(), 60.0f);  // degrees C, no longer kelvin
  EXPECT_LT(args.at(0).toFloat(), args.at(1).toFloat());
  // The third argument must be a multiple of 5: 1010 leaves 0, 1012 would leave 2.
  EXPECT_EQ(std::fmod(args.at(2).toFloat(), 5.0f), 0.0f);
  EXPECT_EQ(args.at(4).toInt(), -1);
  EXPECT_TRUE(args.at(5).toBool());
  EXPECT_TRUE(args.at(6).toBool());

  // The width follows the panel: at least 20 pixels per step.
  meteogram->setVisibleWidth(600);
  EXPECT_EQ(meteogram->stepWidth(), 20);
  EXPECT_EQ(meteogram->totalWidth(), 20 * file.count());
  // Exactly 30 pixels per step are available here, above the minimum, so the steps fill the panel.
  meteogram->setVisibleWidth(30 * file.count());
  EXPECT_EQ(meteogram->stepWidth(), 30);
  EXPECT_EQ(meteogram->totalWidth(), 30 * file.count());
}

TEST_F(MeteogramServiceTest, ReusesOnlyTheSameRequestWithinTheSameHour) {
  // A fixed 10:20 leaves room for the 30 minutes added below: 10:50 is still the same hour, which
  // the real time of day could not guarantee.
  clock = QDateTime(QDate::currentDate(), QTime(10, 20), Qt::UTC);
  auto meteogram = makeMeteogram();
  meteogram->setLocation(kAtSea);
  ASSERT_TRUE(request(*meteogram));
  ASSERT_EQ(loader->loads, 1);

  // Again within the hour: at once, without a download.
  QSignalSpy ready(meteogram.get(), &MeteoGramm::dataReady);
  clock = clock.addSecs(30 * 60);
  // Called directly and not through request(), which would wait: the signal must have come by the
  // time this call returns.
  meteogram->requestData();
  EXPECT_EQ(ready.size(), 1);
  EXPECT_EQ(loader->loads, 1);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes add up in this order, each on top of the ones before. The clock goes from 10:50 to
  // 11:00, then to 11:00 a day later, which shows that the date counts as well as the hour.
  // Resource 2 is chosen before its step is changed, so that the new step concerns the resource in
  // use.
  const std::vector<Change> changes = {
      {"the next hour", [&] { clock = QDateTime(clock.date(), QTime(11, 0), Qt::UTC); }},
      {"the same hour a day later", [&] { clock = clock.addDays(1); }},
      {"a slightly moved picker", [&] { meteogram->setLocation(QGeoCoordinate(47.3, -15.6000001)); }},
      {"another resolution", [&] { settings->setResolution(2); }},
      {"another step", [&] { settings->setForecastStep(2, 12); }},
  };
  int loads = loader->loads;
  for (const Change& change : changes) {
    change.apply();
    ASSERT_TRUE(request(*meteogram)) << change.name;
    // Exactly one more download per change. This relies on the meteogram keeping the same loader,
    // as a new one would count from zero.
    EXPECT_EQ(loader->loads, ++loads) << change.name;
  }
  // SetUp does not set the forecast step, so it is put back here for later tests.
  settings->setForecastStep(2, 6);
}

TEST_F(MeteogramServiceTest, AFailedDownloadIsReportedAndItsPlaceNeverShowsOldSamples) {
  auto meteogram = makeMeteogram();
  meteogram->setLocation(kAtSea);
  ASSERT_TRUE(request(*meteogram));
  // There must be samples from the first place, or the later check that they are gone would prove
  // nothing.
  ASSERT_GT(meteogram->sampleCount(), 0);

  // The service fails for the next place.
  test::LocalService failing;
  ASSERT_TRUE(failing.start({"--fault", "service-error", "--error", "3:Service temporarily unavailable"}));
  meteogram->setLocation(QGeoCoordinate(40.0, -30.0));
  QString failure;
  ASSERT_FALSE(request(*meteogram, &failure));
  // The number before the colon in the service's error is not part of the reported text.
  EXPECT_EQ(failure, QStringLiteral("Service temporarily unavailable"));
  EXPECT_EQ(meteogram->sampleCount(), 0);
  EXPECT_EQ(meteogram->getWindInfo(0), QStringLiteral("N/A"));

  // The same place again downloads again instead of showing another place's samples.
  test::pointConfigurationAt(defaultEndpoint);
  // Taken afresh, so the check below does not depend on how many downloads were asked for up to
  // the failure.
  const int loads = loader->loads;
  ASSERT_TRUE(request(*meteogram));
  EXPECT_EQ(loader->loads, loads + 1);
  EXPECT_GT(meteogram->sampleCount(), 0);
}

TEST_F(MeteogramServiceTest, AnotherResourceSuggestedIsDeclinedAndReported) {
  // The North Atlantic wave resource does not reach the Pacific.
  settings->setResolution(12);
  auto meteogram = makeMeteogram();
  meteogram->setLocation(QGeoCoordinate(10.0, -150.0));
  QString failure;
  ASSERT_FALSE(request(*meteogram, &failure));
  EXPECT_EQ(failure, MeteoGramm::kNotCoveredText);
  // Shows that the suggestion was turned down through the loader, and just once, besides being
  // reported as a failure.
  EXPECT_EQ(loader->rejections, 1);
  settings->setResolution(1);
}

TEST_F(MeteogramServiceTest, WavesOnLandReadNotAvailable) {
  if (!QFileInfo::exists(DepthData::maskPath())) GTEST_SKIP() << "build the zarvoDepthMask target first";
  // Confirms the premise of the test: the depth data takes this position for land or nearly dry.
  ASSERT_LT(DepthDataFactory().create()->depthAt(kOnLand.latitude(), kOnLand.longitude()), 1.0);
  settings->setResolution(12);
  auto meteogram = makeMeteogram();
  meteogram->setLocation(kOnLand);
  ASSERT_TRUE(request(*meteogram));
  ASSERT_GT(meteogram->sampleCount(), 0);
  // Wind is still shown, so the missing waves below come from the position and not from an empty
  // forecast.
  EXPECT_NE(meteogram->getWindInfo(0), QStringLiteral("N/A"));
  EXPECT_EQ(meteogram->getWaveInfo(0), QStringLiteral("N/A"));
  EXPECT_EQ(meteogram->getWaveDirectionInfo(0), QStringLiteral("N/A"));
  EXPECT_EQ(meteogram->getWavePeriodInfo(0), QStringLiteral("N/A"));

  // At sea the same resource gives waves (where the data set has them round the position).
  meteogram->setLocation(QGeoCoordinate(52.9, -33.6));
  ASSERT_TRUE(request(*meteogram));
  int waves = 0;
  for (int i = 0; i < meteogram->sampleCount(); ++i)
    waves += meteogram->getWaveInfo(i).endsWith(QStringLiteral(" m")) ? 1 : 0;
  // One step with waves is enough, as the data set need not have them at every step.
  EXPECT_GT(waves, 0);
  settings->setResolution(1);
}

}  // namespace
}  // namespace skelvane
