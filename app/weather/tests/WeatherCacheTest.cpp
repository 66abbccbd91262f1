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

}  // namespace
}  // namespace skelvane
