#ifndef ZARVO_PARSE_CODEC_GRIB_GRID_H
#define ZARVO_PARSE_CODEC_GRIB_GRID_H

#include <cstdint>
#include <string>
#include <cstddef>

#include "parse/grib1/Grib1Sections.h"
#include "parse/grib2/Grib2Record.h"
#include "parse/zarvoParse.h"

namespace zarvo::parse {

// The layout of a regular latitude/longitude grid as the reader keeps it:
// rows north to south, columns west to east, steps in thousandths of a degree.
struct GribGrid {
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t lonStep = 0;
  int32_t latStep = 0;
  GribRegion region{};          // after reordering: north >= south
  GribRegion headerRegion{};    // first/last points as the header gives them
  bool reverseRows = false;     // stored south to north
  bool reverseColumns = false;  // stored east to west
};

// Describe the grid of a message; false with the reason when the reader cannot
// use it (not a regular latitude/longitude grid, points stored column by
// column or alternating, point count not Ni x Nj, steps not positive).
bool DescribeGrib1Grid(const zarvo::parse::grid_desc_sec& gds, GribGrid& grid, std::string& reason);
// `section3` and `size`: the octets of section 3 the section reader kept.
bool DescribeGrib2Grid(const Grib2Record& record, const uint8_t* section3, size_t size, GribGrid& grid,
                       std::string& reason);

// A new 32-byte aligned block (released with std::free) holding `values`
// stored as the grid says, reordered north to south and west to east. Null
// when memory runs out.
float* ReorderedValues(const float* values, const GribGrid& grid);

}  // namespace zarvo::parse

#endif
