#ifndef ZARVO_PARSE_CODEC_METEO_ID_MAPPING_H
#define ZARVO_PARSE_CODEC_METEO_ID_MAPPING_H

#include <cstdint>

namespace zarvo::parse {

// The meteo id: bits 32-47 meteo type (discipline x 256 + category), 24-31
// parameter number, 16-23 level type, 0-15 level value.
constexpr uint64_t kNoMeteoId = ~0ull;

constexpr uint64_t MakeMeteoId(uint32_t meteoType, uint32_t parameterNumber, uint32_t levelType, uint32_t levelValue) {
  return (static_cast<uint64_t>(meteoType & 0xFFFFu) << 32) | (static_cast<uint64_t>(parameterNumber & 0xFFu) << 24) |
         (static_cast<uint64_t>(levelType & 0xFFu) << 16) | static_cast<uint64_t>(levelValue & 0xFFFFu);
}

constexpr uint32_t MeteoTypeOf(uint64_t id) { return static_cast<uint32_t>((id >> 32) & 0xFFFFu); }
constexpr uint32_t ParameterNumberOf(uint64_t id) { return static_cast<uint32_t>((id >> 24) & 0xFFu); }
constexpr uint32_t LevelTypeOf(uint64_t id) { return static_cast<uint32_t>((id >> 16) & 0xFFu); }
constexpr uint32_t LevelValueOf(uint64_t id) { return static_cast<uint32_t>(id & 0xFFFFu); }

// A GRIB1 parameter (octet 9) as its GRIB2 discipline, category and number.
struct Grib2Parameter {
  uint32_t discipline;
  uint32_t category;
  uint32_t number;
};
Grib2Parameter Grib1ParameterToGrib2(uint32_t grib1Parameter);

// A GRIB1 level type (octet 10) as the level type of the meteo id.
uint32_t Grib1LevelTypeToGrib2(uint32_t grib1LevelType);

// The level value of a GRIB2 first fixed surface: scaled value x 10^-scale
// (the scale factor in sign-and-magnitude), truncated and cut to 16 bits;
// 0 when the surface has no value (missing scale factor or scaled value).
uint32_t Grib2LevelValue(uint8_t scaleFactor, uint32_t scaledValue);

}  // namespace zarvo::parse

#endif
