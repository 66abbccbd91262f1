#include <gtest/gtest.h>

#include <QSignalSpy>

#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherCache.h"

namespace skelvane {
namespace {

QString fixture(const char* name) { return QStringLiteral(WEATHER_FIXTURES "/") + QLatin1String(name); }

class WeatherCacheTest : public ::testing::Test {
 protected:
  WeatherCache cache{std::make_shared<MeteoEntityAssistant>()};
};

TEST_F(WeatherCacheTest, AddsTheEntitiesOfAFileAndSignals) {
  QSignalSpy updated(&cache, &IWeatherCache::updated);
  EXPECT_FALSE(cache.addFile(fixture("../WeatherCacheTest.cpp"), 4));
  EXPECT_EQ(updated.count(), 0);
  ASSERT_TRUE(cache.addFile(fixture("wind_msl_precip.grb2"), 4));
  EXPECT_EQ(updated.count(), 1);
  for (int entity : {1, 2, 3, 4}) EXPECT_TRUE(cache.contains(entity, 4)) << entity;
  EXPECT_FALSE(cache.contains(5, 4));
  EXPECT_EQ(cache.files(4).size(), 4);
  EXPECT_TRUE(cache.files(7).isEmpty());

  // A second wind file replaces the wind path only.
  ASSERT_TRUE(cache.addFile(fixture("wind_only.grb2"), 4));
  EXPECT_EQ(cache.filePath(1, 4), fixture("wind_only.grb2"));
  EXPECT_EQ(cache.filePath(3, 4), fixture("wind_msl_precip.grb2"));
}

TEST_F(WeatherCacheTest, TheUsersOwnFileComesFirstAndRemoveForgetsBoth) {
  cache.addFile(fixture("wind_only.grb2"), 4);
  cache.addFile(fixture("wind_wave.grb2"), -1);
  EXPECT_EQ(cache.filePath(1, 4), fixture("wind_wave.grb2"));
  QSignalSpy updated(&cache, &IWeatherCache::updated);
  cache.remove(1, 4);
  EXPECT_FALSE(cache.hasData(1, 4));
  EXPECT_TRUE(cache.hasData(7, 4));
  EXPECT_EQ(updated.count(), 0);
}

TEST_F(WeatherCacheTest, TidalAndRadarResourcesServeEveryResolution) {
  cache.addFile(fixture("tidal.grb2"), 9);
  cache.addFile(fixture("precip_rate.grb2"), 26);
  EXPECT_TRUE(cache.hasData(9, 3));
  EXPECT_EQ(cache.filePath(9, 3), fixture("tidal.grb2"));
  EXPECT_EQ(cache.filePath(2, 9), QString());
  EXPECT_EQ(cache.filePath(10, 1), fixture("precip_rate.grb2"));
  QSignalSpy updated(&cache, &IWeatherCache::updated);
  cache.clear();
  EXPECT_EQ(updated.count(), 1);
  EXPECT_FALSE(cache.hasData(9, 3));
}

// Fields whose heads read well and whose values do not decode are not
// offered, and the cache says which.
TEST_F(WeatherCacheTest, EntitiesWhoseFieldsDoNotDecodeAreLeftOutAndTold) {
  QSignalSpy notDecoded(&cache, &IWeatherCache::entitiesNotDecoded);
  for (const char* name : {"gfs_prmsl_flipped_data.grb2", "gfs_prmsl_short_data.grb2"}) {
    notDecoded.clear();
    const QString path = QStringLiteral(WEATHER_CUT_FORECASTS "/refused/") + QLatin1String(name);
    ASSERT_TRUE(cache.addFile(path, 2)) << name;
    EXPECT_EQ(cache.filePath(1, 2), path) << name << ": the wind beside it decodes";
    EXPECT_FALSE(cache.contains(3, 2)) << name << ": the pressure is offered";
    ASSERT_EQ(notDecoded.count(), 1) << name;
    EXPECT_EQ(notDecoded.at(0).at(0).toString(), path);
    EXPECT_EQ(notDecoded.at(0).at(1).toStringList(), QStringList{QStringLiteral("Pressure")}) << name;
  }
  notDecoded.clear();
  ASSERT_TRUE(cache.addFile(QStringLiteral(WEATHER_CUT_FORECASTS "/gfs_surface_rh_tp.grb2"), 2));
  EXPECT_TRUE(cache.contains(3, 2));
  EXPECT_EQ(notDecoded.count(), 0);
}

TEST_F(WeatherCacheTest, AFileWithoutKnownEntitiesIsAcceptedButIndexesNothing) {
  WeatherCache bare(nullptr);
  QSignalSpy updated(&bare, &IWeatherCache::updated);
  EXPECT_TRUE(bare.addFile(fixture("wind_only.grb2"), 1));
  EXPECT_EQ(updated.count(), 1);
  EXPECT_TRUE(bare.files(1).isEmpty());
}

// A file is opened once: those who read it after the cache take views of the
// file the cache opened, each on the first step, until the cache lets the
// file go.
TEST_F(WeatherCacheTest, ReadersTakeViewsOfTheFileTheCacheOpened) {
  const QString path = fixture("wind_msl_precip.grb2");
  EXPECT_EQ(cache.openedFile(path), nullptr);
  ASSERT_TRUE(cache.addFile(path, -1));
  const std::shared_ptr<IWeatherFile> view = cache.openedFile(path);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->currentIndex(), 0);
  EXPECT_GT(view->count(), 0);
  double speed = 0.0;
  EXPECT_TRUE(view->valueAt(42.5, 10.0, 1, &speed));
  cache.removeFile(path);
  EXPECT_EQ(cache.openedFile(path), nullptr);
  cache.addFile(fixture("wind_only.grb2"), 4);
  cache.clear();
  EXPECT_EQ(cache.openedFile(fixture("wind_only.grb2")), nullptr);
}

// The file named at the start is opened on a thread of its own: adding it
// then indexes what that open read, as an open on the spot does, and a path
// that is no GRIB file fails alike.
TEST_F(WeatherCacheTest, AFilePreparedAheadIsAddedAsAnyOther) {
  WeatherCache plain(std::make_shared<MeteoEntityAssistant>());
  ASSERT_TRUE(plain.addFile(fixture("wind_msl_precip.grb2"), -1));
  cache.prepareFile(fixture("wind_msl_precip.grb2"));
  cache.prepareFile(fixture("../WeatherCacheTest.cpp"));
  QSignalSpy updated(&cache, &IWeatherCache::updated);
  ASSERT_TRUE(cache.addFile(fixture("wind_msl_precip.grb2"), -1));
  EXPECT_EQ(updated.count(), 1);
  EXPECT_EQ(cache.files(-1), plain.files(-1));
  EXPECT_NE(cache.openedFile(fixture("wind_msl_precip.grb2")), nullptr);
  EXPECT_FALSE(cache.addFile(fixture("../WeatherCacheTest.cpp"), -1));
  EXPECT_EQ(updated.count(), 1);
}

}  // namespace
}  // namespace skelvane
