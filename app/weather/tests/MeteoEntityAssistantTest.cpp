#include <gtest/gtest.h>

#include "zarvoParse.h"
#include "weather/MeteoEntityAssistant.h"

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
      {"precip_rate.grb2", {10}},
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
  // Wind is the file's first u/v pair (here at 1000 hPa, the first in the file).
  const auto wind = assistant.meteoIdsInFile(gfs.handle(), 1);
  ASSERT_EQ(wind.size(), 2u);
  EXPECT_EQ(zarvoGetMeteoType(wind[0]), 2u);
  EXPECT_EQ((wind[0] >> 24) & 0xff, 2u);
  EXPECT_EQ((wind[1] >> 24) & 0xff, 3u);
  EXPECT_EQ(wind[0] & 0xffffff, wind[1] & 0xffffff);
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
    EXPECT_EQ(exactMeteoId(file.handle(), 3), c.pressure) << c.file;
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
