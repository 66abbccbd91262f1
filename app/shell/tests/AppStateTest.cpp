/*
 * Checks which resource AppState presents as active, and the title, details and image it shows for
 * it. The tests change the settings, the fake session's catalogue or the fake cache, let the event
 * loop run, and then read the state's properties. The event loop step matters because AppState
 * reacts to changes through queued calls. A last test covers the mapping from resource ids to
 * image paths without any AppState.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "FakeServices.h"
#include "base/AppSettings.h"
#include "data/ResourceImages.h"
#include "shell/AppState.h"

namespace skelvane {
namespace {

using namespace test;

// Gives each test real settings stored in a fresh temporary folder, with fakes for the session and
// cache, so nothing carries over between tests.
class AppStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_shared<AppSettings>(nullptr, folder.filePath(QStringLiteral("s.ini")));
    settings->load();
  }
  // Delivers the queued notifications; without it the state would still show its old values.
  void settle() { QCoreApplication::processEvents(); }

  // Declared before the settings so that it is destroyed after them, as their file lies in this
  // folder.
  QTemporaryDir folder;
  std::shared_ptr<AppSettings> settings;
  std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
  std::shared_ptr<FakeCache> cache = std::make_shared<FakeCache>();
};

// With no entries the id is 0 and the texts are built-in ones, not catalogue ones.
TEST_F(AppStateTest, WithoutCatalogueShowsTheGlobalFallback) {
  AppState state(settings, session, cache);
  EXPECT_EQ(state.activeResourceId(), 0);
  EXPECT_EQ(state.activeResourceTitle(), QStringLiteral("Global Forecast"));
  EXPECT_EQ(state.activeResourceDetails(), QStringLiteral("1.0\u00B0/100km,240 hours"));
  EXPECT_EQ(state.activeResourceImagePath(), QStringLiteral("qrc:/assets/resolutions/low@2x.png"));
}

// An entry's text is split at its colons: the first part is the title, the second the details, and
// a third, such as "extra", is dropped. The entity &deg; turns into U+02DA, whereas the built-in
// fallback text uses U+00B0.
TEST_F(AppStateTest, FollowsTheResolutionThroughTheCatalogue) {
  session->entries = {std::make_shared<FakeEntry>(1, "Global forecast:1.0&deg;/100km, 240 hours"),
                      std::make_shared<FakeEntry>(24, "Europe:0.25&deg; and 0.1&deg;:extra"),
                      std::make_shared<FakeEntry>(9, "Tides:Channel tidal streams"),
                      std::make_shared<FakeEntry>(26, "Radar:NexRad"),
                      std::make_shared<FakeEntry>(30, "no colon here")};
  AppState state(settings, session, cache);
  EXPECT_EQ(state.activeResourceId(), 1);
  EXPECT_EQ(state.activeResourceTitle(), QStringLiteral("Global forecast"));
  EXPECT_EQ(state.activeResourceDetails(), QStringLiteral("1.0\u02DA/100km, 240 hours"));
  EXPECT_EQ(state.activeResourceImagePath(), resourceImagePath(1));

  QSignalSpy titles(&state, &AppState::activeResourceTitleChanged);
  settings->setResolution(24);
  EXPECT_EQ(state.activeResourceId(), 1);  // queued: nothing before the event loop runs
  settle();
  EXPECT_EQ(state.activeResourceId(), 24);
  EXPECT_EQ(state.activeResourceDetails(), QStringLiteral("0.25\u02DA and 0.1\u02DA"));
  EXPECT_EQ(titles.count(), 1);

  // Meteo entities 9 and 10 select entries 9 and 26 although the resolution is still 24, so here
  // the entity outranks the resolution.
  settings->setMeteoEntity(9);
  settle();
  EXPECT_EQ(state.activeResourceId(), 9);
  settings->setMeteoEntity(10);
  settle();
  EXPECT_EQ(state.activeResourceId(), 26);

  // Back on entity 1 the resolution decides again. Entry 30 exists but has no colon to split at,
  // so the state falls back to id 0 rather than showing 30.
  settings->setMeteoEntity(1);
  settings->setResolution(30);
  settle();
  EXPECT_EQ(state.activeResourceTitle(), QStringLiteral("Global Forecast"));
  EXPECT_EQ(state.activeResourceId(), 0);
}

TEST_F(AppStateTest, AUserFileShowsItsNameAndKeepsTheResourceId) {
  session->entries = {std::make_shared<FakeEntry>(1, "Global forecast:1.0&deg;")};
  AppState state(settings, session, cache);
  settings->setMeteoEntity(1);
  // Only the last suffix is cut from the displayed name: gfs.2024.grb2 becomes gfs.2024.
  cache->paths.insert({1, -1}, QStringLiteral("/data/gfs.2024.grb2"));
  Q_EMIT cache->updated();
  settle();
  EXPECT_EQ(state.activeResourceTitle(), QStringLiteral("File:"));
  EXPECT_EQ(state.activeResourceDetails(), QStringLiteral("gfs.2024"));
  EXPECT_EQ(state.activeResourceImagePath(), QStringLiteral("qrc:/assets/toolbar/file.png"));
  EXPECT_EQ(state.activeResourceId(), 1);
}

TEST_F(AppStateTest, AccountUpdateRefreshes) {
  AppState state(settings, session, cache);
  // Filled in after the state was built, so the new details can only arrive through the
  // accountUpdated signal.
  session->entries = {std::make_shared<FakeEntry>(1, "Global forecast:details")};
  Q_EMIT session->accountUpdated();
  settle();
  EXPECT_EQ(state.activeResourceDetails(), QStringLiteral("details"));
}

// Several ids may share one picture, as 64 does with 8 and 27 with 1; ids without a picture, such
// as 3 and 65, give an empty string.
TEST(ResourceImagePathTest, KnownAndUnknownIds) {
  EXPECT_EQ(resourceImagePath(64), resourceImagePath(8));
  EXPECT_TRUE(resourceImagePath(64).contains(QStringLiteral("English-Channel")));
  EXPECT_EQ(resourceImagePath(27), resourceImagePath(1));
  EXPECT_EQ(resourceImagePath(3), QString());
  EXPECT_EQ(resourceImagePath(65), QString());
  EXPECT_EQ(resourceImagePath(18), QStringLiteral("qrc:/assets/resolutions/0_Alaska_NMM.imageset/0_Alaska-NMM.png"));
  EXPECT_TRUE(resourceImagePath(12).contains(QStringLiteral("North-Atlantic-Waves")));
  EXPECT_TRUE(resourceImagePath(40).contains(QStringLiteral("Upper-Air")));
}

}  // namespace
}  // namespace skelvane
