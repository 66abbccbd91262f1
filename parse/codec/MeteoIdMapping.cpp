/*
 * Translates GRIB1 parameter and level codes into the GRIB2 numbers that meteo ids are made of,
 * and reduces a GRIB2 scaled surface value to the 16-bit level value of an id. The functions are
 * stateless, and each gives a result for any input instead of reporting failure. Files of both
 * editions can therefore be searched with the same ids.
 */
#include "parse/codec/MeteoIdMapping.h"

#include <cmath>

namespace zarvo::parse {

namespace {

struct Grib1ParameterRow {
  uint8_t grib1;
  uint8_t discipline;
  uint8_t category;
  uint8_t number;
};

// Several GRIB1 numbers may share one GRIB2 triple, as 69 and 111 do with 0/4/0, so the table
// cannot be read backwards. The search takes the first row that fits, so a second row for the same
// GRIB1 number would have no effect.
constexpr Grib1ParameterRow kParameterTable[] = {
    // 0/0 temperature
    {11, 0, 0, 0}, {12, 0, 0, 1}, {13, 0, 0, 2}, {14, 0, 0, 3}, {15, 0, 0, 4}, {16, 0, 0, 5}, {17, 0, 0, 6},
    {18, 0, 0, 7}, {19, 0, 0, 9}, {25, 0, 0, 9}, {121, 0, 0, 10}, {122, 0, 0, 11},
    // 0/1 moisture
    {51, 0, 1, 0}, {52, 0, 1, 1}, {53, 0, 1, 2}, {54, 0, 1, 3}, {55, 0, 1, 4}, {56, 0, 1, 5}, {57, 0, 1, 6},
    {59, 0, 1, 7}, {61, 0, 1, 8}, {62, 0, 1, 9}, {63, 0, 1, 10}, {66, 0, 1, 11}, {64, 0, 1, 12}, {65, 0, 1, 13},
    {78, 0, 1, 14}, {79, 0, 1, 15}, {99, 0, 1, 16},
    // 0/2 momentum
    {31, 0, 2, 0}, {32, 0, 2, 1}, {33, 0, 2, 2}, {34, 0, 2, 3}, {35, 0, 2, 4}, {36, 0, 2, 5}, {37, 0, 2, 6},
    {38, 0, 2, 7}, {39, 0, 2, 8}, {40, 0, 2, 9}, {41, 0, 2, 10}, {42, 0, 2, 11}, {43, 0, 2, 13}, {4, 0, 2, 14},
    {45, 0, 2, 15}, {46, 0, 2, 16}, {124, 0, 2, 17}, {125, 0, 2, 18}, {126, 0, 2, 19}, {123, 0, 2, 20},
    // 0/3 mass
    {1, 0, 3, 0}, {80, 0, 3, 0}, {2, 0, 3, 1}, {3, 0, 3, 2}, {5, 0, 3, 3}, {6, 0, 3, 4}, {7, 0, 3, 5},
    {8, 0, 3, 6}, {9, 0, 3, 7}, {26, 0, 3, 8}, {27, 0, 3, 9}, {89, 0, 3, 10},
    // 0/4 short-wave radiation
    {69, 0, 4, 0}, {111, 0, 4, 0}, {70, 0, 4, 1}, {113, 0, 4, 1}, {68, 0, 4, 2}, {116, 0, 4, 2}, {117, 0, 4, 3},
    {118, 0, 4, 4}, {119, 0, 4, 5}, {120, 0, 4, 6},
    // 0/5 long-wave radiation
    {112, 0, 5, 0}, {114, 0, 5, 1}, {115, 0, 5, 2},
    // 0/6 cloud
    {58, 0, 6, 0}, {71, 0, 6, 1}, {77, 0, 6, 1}, {72, 0, 6, 2}, {73, 0, 6, 3}, {74, 0, 6, 4}, {75, 0, 6, 5},
    {76, 0, 6, 6},
    // 0/7 thermodynamic stability, 0/14 trace gases, 0/15 radar
    {24, 0, 7, 0}, {10, 0, 14, 0}, {21, 0, 15, 6}, {22, 0, 15, 7}, {23, 0, 15, 8},
    // 0/19 physical atmospheric properties
    {20, 0, 19, 0}, {84, 0, 19, 1}, {60, 0, 19, 2}, {67, 0, 19, 3},
    // 1/1 hydrology probabilities, 2/0 vegetation, 2/3 soil
    {193, 1, 1, 2}, {81, 2, 0, 0}, {83, 2, 0, 1}, {87, 2, 0, 4}, {90, 2, 0, 5}, {85, 2, 3, 18}, {86, 2, 3, 19},
    // 10/0 waves
    {28, 10, 0, 0}, {29, 10, 0, 1}, {30, 10, 0, 2}, {100, 10, 0, 3}, {101, 10, 0, 4}, {102, 10, 0, 5},
    {103, 10, 0, 6}, {104, 10, 0, 7}, {105, 10, 0, 8}, {106, 10, 0, 9}, {107, 10, 0, 10}, {108, 10, 0, 11},
    {109, 10, 0, 12}, {110, 10, 0, 13},
    // 10/1 currents, 10/2 ice, 10/3 surface, 10/4 sub-surface
    {47, 10, 1, 0}, {48, 10, 1, 1}, {49, 10, 1, 2}, {50, 10, 1, 3}, {91, 10, 2, 0}, {92, 10, 2, 1},
    {93, 10, 2, 2}, {94, 10, 2, 3}, {95, 10, 2, 4}, {96, 10, 2, 5}, {97, 10, 2, 6}, {98, 10, 2, 7},
    {82, 10, 3, 1}, {88, 10, 4, 3},
};

}  // namespace

Grib2Parameter Grib1ParameterToGrib2(uint32_t grib1Parameter) {
  for (const Grib1ParameterRow& row : kParameterTable) {
    if (row.grib1 == grib1Parameter) {
      return {row.discipline, row.category, row.number};
    }
  }
  // Parameters without a counterpart keep their own number in 0/0.
  return {0, 0, grib1Parameter & 0xFFu};
}

// Old and new codes overlap: 105 becomes 103, while 103 itself becomes 102. The mapping must
// therefore be applied exactly once. Layer types between two levels become 255, and codes such as
// 1 and 100 pass through unchanged.
uint32_t Grib1LevelTypeToGrib2(uint32_t grib1LevelType) {
  switch (grib1LevelType) {
    case 102: return 101;
    case 103: return 102;
    case 105: return 103;
    case 107: return 104;
    case 109: return 105;
    case 111: return 106;
    case 113: return 107;
    case 115: return 108;
    case 117: return 109;
    case 101: case 104: case 106: case 108: case 110: case 112: case 114: case 116: case 119: return 255;
    default: return grib1LevelType;
  }
}

uint32_t Grib2LevelValue(uint8_t scaleFactor, uint32_t scaledValue) {
  if (scaleFactor == 0xFF || scaledValue == 0xFFFFFFFFu) {
    return 0;
  }
  // The top bit is the sign and the other seven the magnitude: 0x82 means -2, so a scaled value of
  // 5 becomes 500. With scale 1, a scaled value of 15 is 1.5 and is cut to 1.
  const int scale = (scaleFactor & 0x80) ? -(scaleFactor & 0x7F) : scaleFactor;
  // Powers of ten up to 10^22 are exact doubles: dividing by one rounds as
  // the decimal value reads.
  const double power = std::pow(10.0, scale < 0 ? -scale : scale);
  const double value = std::trunc(scale < 0 ? scaledValue * power : scaledValue / power);
  // Converting a double too large for uint64_t is undefined, so such values end here: scale factor
  // 0xFE (-126) with scaled value 1 gives 10^126 and returns 0. The negated test also catches NaN.
  if (!(value >= 0.0) || value >= 9.2e18) {
    return 0;
  }
  // Values above 65535 keep their low 16 bits only: 100000 becomes 34464.
  return static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFu);
}

}  // namespace zarvo::parse
