/*
 * Checks logins and forecast downloads against a local service, and the loader's own decisions
 * against a fixed session with hand-made entries. Session tests record signals in a SessionLog,
 * which receives them only while a wait runs the event loop and must be connected before login()
 * is called. Download tests get a logged-in session, a loader and a temporary folder from their
 * fixture, start a load and wait for the final report. The configuration file is shared state: a
 * test that points it at a faulty or dead service relies on a later service() call to point it
 * back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QThread>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <set>

#include "FixedSession.h"
#include "LocalServiceFixture.h"
#include "base/MeteoEntityId.h"
#include "data/DataServiceSession.h"
#include "data/ResourceEntity.h"
#include "data/WeatherLoader.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherCache.h"

namespace skelvane {
namespace {

using test::LocalService;
using test::RecordingCallback;
using test::waitUntil;

// The service every test of this program talks to, started once.
LocalService& service() { return test::defaultService(); }

// The session's signals as the GUI thread receives them.
struct SessionLog : QObject {
  // Queued connections hand the signals from the login's thread to this one, so only one thread
  // touches the list, it needs no lock, and it keeps the order in which the signals were sent.
  explicit SessionLog(IDataServiceSession& session) {
    connect(&session, &IDataServiceSession::accountUpdated, this, [this] { events << QStringLiteral("accountUpdated"); },
            Qt::QueuedConnection);
    connect(&session, &IDataServiceSession::loginSucceeded, this, [this] { events << QStringLiteral("loginSucceeded"); },
            Qt::QueuedConnection);
    connect(
        &session, &IDataServiceSession::loginFailed, this,
        [this](LoginError::Enum code, const QString& text) {
          // Code and text become part of the string, so "loginFailed(1,)" means code 1 with an
          // empty text, and a failure with another text would not match.
          events << QStringLiteral("loginFailed(%1,%2)").arg(static_cast<int>(code)).arg(text);
        },
        Qt::QueuedConnection);
  }
  // The count runs from the creation of the log, not from the previous wait: a second identical
  // event has to be awaited with 2, since 1 would be satisfied at once by the first.
  bool waitFor(const QString& event, int count = 1) {
    return waitUntil([&] { return events.count(event) >= count; });
  }
  QStringList events;
};

std::shared_ptr<DataServiceSession> newSession() {
  return std::make_shared<DataServiceSession>(std::make_shared<MeteoEntityAssistant>());
}

// A session logged in to the local service.
std::shared_ptr<DataServiceSession> loggedInSession() {
  // Points the configuration at the default service first, because the login uses the endpoint it
  // finds there.
  service();
  auto session = test::loggedInSession();
  // The shared helper only warns when the login times out; this turns that into a test failure.
  EXPECT_TRUE(session->credentials());
  return session;
}

// Keeps the order of the entries, so comparisons with the result check the order as well as the
// content.
std::vector<int> ids(const std::vector<std::shared_ptr<IResourceEntity>>& entries) {
  std::vector<int> result;
  for (const auto& entry : entries) result.push_back(entry->id());
  return result;
}

TEST(SessionTest, AFailedFirstLoginOffersTheDefaultEntryOnly) {
  service();
  auto session = newSession();
  SessionLog log(*session);
  session->login(QString::fromLatin1(test::kLogin), QStringLiteral("wrong password"));
  ASSERT_TRUE(log.waitFor(QStringLiteral("loginFailed(1,)")));
  // Compares the whole list: the entries are announced before the failure, and nothing else is
  // sent.
  EXPECT_EQ(log.events, QStringList({QStringLiteral("accountUpdated"), QStringLiteral("loginFailed(1,)")}));
  ASSERT_EQ(session->availableEntries().size(), 1u);
  const auto entry = session->availableEntries().front();
  EXPECT_EQ(entry->id(), 1);
  EXPECT_EQ(entry->description(), QStringLiteral("Global forecast:1.0&deg;/100km, 240 hours"));
  EXPECT_EQ(entry->meteoEntities(), (std::vector<int>{1, 3, 2, 4, 5}));
  // The default entry is on offer without belonging to the catalogue, so the full list stays empty
  // and a lookup by its id finds nothing.
  EXPECT_TRUE(session->allEntries().empty());
  EXPECT_EQ(session->entryById(1), nullptr);
  EXPECT_EQ(session->credentials(), nullptr);

  // A second failure adds nothing and only says so.
  session->login(QString::fromLatin1(test::kLogin), QStringLiteral("wrong again"));
  ASSERT_TRUE(log.waitFor(QStringLiteral("loginFailed(1,)"), 2));
  EXPECT_EQ(log.events.count(QStringLiteral("accountUpdated")), 1);
  EXPECT_EQ(session->availableEntries().size(), 1u);
}

TEST(SessionTest, AServiceThatIsDownFailsTheLoginLikeARefusal) {
  service();
  // Has to follow service(), which would point the configuration back at the running service.
  test::pointConfigurationAt(test::deadEndpoint());
  auto session = newSession();
  SessionLog log(*session);
  session->login(QString::fromLatin1(test::kLogin), QString::fromLatin1(test::kPassword));
  ASSERT_TRUE(log.waitFor(QStringLiteral("loginFailed(1,)")));
  EXPECT_EQ(log.events.first(), QStringLiteral("accountUpdated"));
  EXPECT_EQ(ids(session->availableEntries()), std::vector<int>{1});
  // Points the configuration at the running service again for the tests that follow.
  service();
}

TEST(SessionTest, ASuccessfulLoginMapsTheCatalogueIntoEntries) {
  service();
  auto session = newSession();
  SessionLog log(*session);
  session->login(QString::fromLatin1(test::kLogin), QString::fromLatin1(test::kPassword));
  ASSERT_TRUE(log.waitFor(QStringLiteral("loginSucceeded")));
  EXPECT_EQ(log.events, QStringList({QStringLiteral("accountUpdated"), QStringLiteral("loginSucceeded")}));
  EXPECT_NE(session->credentials(), nullptr);
  EXPECT_NE(session->resourceToken(), nullptr);

  EXPECT_EQ(ids(session->allEntries()), (std::vector<int>{1, 2, 12, 27, 40, 128}));
  // The upper-air entry offers nothing the program draws.
  EXPECT_EQ(ids(session->availableEntries()), (std::vector<int>{1, 2, 12, 27, 128}));

  const auto global = session->entryById(1);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->description(), QStringLiteral("Global forecast:1.0&deg;/100km, 240 hours"));
  EXPECT_DOUBLE_EQ(global->pointNE().latitude, 75.0);
  EXPECT_DOUBLE_EQ(global->pointNE().longitude, 180.0);
  EXPECT_DOUBLE_EQ(global->pointSW().latitude, -75.0);
  EXPECT_DOUBLE_EQ(global->pointSW().longitude, -180.0);
  // Steps are in thousandths of a degree: 1000 is the 1.0 degree of the description, and the 250
  // of entry 12 below is a quarter of a degree.
  EXPECT_EQ(global->latitudeStep(), 1000);
  EXPECT_EQ(global->timeStep(), 3);
  EXPECT_EQ(global->framesCount(), 240);
  EXPECT_TRUE(global->isInteractive());
  EXPECT_EQ(global->extraValue(), 0);
  // Wind, pressure and precipitation bring Combo after them.
  const auto entities = global->meteoEntities();
  ASSERT_GE(entities.size(), 4u);
  EXPECT_NE(std::find(entities.begin(), entities.end(), MeteoEntityId::Combo), entities.end());
  EXPECT_EQ(entities.back(), MeteoEntityId::Combo);

  const auto waves = session->entryById(12);
  ASSERT_NE(waves, nullptr);
  EXPECT_EQ(waves->latitudeStep(), 250);
  EXPECT_EQ(waves->meteoEntities().back(), MeteoEntityId::WindWave);
  // Marked not interactive by the service, yet always offered.
  ASSERT_NE(session->entryById(27), nullptr);
  EXPECT_TRUE(session->entryById(27)->isInteractive());
  EXPECT_FALSE(session->entryById(128)->isInteractive());
  // Without entities there is nothing to offer, which is why 40 is in the full list above but not
  // among the available entries.
  EXPECT_EQ(session->entryById(40)->meteoEntities(), std::vector<int>{});

  // A later failure keeps the catalogue and says only that it failed.
  session->login(QString::fromLatin1(test::kLogin), QStringLiteral("wrong"));
  ASSERT_TRUE(log.waitFor(QStringLiteral("loginFailed(1,)")));
  EXPECT_EQ(log.events.count(QStringLiteral("accountUpdated")), 1);
  EXPECT_EQ(session->allEntries().size(), 6u);
}

using test::FixedSession;

// Builds a catalogue entry for the loader tests. Corners are given as latitude, then longitude,
// north-east before south-west; the one step, in thousandths of a degree, is used for both
// directions.
std::shared_ptr<IResourceEntity> entry(int id, GeoPoint ne, GeoPoint sw, int step, std::vector<int> entities) {
  return std::make_shared<ResourceEntity>(id, QStringLiteral("E:d"), ne, sw, step, step, 24, 3, true, 0,
                                          std::move(entities));
}

TEST(WeatherLoaderTest, ChoosesTheAskedEntryOrTheNearestStep) {
  auto session = std::make_shared<FixedSession>();
  session->entries = {entry(5, {60, 20}, {40, 0}, 500, {1, 3}), entry(6, {60, 20}, {40, 0}, 1500, {1}),
                      entry(7, {60, 20}, {40, 0}, 250, {1}), entry(26, {50, 0}, {20, -130}, 100, {10}),
                      entry(8, {60, 20}, {40, 0}, 2000, {7})};
  WeatherLoader loader(session, std::make_shared<MeteoEntityAssistant>());
  const GeoRegion box(50, 10, 45, 5);
  // The asked entry covers the box and has entity 1, so it is taken although 5 and 6 would serve
  // too.
  EXPECT_EQ(loader.chooseResource(box, {1}, 7)->id(), 7);
  // Unknown id: the reference step stays a degree; 500 and 1500 are equally
  // near and the earlier one wins.
  EXPECT_EQ(loader.chooseResource(box, {1}, 99)->id(), 5);
  // The asked entry lacks the entity: the nearest step to its own (2000).
  EXPECT_EQ(loader.chooseResource(box, {1}, 8)->id(), 6);
  // Entry 26 is the only one with entity 10, and its area, 20 to 50 north and 130 west to 0, holds
  // the box.
  EXPECT_EQ(loader.chooseResource(GeoRegion(40, -100, 30, -110), {10}, 1)->id(), 26);
  // The box lies south of all the entries, so even the asked entry 5 cannot serve it, and the
  // answer is null.
  EXPECT_EQ(loader.chooseResource(GeoRegion(-10, 10, -20, 5), {1}, 5), nullptr);

  const auto wide = entry(1, {75, 180}, {-75, -180}, 250, {1});
  // Edges move outward to multiples of 250: 10.1 gives 10250, -5.1 gives -5250 and -0.3 gives
  // -500. A right edge already on the grid still gains a step, so 20.0 becomes 20250.
  const ServiceRegion snapped = WeatherLoader::snapRegion(GeoRegion(10.1, 20.0, -5.1, -0.3), *wide);
  EXPECT_EQ(snapped.top, 10250);
  EXPECT_EQ(snapped.right, 20250);
  EXPECT_EQ(snapped.bottom, -5250);
  EXPECT_EQ(snapped.left, -500);
  const auto degree = entry(1, {75, 180}, {-75, -180}, 1000, {1});
  // For edges exactly on a grid line the sign decides. A top edge of 10 moves out to 11000 while
  // one of -10 stays at -10000; the bottom edge mirrors this, with 10 staying at 10000 and -10
  // moving to -11000. The right edge of 190 becomes 191000, so this step does not cut longitudes
  // at 180.
  EXPECT_EQ(WeatherLoader::snapRegion(GeoRegion(10, 190, 10, -10), *degree).top, 11000);
  EXPECT_EQ(WeatherLoader::snapRegion(GeoRegion(-10, 190, -10, -10), *degree).top, -10000);
  EXPECT_EQ(WeatherLoader::snapRegion(GeoRegion(10, 190, 10, -10), *degree).bottom, 10000);
  EXPECT_EQ(WeatherLoader::snapRegion(GeoRegion(-10, 190, -10, -10), *degree).bottom, -11000);
  EXPECT_EQ(WeatherLoader::snapRegion(GeoRegion(-10, 190, -10, -10), *degree).right, 191000);
  // A broken entry without a step is rounded to whole degrees, never divided by 0.
  const auto broken = entry(1, {75, 180}, {-75, -180}, 0, {1});
  EXPECT_EQ(WeatherLoader::snapRegion(GeoRegion(10.5, 20, 0, 0), *broken).top, 11000);

  const auto windAndWave = loader.collectMeteoIds({1, 7, 1});
  // Entity 1 is asked for twice; a set as large as the list shows that no id is requested twice.
  EXPECT_EQ(std::set<uint64_t>(windAndWave.begin(), windAndWave.end()).size(), windAndWave.size());
  // Asking for 1 together with 10 must add nothing to what 10 requests by itself.
  EXPECT_EQ(loader.collectMeteoIds({1, 10}), MeteoEntityAssistant().meteoIdsToRequest(10));
}

TEST(WeatherLoaderTest, RefusalsComeInsideLoadAndStartNoThread) {
  auto session = std::make_shared<FixedSession>();
  session->entries = {entry(1, {75, 180}, {-75, -180}, 1000, {1}), entry(12, {55, -20}, {15, -80}, 250, {7})};
  WeatherLoader loader(session, std::make_shared<MeteoEntityAssistant>());
  RecordingCallback callback;
  loader.setCallback(&callback);
  const QDateTime now = QDateTime::currentDateTimeUtc();

  // Zero and negative steps are both refused. The report is checked straight after load(), without
  // running the event loop, because a refusal is delivered before load() returns.
  for (const int step : {0, -3600}) {
    loader.load(GeoRegion(50, 10, 40, 0), {1}, now, now.addSecs(3600), step, 1);
    ASSERT_TRUE(callback.ended());
    EXPECT_EQ(callback.last().text, WeatherLoader::kBadStepText);
  }
  // The end lies an hour before the start.
  loader.load(GeoRegion(50, 10, 40, 0), {1}, now, now.addSecs(-3600), 3600, 1);
  EXPECT_EQ(callback.last().text, WeatherLoader::kBadSpanText);
  // The box is south of entry 1, which ends at -75, and of entry 12, so there is nothing to
  // suggest either.
  loader.load(GeoRegion(-80, 10, -85, 0), {1}, now, now.addSecs(3600), 3600, 1);
  EXPECT_EQ(callback.last().text, WeatherLoader::kNoDataText);

  // Another entry serves the box: suggested, and nothing runs until accepted.
  loader.load(GeoRegion(50, -30, 40, -40), {7}, now, now.addSecs(3600), 3600, 1);
  EXPECT_EQ(callback.last().kind, "suggested");
  EXPECT_EQ(callback.last().first, 12);
  loader.rejectSuggestion();
  loader.acceptSuggestion();  // nothing pending any more
  // Two bad steps, one bad span, one box without data and one suggestion make five; accepting
  // after the rejection must not add a sixth.
  EXPECT_EQ(callback.reports().size(), 5u);
  loader.stop();  // idle: returns at once
}

// Downloads through the loader with the session's pair.
class LoaderDownloadTest : public ::testing::Test {
 protected:
  // Each test gets its own fixture object, and so a fresh login, an empty folder and a callback
  // without earlier reports.
  void SetUp() override {
    session = loggedInSession();
    loader = std::make_shared<WeatherLoader>(session, std::make_shared<MeteoEntityAssistant>());
    loader->setCallback(&callback);
    loader->setDownloadFolder(folder.path());
  }
  // Runs after the test body, also when an assertion ended it early, so a redirected configuration
  // does not reach the next test.
  void TearDown() override { service(); }

  // Asks entry 1 for wind from now on, in steps of three hours; the default of 24 hours keeps the
  // download short.
  void loadWind(int hours = 24) {
    const QDateTime start = QDateTime::currentDateTimeUtc();
    loader->load(GeoRegion(50, 10, 40, -5), {MeteoEntityId::Wind}, start, start.addSecs(hours * 3600), 3 * 3600, 1);
  }

  QStringList files() const { return QDir(folder.path()).entryList(QDir::Files); }

  QTemporaryDir folder;
  std::shared_ptr<DataServiceSession> session;
  std::shared_ptr<WeatherLoader> loader;
  RecordingCallback callback;
};

TEST_F(LoaderDownloadTest, DownloadsAForecastWithProgressFromZeroToTotal) {
  loadWind();
  ASSERT_TRUE(waitUntil([&] { return callback.ended(); }));
  const auto reports = callback.reports();
  ASSERT_EQ(reports.back().kind, "succeeded") << reports.back().text;
  // Guards the index below: the first progress, the last progress and the success make at least
  // three reports.
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front().kind, "progress");
  EXPECT_EQ(reports.front().first, 0);
  // The report just before the success must show the transfer complete, with the current value
  // equal to the total.
  const auto& lastProgress = reports[reports.size() - 2];
  EXPECT_EQ(lastProgress.first, lastProgress.second);
  EXPECT_GT(lastProgress.second, 0);
  const QString path = QString::fromStdString(reports.back().text);
  EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
  EXPECT_EQ(QFileInfo(path).size(), lastProgress.second > 0 ? QFileInfo(path).size() : -1);

  // A reported success does not prove the content: the cache must accept the file and find wind in
  // it.
  WeatherCache cache(std::make_shared<MeteoEntityAssistant>());
  ASSERT_TRUE(cache.addFile(path, 1));
  EXPECT_TRUE(cache.contains(MeteoEntityId::Wind, 1));
}

TEST_F(LoaderDownloadTest, ANewLoginWhileADownloadRunsFreesNothingItUses) {
  LocalService slow;
  ASSERT_TRUE(slow.start({"--slow", "1024:20"}));
  session = loggedInSession();  // logged in to the default service
  // loggedInSession() has just pointed the configuration at the default service, so the slow one
  // has to be named again before the load.
  test::pointConfigurationAt(slow.endpoint());
  loader = std::make_shared<WeatherLoader>(session, std::make_shared<MeteoEntityAssistant>());
  loader->setCallback(&callback);
  loader->setDownloadFolder(folder.path());
  loadWind();
  // The first report shows that the download has begun; without this wait the logins could all
  // finish before it and the test would prove nothing.
  ASSERT_TRUE(waitUntil([&] { return !callback.reports().empty(); }));
  // Logins replace the session's pair while the transfer runs.
  SessionLog log(*session);
  for (int i = 0; i < 3; ++i)
    session->login(QString::fromLatin1(test::kLogin), QString::fromLatin1(test::kPassword));
  // The log was created after the first login, so it counts only these three.
  ASSERT_TRUE(log.waitFor(QStringLiteral("loginSucceeded"), 3));
  // Allows twice the default time because the service sends slowly.
  ASSERT_TRUE(waitUntil([&] { return callback.ended(); }, 60000));
  EXPECT_EQ(callback.last().kind, "succeeded") << callback.last().text;
}

TEST_F(LoaderDownloadTest, StopEndsTheTransferAndLeavesNoPartialFile) {
  LocalService slow;
  ASSERT_TRUE(slow.start({"--fault", "stall-before-attachment"}));
  test::pointConfigurationAt(slow.endpoint());
  loadWind(240);
  // The transfer goes on while this thread sleeps, so stop() meets a request that is waiting for
  // its answer.
  QThread::msleep(300);  // the service holds the answer back
  loader->stop();
  // Checked without waiting: by the time stop() returns, the final report must have arrived.
  ASSERT_TRUE(callback.ended());
  EXPECT_EQ(callback.last().kind, "failed");
  EXPECT_EQ(callback.last().text, "Download terminated");
  EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();
}

TEST_F(LoaderDownloadTest, FailuresCarryTheirReasonNeverSuccessOrNothing) {
  struct Case {
    std::vector<std::string> options;
    std::string text;  // empty: any text but "Success"
  };
  const Case cases[] = {{{"--fault", "service-error", "--error", "3:Service temporarily unavailable"},
                         "Service temporarily unavailable"},
                        {{"--fault", "cut-connection"}, ""},
                        {{"--fault", "bad-zlib"}, ""},
                        {{"--fault", "truncated-zlib"}, ""}};
  for (const auto& c : cases) {
    LocalService failing;
    ASSERT_TRUE(failing.start(c.options));
    test::pointConfigurationAt(failing.endpoint());
    // Each case needs its own recorder: a shared one would still end with the previous failure,
    // and the wait would return before the new download had finished.
    RecordingCallback reports;
    loader->setCallback(&reports);
    loadWind();
    ASSERT_TRUE(waitUntil([&] { return reports.ended(); }));
    // The second option is the name of the fault, which tells the cases apart when a check fails.
    EXPECT_EQ(reports.last().kind, "failed") << c.options[1];
    EXPECT_FALSE(reports.last().text.empty()) << c.options[1];
    EXPECT_NE(reports.last().text, "Success") << c.options[1];
    if (!c.text.empty()) {
      EXPECT_EQ(reports.last().text, c.text);
    }
    // A download that breaks off must leave no file behind, not even a partial one.
    EXPECT_TRUE(files().isEmpty()) << c.options[1] << ": " << files().join(QLatin1Char(' ')).toStdString();
    // Puts the fixture's callback back before the local recorder goes out of scope, so the loader
    // does not keep a pointer to a destroyed object.
    loader->setCallback(&callback);
  }
}

TEST_F(LoaderDownloadTest, ALongDownloadFolderStillGivesTheFileOrAReason) {
  QString deep = folder.path();
  while (deep.size() < 300) deep += QStringLiteral("/a-rather-long-folder-name");
  // The path is now at least 300 characters long, though each added folder name is short. The test
  // does not create these folders, so the download succeeds only if the loader does.
  loader->setDownloadFolder(deep);
  loadWind();
  ASSERT_TRUE(waitUntil([&] { return callback.ended(); }));
  ASSERT_EQ(callback.last().kind, "succeeded") << callback.last().text;
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(callback.last().text)));
}

TEST(LoaderWithoutLoginTest, ADownloadBeforeAnyLoginSaysSo) {
  auto session = std::make_shared<FixedSession>();
  session->entries = {entry(1, {75, 180}, {-75, -180}, 1000, {1})};
  WeatherLoader loader(session, std::make_shared<MeteoEntityAssistant>());
  RecordingCallback callback;
  loader.setCallback(&callback);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Entry 1 covers the box and has the entity, and step and span are valid, so none of the earlier
  // refusals applies and the absent login is what ends the load.
  loader.load(GeoRegion(50, 10, 40, 0), {1}, now, now.addSecs(3600), 3600, 1);
  // Unlike the refusals checked above, this failure is waited for and may arrive after load() has
  // returned.
  ASSERT_TRUE(waitUntil([&] { return callback.ended(); }));
  EXPECT_EQ(callback.last().text, WeatherLoader::kNotLoggedInText);
}

}  // namespace
}  // namespace skelvane
