#ifndef ZARVO_RENDER_METEO_ID_H
#define ZARVO_RENDER_METEO_ID_H

#include <cstdint>

namespace zarvo::render {

// A meteo id names one GRIB field: bits 32-47 meteo type, 24-31 parameter,
// 16-23 level type, 0-15 level value. All ones means "none".
constexpr uint64_t kNoMeteoId = ~uint64_t{0};
constexpr uint64_t kPrecipitationRateId = 0x107010000ULL;

constexpr uint16_t MeteoTypeOf(uint64_t meteoId) { return static_cast<uint16_t>(meteoId >> 32); }
constexpr uint8_t LevelTypeOf(uint64_t meteoId) { return static_cast<uint8_t>(meteoId >> 16); }
constexpr uint16_t LevelValueOf(uint64_t meteoId) { return static_cast<uint16_t>(meteoId); }

namespace meteo_type {
constexpr int kTemperature = 0;
constexpr int kMoisture = 1;
constexpr int kMomentum = 2;
constexpr int kMass = 3;
constexpr int kCloud = 6;
constexpr int kWaves = 2560;
constexpr int kCurrents = 2561;
constexpr int kIce = 2562;
}  // namespace meteo_type

}  // namespace zarvo::render

#endif
