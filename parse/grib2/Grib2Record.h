#ifndef ZARVO_PARSE_GRIB2_GRIB2_RECORD_H
#define ZARVO_PARSE_GRIB2_GRIB2_RECORD_H

#include <cstdint>

#include "common/MissingValue.h"

namespace zarvo::parse {

// What one GRIB edition 2 message says about its field: the grid of the
// latitude/longitude layout, the reference time, the identifying product
// fields and, when data were read, the unpacked values.
struct Grib2Record {
  double Nj = 0;                  // points along a meridian
  double Ni = 0;                  // points along a parallel
  double La1 = 0;                 // millionths of a degree
  double Lo1 = 0;
  double La2 = 0;
  double Lo2 = 0;
  double numberOfDataPoints = 0;
  double Dj = 0;                  // millionths of a degree
  double Di = 0;
  // numberOfDataPoints floats in the stored scanning order, 32-byte aligned,
  // 9.999e20 where a point has no value. Whoever takes the pointer out of the
  // record releases it with std::free.
  float* values = nullptr;
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint8_t discipline = 0;
  uint8_t parameterCategory = 0;
  uint8_t parameterNumber = 0;
  uint8_t typeOfFirstFixedSurface = 0;
  uint8_t scaleFactorOfFirstFixedSurface = 0;  // the octet as stored, sign bit included
  uint32_t scaledValueOfFirstFixedSurface = 0;
  // The template numbers, so that callers can tell layouts other than the
  // latitude/longitude grid and the analysis product apart.
  uint16_t gridDefinitionTemplateNumber = 0;
  uint16_t productDefinitionTemplateNumber = 0;
  uint16_t dataRepresentationTemplateNumber = 0;
};

}  // namespace zarvo::parse

#endif
