/*
 * Checks the objects behind the lists and account pages: the resource list, the lists of downloads
 * and favourites, the custom download page, and logging in. The list tests use a fixed session
 * whose entries a test sets by hand and announces with update(); the account tests use the real
 * session against a service on this machine. Settings live in a temporary folder, while downloads
 * and favourites lie in shared folders that are emptied before each test. The account tests wait
 * for a login's signal, and then for the session's logins, before their objects go.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <map>
#include <utility>

#include "FixedSession.h"
#include "LocalServiceFixture.h"
#include "ShellTestEnvironment.h"
#include "base/AppConfig.h"
#include "base/AppSettings.h"
#include "base/CredentialFile.h"
#include "base/DataPaths.h"
#include "base/ISecureDataCache.h"
#include "base/LinuxSecureDataCache.h"
#include "data/AccountCenter.h"
#include "data/AccountSettings.h"
#include "data/AdvancedDownloadModel.h"
#include "data/DataServiceSession.h"
#include "data/MeteoFileListModel.h"
#include "data/ResourceEntity.h"
#include "data/ResourceListModel.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherFileInventoryAssistant.h"
#include "weather/WeatherRequestPatternAssistant.h"

namespace skelvane {
namespace {

using test::waitUntil;

// Keeps texts in memory, by kind, for one test. A kind never set reads as an empty text, since
// operator[] adds a default one.
struct MemoryStore : ISecureDataCache {
  QString value(int kind) override { return values[kind]; }
  void setValue(int kind, const QString& text) override { values[kind] = text; }
  std::map<int, QString> values;
};


// The corners lie outside the valid ranges, so the list has to clamp and wrap them: (100, 200)
// must come out as 90 and -160. The favourites test reads frames 120 back as a forecast duration
// of 120.
std::shared_ptr<IResourceEntity> entry(int id, const char* description, int step, bool interactive = true,
                                       int frames = 48) {
  return std::make_shared<ResourceEntity>(id, QString::fromUtf8(description), GeoPoint(100, 200), GeoPoint(-10, -20),
                                          step, step, frames, 3, interactive, 0, std::vector<int>{1});
}

class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<AppSettings>(std::make_shared<MemoryStore>(), home.filePath(QStringLiteral("s.ini")));
    settings->load();
    session = std::make_shared<test::FixedSession>();
    QDir(downloadsPath(QString())).removeRecursively();
    QDir(favouritesPath(QString())).removeRecursively();
  }
  QTemporaryDir home;
  std::shared_ptr<AppSettings> settings;
  std::shared_ptr<test::FixedSession> session;
  std::shared_ptr<MeteoEntityAssistant> assistant = std::make_shared<MeteoEntityAssistant>();
};

QStringList names(ResourceListModel& model) {
  QStringList list;
  for (int i = 0; i < model.getSize(); ++i) list << QString::number(model.get(i)->tag());
  return list;
}

// An entry's text splits at its colons: the name stands before the first, the description between
// the first and the second, with &deg; turned into a ring. Entry 5 has no colon and entry 6 is not
// interactive, so neither is listed.
TEST_F(ModelsTest, ResourceListFiltersSplitsAndFollowsTheResolution) {
  session->entries = {entry(1, "Global forecast:1.0&deg;/100km, 240 hours", 1000),
                      entry(2, "Coast:0.8&deg;:extra", 80),
                      entry(3, "Harbour:fine", 50),
                      entry(4, "Medium:mid", 500),
                      entry(5, "No colon at all", 1000),
                      entry(6, "Hidden:x", 1000, false),
                      entry(64, "Race:course", 100, true, 24)};
  settings->setResolution(2);
  ResourceListModel model(session, settings);
  EXPECT_EQ(names(model), QStringList({"1", "2", "3", "4", "64"}));
  EXPECT_EQ(std::as_const(model).get(0)->resoureName(), QStringLiteral("Global forecast"));
  EXPECT_EQ(std::as_const(model).get(0)->description(), QStringLiteral("1.0\u02DA/100km, 240 hours"));
  EXPECT_EQ(std::as_const(model).get(1)->description(), QStringLiteral("0.8\u02DA"));  // between the first and second colon
  // Corners reach QML clamped and wrapped.
  EXPECT_DOUBLE_EQ(std::as_const(model).get(0)->pointNE().latitude(), 90.0);
  EXPECT_DOUBLE_EQ(std::as_const(model).get(0)->pointNE().longitude(), -160.0);
  EXPECT_TRUE(model.getById(2)->active());
  EXPECT_FALSE(model.getById(1)->active());
  EXPECT_EQ(model.get(99), nullptr);

  QSignalSpy names1(&model, &ResourceListModel::filterNameChanged);
  // Filter 1 keeps the entries with steps 1000 and 500, filter 2 the one with 80, filter 3 the one
  // with 50, and filter 4 entry 64. Going back to 0 emits as well, which makes five signals.
  model.setFilter(1);
  EXPECT_EQ(model.filterName(), QStringLiteral("Low precision forecasts"));
  EXPECT_EQ(names(model), QStringList({"1", "4"}));
  model.setFilter(2);
  EXPECT_EQ(names(model), QStringList({"2"}));
  model.setFilter(3);
  EXPECT_EQ(names(model), QStringList({"3"}));
  model.setFilter(4);
  EXPECT_EQ(names(model), QStringList({"64"}));
  model.setFilter(0);
  EXPECT_EQ(names1.count(), 5);

  // Fetched before the resolution changes: the same element must turn active without being fetched
  // again.
  auto* kept = model.getById(1);
  settings->setResolution(1);
  EXPECT_TRUE(kept->active());
  // Changing the list tells nobody; the model takes up the new entries when update() emits
  // accountUpdated.
  session->entries = {entry(2, "Coast:0.8", 80)};
  session->update();
  EXPECT_EQ(model.getById(1), nullptr);
  EXPECT_EQ(kept->tag(), 1);  // the former element stays valid
}

// A downloaded file of the weather fixtures with its sidecar.
QString downloadFixture(const QString& name, const std::shared_ptr<MeteoEntityAssistant>& assistant) {
  const QString target = downloadsPath(name);
  // QFile::copy() does not overwrite, so the name must be free; SetUp has emptied the folder. The
  // copy has to be in place before build() reads it.
  QFile::copy(QStringLiteral(WEATHER_FIXTURES "/wind_only.grb2"), target);
  WeatherFileInventoryAssistant inventories(std::make_shared<WeatherFileFactory>(), assistant);
  // The list model finds downloads by their sidecars, so without this one the file would stay
  // unlisted.
  inventories.save(target + QStringLiteral("property"), inventories.build(target));
  return target;
}

// The makers hold the assistant by value, so it lives as long as the model keeps them. The same
// set of services fits both the downloads and the favourites list.
MeteoFileListModel::Services servicesOf(const std::shared_ptr<MeteoEntityAssistant>& assistant) {
  return {assistant,
          [assistant] {
            return std::make_shared<WeatherFileInventoryAssistant>(std::make_shared<WeatherFileFactory>(), assistant);
          },
          [] { return std::make_shared<WeatherRequestPatternAssistant>(); }};
}

TEST_F(ModelsTest, DownloadsAreListedByTheirSidecarsAndDeletedOnlyInsideTheirFolder) {
  const QString first = downloadFixture(QStringLiteral("a.grb2"), assistant);
  test::writeFile(downloadsPath(QStringLiteral("lonely.grb2")), "no sidecar");
  test::writeFile(downloadsPath(QStringLiteral("gone.grb2property")), "{ damaged");
  MeteoFileListModel model(servicesOf(assistant));
  ASSERT_NE(model.get(QStringLiteral("a.grb2")), nullptr);  // fills on first use
  auto* element = std::as_const(model).get(0);
  EXPECT_EQ(std::as_const(model).get(1), nullptr);  // the lonely file and the damaged sidecar are not listed
  EXPECT_EQ(element->filePath(), first);
  EXPECT_EQ(element->baseFileDescription(), QStringLiteral("Wind"));
  EXPECT_FALSE(element->hasWarning());
  // The file holds entity 1, wind, but not 7, waves, so only the missing one is named. The element
  // fetched earlier shows it without a new lookup.
  model.setRequiredEntities({1, 7});
  EXPECT_EQ(element->warningText(), QStringLiteral("<font color=\"red\">Wave</font>"));
  EXPECT_TRUE(element->hasWarning());

  // Paths outside the downloads folder are refused, also through "..".
  const QString outside = home.filePath(QStringLiteral("keep.txt"));
  test::writeFile(outside, "keep");
  EXPECT_FALSE(model.deleteFile(outside));
  EXPECT_FALSE(model.deleteFile(downloadsPath(QString()) + QStringLiteral("../../../../keep.txt")));
  EXPECT_TRUE(QFileInfo::exists(outside));

  // Deleting a download takes its sidecar along and drops it from the list at once, with no call
  // to fill() here.
  EXPECT_TRUE(model.deleteFile(first));
  EXPECT_FALSE(QFileInfo::exists(first));
  EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral("property")));
  EXPECT_EQ(model.get(QStringLiteral("a.grb2")), nullptr);
}

// No entry has id 77, so the page falls back to 240 and 6. The settings still answer -1, their
// value for a duration never stored.
TEST_F(ModelsTest, WithoutCatalogueEntryTheCustomPageKeepsADefinedRangeAndStep) {
  session->entries = {};
  settings->setResolution(77);
  AdvancedDownloadModel advanced(settings, session);
  EXPECT_EQ(advanced.forecastDuration(), 240);
  EXPECT_EQ(advanced.forecastStep(), 6);
  EXPECT_EQ(settings->forecastDuration(77), -1) << "nothing is stored that the catalogue did not give";
}

TEST_F(ModelsTest, FavouritesListTheirRequestAndNamesArePlainFileNames) {
  session->entries = {entry(1, "G:x", 1000, true, 120)};
  settings->setResolution(1);
  AdvancedDownloadModel advanced(settings, session,
                                 [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 5), Qt::LocalTime); });
  // Resource 1 has no stored duration yet, so it comes from the entry and is stored in the
  // settings as well.
  EXPECT_EQ(advanced.forecastDuration(), 120);
  EXPECT_EQ(advanced.forecastStep(), 3);
  EXPECT_EQ(settings->forecastDuration(1), 120);
  EXPECT_EQ(advanced.getDefaultFavouritesFileName(), QStringLiteral("custom_forecast_2026-12-15_09-05"));
  // A favourite is a plain name in one folder: a slash or ".." gives an empty path, so a typed
  // name can't lead elsewhere.
  EXPECT_TRUE(advanced.getAbsolutePath(QStringLiteral("../x")).isEmpty());
  EXPECT_TRUE(advanced.getAbsolutePath(QStringLiteral("a/b")).isEmpty());
  EXPECT_TRUE(advanced.getAbsolutePath(QStringLiteral("..")).isEmpty());
  const QString path = advanced.getAbsolutePath(advanced.getDefaultFavouritesFileName());
  EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(favouritesPath(QString())).absolutePath());
  // Only the shape is checked, such as "09:05 PM Wed, 16 Dec", and the day name has to be English.
  EXPECT_TRUE(advanced.forecastHourToTimeLabel(36).contains(QRegularExpression(
      QStringLiteral("^\\d\\d:\\d\\d (AM|PM) (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d+ [A-Z][a-z]{2}$"))));

  // A saved request comes back through the favourites list.
  WeatherRequestPatternAssistant patterns;
  patterns.save(path, WeatherRequestPattern(QDateTime::currentDateTimeUtc(), GeoPoint(12.5, 30.25),
                                            GeoPoint(-12.5, -30.25), 1, 6, 3, 8, {1, 2}));
  MeteoFileListModel favourites(servicesOf(assistant));
  // The mode is switched before fill(), so that the favourites folder is the one read;
  // deleteFile() then accepts a path in it.
  favourites.setFavorite(true);
  favourites.fill();
  auto* saved = std::as_const(favourites).get(0);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->fileName(), QStringLiteral("custom_forecast_2026-12-15_09-05"));
  EXPECT_EQ(saved->botLat(), QStringLiteral("12.50"));
  EXPECT_EQ(saved->leftLong(), QStringLiteral("30.25"));
  EXPECT_EQ(saved->fileDescription(), QStringLiteral("Wind, Precipitation"));
  EXPECT_TRUE(favourites.deleteFile(saved->filePath()));
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ModelsTest, AccountsLogInThroughTheLocalServiceAndKeepThePasswordFromQml) {
  test::defaultService();
  auto real = std::make_shared<DataServiceSession>(assistant);
  // Centre and page share one session and one settings object, so a login started on the page is
  // heard by the centre too and raises its count to 2.
  AccountCenter center(real, settings);
  AccountSettings page(real, settings);
  QSignalSpy succeeded(&center, &AccountCenter::loginSucceeded);
  QSignalSpy failed(&center, &AccountCenter::loginFailed);
  QSignalSpy pageFailed(&page, &AccountSettings::loginFailed);

  // Not logged in: the configured default account.
  center.refreshAccount();
  ASSERT_TRUE(waitUntil([&] { return succeeded.count() == 1; }));
  EXPECT_FALSE(settings->isLoggedIn());

  page.loginClicked();
  ASSERT_EQ(pageFailed.count(), 1);
  EXPECT_EQ(pageFailed.at(0).at(0).toString(), QStringLiteral("Login is empty!"));

  page.setLogin(QString::fromLatin1(test::kLogin));
  page.setPassword(QString::fromLatin1(test::kPassword));
  page.loginClicked();
  ASSERT_TRUE(waitUntil([&] { return succeeded.count() == 2; }));
  EXPECT_TRUE(page.isLogged());
  EXPECT_TRUE(settings->isLoggedIn());
  EXPECT_EQ(settings->password(), QString::fromLatin1(test::kPassword));

  // A new page never shows the stored password.
  AccountSettings reopened(real, settings);
  EXPECT_EQ(reopened.login(), QString::fromLatin1(test::kLogin));
  EXPECT_TRUE(reopened.password().isEmpty());
  EXPECT_TRUE(reopened.property("password").toString().isEmpty());

  // A refused stored account: "Incorrect credentials", the flag stays.
  settings->setPassword(QStringLiteral("changed on the web"));
  center.refreshAccount();
  ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
  EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Incorrect credentials"));
  EXPECT_TRUE(settings->isLoggedIn());
  real->waitForLogins();
}

// The user's own account is the configured default one: the credential store
// gives no text back for it, yet the next start logs in with it and the
// account page names it.
TEST_F(ModelsTest, AnOwnAccountThatIsTheDefaultOneLogsInAgainAtTheNextStart) {
  test::defaultService();
  ASSERT_EQ(AppConfig::defaultAccountLogin(), QString::fromLatin1(test::kLogin));
  // Each call builds a fresh cache on the same credential file with the same default account, as a
  // restarted program would, so a second one knows only what the first wrote to disk.
  const auto store = [&] {
    return std::make_shared<LinuxSecureDataCache>(
        std::make_shared<CredentialFile>(home.filePath(QStringLiteral("credentials"))), 0x5eed,
        AppConfig::defaultAccountLogin(), AppConfig::defaultAccountPassword());
  };
  auto real = std::make_shared<DataServiceSession>(assistant);
  {
    // The block ends with this page and its settings destroyed; the later ones share nothing with
    // them but own.ini, the credential file and the session.
    auto first = std::make_shared<AppSettings>(store(), home.filePath(QStringLiteral("own.ini")));
    first->load();
    AccountSettings page(real, first);
    QSignalSpy changed(&page, &AccountSettings::isLoggedChanged);
    page.setLogin(QString::fromLatin1(test::kLogin));
    page.setPassword(QString::fromLatin1(test::kPassword));
    page.loginClicked();
    ASSERT_TRUE(waitUntil([&] { return page.isLogged(); }));
    real->waitForLogins();
  }
  // The next start.
  auto next = std::make_shared<AppSettings>(store(), home.filePath(QStringLiteral("own.ini")));
  next->load();
  ASSERT_TRUE(next->isLoggedIn());
  EXPECT_TRUE(next->login().isEmpty()) << "the store keeps the default account's text to itself";
  AccountSettings page(real, next);
  // The settings hold the flag but an empty login, so the page has to take the name from the
  // configured default account.
  EXPECT_EQ(page.login(), QString::fromLatin1(test::kLogin));
  AccountCenter center(real, next);
  QSignalSpy succeeded(&center, &AccountCenter::loginSucceeded);
  QSignalSpy failed(&center, &AccountCenter::loginFailed);
  center.refreshAccount();
  // Waits for either signal, so a refusal is seen at once instead of as a timeout.
  ASSERT_TRUE(waitUntil([&] { return succeeded.count() + failed.count() > 0; }));
  EXPECT_EQ(succeeded.count(), 1) << "logged in with an empty login";
  EXPECT_TRUE(next->isLoggedIn());
  real->waitForLogins();
}

// A log-in of the controller's own that fails is told once, with what to do,
// and is tried again at the next request until the service answers.
TEST_F(ModelsTest, AFailedLogInIsToldOnceAndTriedAgain) {
  // Read before the configuration moves to a dead address, so the test can come back to it.
  const QString live = test::defaultService().endpoint();
  auto real = std::make_shared<DataServiceSession>(assistant);
  AccountCenter center(real, settings);
  QSignalSpy succeeded(&center, &AccountCenter::loginSucceeded);
  QSignalSpy failed(&center, &AccountCenter::loginFailed);
  // This counts messages to the user while failed counts attempts: after two attempts at the dead
  // address they stand at 1 and 2.
  QSignalSpy told(&center, &AccountCenter::catalogueUnavailable);
  test::pointConfigurationAt(test::deadEndpoint());
  center.refreshAccount();
  ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
  ASSERT_EQ(told.count(), 1);
  EXPECT_TRUE(told.at(0).at(0).toString().contains(QStringLiteral("cannot be reached")));
  EXPECT_TRUE(told.at(0).at(0).toString().contains(QStringLiteral("logs in again")));
  center.refreshAccount();
  ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
  EXPECT_EQ(told.count(), 1) << "a failed retry is told again";

  // This fixture restores no endpoint by itself, so the move back serves the retry and the tests
  // that follow.
  test::pointConfigurationAt(live);
  center.refreshAccount();
  ASSERT_TRUE(waitUntil([&] { return succeeded.count() == 1; }));
  EXPECT_FALSE(real->allEntries().empty());
  real->waitForLogins();
}

// Accounts whose name or password are not Latin-1 log in: the text goes to
// the service as UTF-8, as the service keeps it.
TEST_F(ModelsTest, AnAccountBeyondLatinOneLogsIn) {
  test::LocalService service;
  // Name and password are joined by a colon. The Cyrillic letters, Ω and 風 have no Latin-1 code,
  // so a conversion by way of Latin-1 would lose them.
  ASSERT_TRUE(service.start({"--account", "navigatør:ветер-Ω-風"}));
  auto real = std::make_shared<DataServiceSession>(assistant);
  QSignalSpy succeeded(real.get(), &IDataServiceSession::loginSucceeded);
  QSignalSpy failed(real.get(), &IDataServiceSession::loginFailed);
  real->login(QStringLiteral("navigatør"), QStringLiteral("ветер-Ω-風"));
  // The answer is kept rather than asserted here: an ASSERT would return before the service is
  // stopped and the default one is put back for later tests.
  const bool answered = waitUntil([&] { return succeeded.count() + failed.count() > 0; });
  real->waitForLogins();
  service.stop();
  test::defaultService();
  ASSERT_TRUE(answered);
  EXPECT_EQ(succeeded.count(), 1) << "the password was mangled on its way";
}

}  // namespace
}  // namespace skelvane
