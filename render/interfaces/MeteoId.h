#ifndef ZARVO_RENDER_METEO_ID_H
#define ZARVO_RENDER_METEO_ID_H

#include <cstdint>

#include "parse/zarvoMeteoIds.h"

namespace zarvo::render {

// A meteo id names one GRIB field: bits 32-47 meteo type, 24-31 parameter,
// 16-23 level type, 0-15 level value (the reader's zarvoMeteoIds.h). All ones
// means "none".
constexpr uint64_t kNoMeteoId = ZARVO_NO_METEO_ID;
constexpr uint64_t kPrecipitationRateId = ZARVO_METEO_ID_PRECIPITATION_RATE;

constexpr uint16_t MeteoTypeOf(uint64_t meteoId) { return static_cast<uint16_t>(meteoId >> 32); }
constexpr uint8_t LevelTypeOf(uint64_t meteoId) { return static_cast<uint8_t>(meteoId >> 16); }
constexpr uint16_t LevelValueOf(uint64_t meteoId) { return static_cast<uint16_t>(meteoId); }

namespace meteo_type {
constexpr int kTemperature = ZARVO_METEO_TYPE_TEMPERATURE;
constexpr int kMoisture = ZARVO_METEO_TYPE_MOISTURE;
constexpr int kMomentum = ZARVO_METEO_TYPE_MOMENTUM;
constexpr int kMass = ZARVO_METEO_TYPE_MASS;
constexpr int kCloud = ZARVO_METEO_TYPE_CLOUD;
constexpr int kWaves = ZARVO_METEO_TYPE_WAVES;
constexpr int kCurrents = ZARVO_METEO_TYPE_CURRENTS;
constexpr int kIce = ZARVO_METEO_TYPE_ICE;
}  // namespace meteo_type

}  // namespace zarvo::render

#endif
