#include <gtest/gtest.h>

#include <algorithm>

#include "zarvoParse.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherFile.h"

namespace skelvane {
namespace {

using namespace meteo_ids;

// An opened fixture, closed at the end of the test.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : handle_(zarvoOpenGribFile(path.c_str())) {}
  ~OpenFile() { zarvoCloseGribFile(handle_); }
  GribFileHandle handle() const { return handle_; }

 private:
  GribHandle handle_;
};

std::string fixture(const char* name) { return std::string(WEATHER_FIXTURES) + "/" + name; }

TEST(MeteoEntityAssistantTest, EntitiesOfFiles) {
  struct Case {
    const char* file;
    std::vector<int> entities;
  };
  const std::vector<Case> cases = {
      {"wind_only.grb2", {1}},
      {"wind_msl_precip.grb2", {1, 2, 3, 4}},
      {"wind_wave.grb2", {1, 6, 7}},
      {"precip_rate.grb2", {2, 10}},  // the rate, then the total precipitation
      {"dewpoint_only.grb2", {18}},
      {"temperature.grb2", {5, 18}},
      {"currents.grb2", {11}},
      {"tidal.grb2", {9}},
  };
  const MeteoEntityAssistant assistant;
  for (const Case& c : cases) {
    const OpenFile file(fixture(c.file));
    ASSERT_TRUE(file.handle()) << c.file;
    EXPECT_EQ(assistant.meteoEntitiesInFile(file.handle()), c.entities) << c.file;
  }
}

TEST(MeteoEntityAssistantTest, IdsOfEntitiesInFiles) {
  const MeteoEntityAssistant assistant;
  const OpenFile combo(fixture("wind_msl_precip.grb2"));
  EXPECT_EQ(assistant.meteoIdsInFile(combo.handle(), 4),
            std::vector<uint64_t>({kWindU, kWindV, kPressureMsl, kTotalPrecipitation}));
  EXPECT_EQ(assistant.meteoIdsInFile(combo.handle(), 2), std::vector<uint64_t>({kTotalPrecipitation}));
  const OpenFile wave(fixture("wind_wave.grb2"));
  EXPECT_EQ(assistant.meteoIdsInFile(wave.handle(), 6), std::vector<uint64_t>({kWindU, kWindV, 0xa0003010000ULL}));
  const OpenFile currents(fixture("currents.grb2"));
  EXPECT_EQ(assistant.meteoIdsInFile(currents.handle(), 11),
            std::vector<uint64_t>({0xa0102a00000ULL, 0xa0103a00000ULL}));
  EXPECT_TRUE(assistant.meteoIdsInFile(currents.handle(), 9).empty());
  const OpenFile temperature(fixture("temperature.grb2"));
  EXPECT_EQ(assistant.meteoIdsInFile(temperature.handle(), 5), std::vector<uint64_t>({kTemperature2m}));
  EXPECT_TRUE(assistant.meteoEntitiesInFile(nullptr).empty());
  EXPECT_TRUE(assistant.meteoIdsInFile(nullptr, 1).empty());
}

TEST(MeteoEntityAssistantTest, ARealGlobalForecast) {
  const OpenFile gfs(WEATHER_SAMPLE_GFS);
  if (!gfs.handle()) GTEST_SKIP() << "python-grib-doc is not installed";
  const MeteoEntityAssistant assistant;
  const std::vector<int> entities = assistant.meteoEntitiesInFile(gfs.handle());
  // ecCodes lists 10 m u/v wind, mean sea-level pressure, 2 m temperature and
  // 2 m relative humidity in this file.
  for (int entity : {1, 3, 5, 17})
    EXPECT_NE(std::find(entities.begin(), entities.end(), entity), entities.end()) << entity;
  // Wind is the 10 m wind, although the file lists 26 pressure levels first.
  EXPECT_EQ(assistant.meteoIdsInFile(gfs.handle(), 1), std::vector<uint64_t>({kWindU, kWindV}));
}

// Files of many fields list heights of pressure surfaces (of the same mass
// type) before their pressure: pressure is the sea-level pressure however a
// centre codes it, else the surface pressure, never a height.
TEST(MeteoEntityAssistantTest, PressureIsTheSeaLevelPressureWhereverTheFileListsIt) {
  struct Case {
    const char* file;
    uint64_t pressure;
  };
  const MeteoEntityAssistant assistant;
  for (const Case& c : std::vector<Case>{{"wind_msl_precip.grb2", kPressureMsl},
                                         {"heights_sp_msl.grb2", 0x300650000ULL},
                                         {"heights_sp.grb2", kGroundPressure}}) {
    const OpenFile file(fixture(c.file));
    ASSERT_TRUE(file.handle()) << c.file;
    EXPECT_EQ(fieldMeteoId(file.handle(), 3), c.pressure) << c.file;
    EXPECT_EQ(assistant.meteoIdsInFile(file.handle(), 3), std::vector<uint64_t>({c.pressure})) << c.file;
  }
  const OpenFile gfs(WEATHER_SAMPLE_GFS);
  if (!gfs.handle()) GTEST_SKIP() << "python-grib-doc is not installed";
  // The file holds 26 heights of pressure surfaces, surface pressure and
  // pressures at cloud levels before its sea-level pressure, relative
  // humidity aloft before its precipitation and the cover of low clouds
  // before that of the whole atmosphere.
  EXPECT_EQ(fieldMeteoId(gfs.handle(), 3), kPressureMsl);
  EXPECT_EQ(fieldMeteoId(gfs.handle(), 2), kTotalPrecipitation);
  EXPECT_EQ(fieldMeteoId(gfs.handle(), 4), kTotalPrecipitation);
  EXPECT_EQ(fieldMeteoId(gfs.handle(), 19), kTotalCloudCoverLayer);
  EXPECT_EQ(fieldMeteoId(nullptr, 3), kNone);
}

// Forecasts cut from the global sample by field, as users download them: an
// entity is offered exactly when the file holds the field it draws, at the
// level it means; an upper-air wind or a height is no surface field.
TEST(MeteoEntityAssistantTest, FilesCutByFieldOfferWhatTheyHold) {
  if (!OpenFile(WEATHER_SAMPLE_GFS).handle()) GTEST_SKIP() << "python-grib-doc is not installed";
  struct Case {
    const char* file;
    std::vector<int> entities;
  };
  const std::vector<Case> cases = {
      {"gfs_surface_rh_tp.grb2", {1, 2, 3, 4, 5, 17}},
      {"gfs_prate_tp.grb2", {1, 2, 3, 4, 10}},
      {"gfs_wind_10hpa.grb2", {}},
      {"gfs_wind_250hpa.grb2", {}},
      {"gfs_temperature_500hpa.grb2", {}},
      {"gfs_heights.grb2", {}},
      {"gfs_cloud.grb2", {19}},
      // Moisture that is no precipitation amount shows no precipitation.
      {"gfs_humidity_500hpa.grb2", {}},
      {"gfs_precipitable_water.grb2", {}},
      // Temperature is the 2 m air temperature, whatever comes before it at 2 m.
      {"gfs_tmax_before_2t.grb2", {5}},
      {"gfs_2d_before_2t.grb2", {5, 18}},
      // A sea-level pressure the reader cannot unpack is no pressure field.
      {"refused/gfs_prmsl_unknown_packing.grb2", {1}},
      {"refused/gfs_prmsl_predefined_bitmap.grb2", {1}},
  };
  const MeteoEntityAssistant assistant;
  for (const Case& c : cases) {
    const OpenFile file(std::string(WEATHER_CUT_FORECASTS) + "/" + c.file);
    ASSERT_TRUE(file.handle()) << c.file;
    EXPECT_EQ(assistant.meteoEntitiesInFile(file.handle()), c.entities) << c.file;
    // What is not offered is not read out either (a point of the open Atlantic).
    const auto weather = WeatherFileFactory().create();
    weather->open(std::string(WEATHER_CUT_FORECASTS) + "/" + c.file);
    for (int entity = 1; entity <= 20; ++entity) {
      const bool offered = std::find(c.entities.begin(), c.entities.end(), entity) != c.entities.end();
      double value = 0.0;
      EXPECT_EQ(weather->valueAt(40.0, -30.0, entity, &value), offered) << c.file << " " << entity << ": " << value;
    }
    for (int entity : {2, 4}) {
      if (std::find(c.entities.begin(), c.entities.end(), entity) != c.entities.end()) {
        EXPECT_EQ(fieldMeteoId(file.handle(), entity), kTotalPrecipitation) << c.file << " " << entity;
      }
    }
  }
}

TEST(MeteoEntityAssistantTest, EntityOfMeteoIds) {
  const MeteoEntityAssistant assistant;
  struct Case {
    uint64_t id;
    int entity;
  };
  for (const Case& c : std::vector<Case>{{kWindU, 1},
                                         {kWindV, 1},
                                         {0x20267000aULL + 1, 1},  // another level of momentum
                                         {0x200010000ULL, 1},
                                         {kTotalPrecipitation, 2},
                                         {kPressureMsl, 3},
                                         {kTemperature2m, 5},
                                         {0xa0003010000ULL, 7},
                                         {0xa0008f10000ULL, 7},
                                         {0xa000a010000ULL, 0},
                                         {kSst, 8},
                                         {0xa0101010000ULL, 9},
                                         {kPrecipitationRate, 10},
                                         {0xa0103a00005ULL, 11},
                                         {kSalinity, 12},
                                         {kGroundPressure, 15},
                                         {kIceCoverage, 16},
                                         {kRelativeHumidity, 17},
                                         {kDewPoint, 18},
                                         {kTotalCloudCover, 19},
                                         {kVisibility, 20},
                                         {kBuoy, 21},
                                         {0x301000000ULL, 0}})
    EXPECT_EQ(assistant.meteoEntityOf(c.id), c.entity) << std::hex << c.id;
}

TEST(MeteoEntityAssistantTest, IdsToRequestAndNames) {
  const MeteoEntityAssistant assistant;
  EXPECT_TRUE(assistant.meteoIdsToRequest(0).empty());
  EXPECT_TRUE(assistant.meteoIdsToRequest(13).empty());
  EXPECT_TRUE(assistant.meteoIdsToRequest(14).empty());
  EXPECT_TRUE(assistant.meteoIdsToRequest(22).empty());
  EXPECT_EQ(assistant.meteoIdsToRequest(21), std::vector<uint64_t>({kBuoy}));
  EXPECT_EQ(assistant.meteoIdsToRequest(4),
            std::vector<uint64_t>({kWindU, kWindV, kTotalPrecipitation, kPressureMsl, kTemperature2m}));
  const auto waves = assistant.meteoIdsToRequest(7);
  ASSERT_EQ(waves.size(), 9u);
  const auto windWaves = assistant.meteoIdsToRequest(6);
  ASSERT_EQ(windWaves.size(), 11u);
  EXPECT_TRUE(std::equal(waves.begin(), waves.end(), windWaves.begin()));
  EXPECT_EQ(windWaves[9], kWindU);
  EXPECT_EQ(assistant.meteoIdsToRequest(9).front(), 0xa0301010000ULL);
  EXPECT_EQ(assistant.meteoIdsToRequest(11).size(), 4u);

  EXPECT_EQ(assistant.meteoEntityName(1), QStringLiteral("Wind"));
  EXPECT_EQ(assistant.meteoEntityName(10), QStringLiteral("Nexrad"));
  EXPECT_EQ(assistant.meteoEntityName(13), QStringLiteral("Plankton:"));
  EXPECT_EQ(assistant.meteoEntityName(17), QStringLiteral("Relative Humidity"));
  for (int entity : {4, 6, 21, 0, 99}) EXPECT_EQ(assistant.meteoEntityName(entity), QString()) << entity;
}

}  // namespace
}  // namespace skelvane
