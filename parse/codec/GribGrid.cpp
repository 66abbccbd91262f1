/*
 * Turns the grid headers of both GRIB editions into one GribGrid, with angles and steps in
 * thousandths of a degree. Each Describe function refuses what it cannot represent, giving a
 * reason, then fills in size, header corners and steps and leaves the common checks to Finish.
 * Finish also sets the two reverse flags, which ReorderedValues later follows to put the values in
 * north-to-south, west-to-east order.
 */
#include "parse/codec/GribGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zarvo::parse {

namespace {

constexpr int kScanColumnsWestward = 0x80;
constexpr int kScanColumnMajor = 0x20;
constexpr int kScanBoustrophedon = 0x10;

// The step given in the header, or, when it is missing, the one that spans the
// points evenly.
int32_t StepOrSpan(int64_t headerStep, bool given, int64_t span, int32_t count) {
  if (given && headerStep > 0) {
    return static_cast<int32_t>(headerStep);
  }
  // A single row or column has no interval to divide by; 1 keeps the step positive for the check
  // in Finish.
  if (count < 2) {
    return 1;
  }
  // Points sit at both ends, so 360 columns spanning 359000 give 359000 / 359 = 1000. The absolute
  // value serves rows that run from south to north.
  return static_cast<int32_t>(std::llround(static_cast<double>(std::llabs(span)) / (count - 1)));
}

// Needs size, steps and headerRegion filled in. There, north and west belong to the first point
// and south and east to the last, whatever the scan direction.
bool Finish(GribGrid& grid, int scanMode, std::string& reason) {
  if ((scanMode & (kScanColumnMajor | kScanBoustrophedon)) != 0) {
    reason = "scanning mode " + std::to_string(scanMode) + " is not row by row";
    return false;
  }
  if (grid.rows <= 0 || grid.columns <= 0) {
    reason = "grid has no points";
    return false;
  }
  if (grid.lonStep <= 0 || grid.latStep <= 0) {
    reason = "grid steps are not positive";
    return false;
  }
  const GribRegion& h = grid.headerRegion;
  // Row order comes from the latitudes and not from the scanning mode: a first row at 10000 and a
  // last at 50000 set reverseRows, and region.north becomes 50000.
  grid.reverseRows = h.north < h.south;
  grid.reverseColumns = (scanMode & kScanColumnsWestward) != 0;
  grid.region.north = grid.reverseRows ? h.south : h.north;
  grid.region.south = grid.reverseRows ? h.north : h.south;
  grid.region.west = grid.reverseColumns ? h.east : h.west;
  grid.region.east = grid.reverseColumns ? h.west : h.east;
  return true;
}

}  // namespace

bool DescribeGrib1Grid(const zarvo::parse::grid_desc_sec& gds, GribGrid& grid, std::string& reason) {
  grid = GribGrid{};
  if (gds.usData_type != zarvo::parse::kGrib1LatLon) {
    reason = "grid type " + std::to_string(gds.usData_type) + " is not a regular latitude/longitude grid";
    return false;
  }
  const zarvo::parse::grib1_latlon_grid& g = gds.llg;
  // All bits set marks a missing count, as in grids whose rows differ in length.
  if (g.usNi == 0xFFFF || g.usNj == 0xFFFF) {
    reason = "reduced grid";
    return false;
  }
  grid.columns = g.usNi;
  grid.rows = g.usNj;
  grid.headerRegion = {g.lLat1, g.lLon2, g.lLat2, g.lLon1};
  // Octet 17 bit 1 says whether the increments are given.
  const bool given = (g.usRes_flag & 0x80) != 0 && g.iDi != 0xFFFF && g.iDj != 0xFFFF;
  int64_t lonSpan = static_cast<int64_t>(g.lLon2) - g.lLon1;
  if ((g.usScan_mode & kScanColumnsWestward) != 0) {
    lonSpan = -lonSpan;
  }
  // The span is measured along the scan direction and may cross the zero meridian: 350000 to 10000
  // gives -340000, and adding a full circle makes it 20000.
  if (lonSpan < 0) {
    lonSpan += 360000;
  }
  grid.lonStep = StepOrSpan(g.iDi, given, lonSpan, grid.columns);
  grid.latStep = StepOrSpan(g.iDj, given, static_cast<int64_t>(g.lLat1) - g.lLat2, grid.rows);
  return Finish(grid, g.usScan_mode, reason);
}

bool DescribeGrib2Grid(const Grib2Record& record, const uint8_t* section3, size_t size, GribGrid& grid,
                       std::string& reason) {
  grid = GribGrid{};
  if (record.gridDefinitionTemplateNumber != 0) {
    reason = "grid template 3." + std::to_string(record.gridDefinitionTemplateNumber) +
             " is not a regular latitude/longitude grid";
    return false;
  }
  // The upper bound keeps both casts below within int32_t.
  if (record.Ni <= 0 || record.Nj <= 0 || record.Ni > 1e8 || record.Nj > 1e8) {
    reason = "grid size is missing (reduced grid?)";
    return false;
  }
  grid.columns = static_cast<int32_t>(record.Ni);
  grid.rows = static_cast<int32_t>(record.Nj);
  // Multiplied as double because the product of two accepted counts can exceed int32_t.
  if (static_cast<double>(grid.columns) * grid.rows != record.numberOfDataPoints) {
    reason = "point count " + std::to_string(static_cast<int64_t>(record.numberOfDataPoints)) + " is not Ni x Nj";
    return false;
  }
  // Edition 2 corners arrive in millionths of a degree; the cast drops any finer remainder, while
  // the steps below are rounded.
  const auto thousandths = [](double millionths) { return static_cast<int32_t>(millionths / 1000); };
  grid.headerRegion = {thousandths(record.La1), thousandths(record.Lo2), thousandths(record.La2),
                       thousandths(record.Lo1)};
  const int scanMode = section3 != nullptr && size > 71 ? section3[71] : 0;
  // Both increment bits must be set. Without the section's bytes the scanning mode counts as 0 and
  // the increments as given, though each still has to be positive to be used.
  const bool given = section3 != nullptr && size > 54 ? (section3[54] & 0x30) == 0x30 : true;
  int64_t lonSpan = static_cast<int64_t>(grid.headerRegion.east) - grid.headerRegion.west;
  if ((scanMode & kScanColumnsWestward) != 0) {
    lonSpan = -lonSpan;
  }
  if (lonSpan < 0) {
    lonSpan += 360000;
  }
  grid.lonStep = StepOrSpan(std::llround(record.Di / 1000), given && record.Di > 0, lonSpan, grid.columns);
  grid.latStep = StepOrSpan(std::llround(record.Dj / 1000), given && record.Dj > 0,
                            static_cast<int64_t>(grid.headerRegion.north) - grid.headerRegion.south, grid.rows);
  return Finish(grid, scanMode, reason);
}

// Leaves values unchanged; it must hold rows x columns floats. Returns a new 32-byte aligned block
// that the caller releases with free, or null when the allocation fails.
float* ReorderedValues(const float* values, const GribGrid& grid) {
  const size_t count = static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns);
  // Rounded up to whole 32-byte units: 9 floats take 36 bytes and get 64.
  const size_t bytes = ((count * sizeof(float) + 31) / 32) * 32;
  void* block = nullptr;
  if (posix_memalign(&block, 32, bytes == 0 ? 32 : bytes) != 0) {
    return nullptr;
  }
  float* out = static_cast<float*>(block);
  for (int32_t row = 0; row < grid.rows; ++row) {
    // With 3 rows reversed, output row 0 is read from input row 2.
    const int32_t from = grid.reverseRows ? grid.rows - 1 - row : row;
    const float* source = values + static_cast<size_t>(from) * grid.columns;
    float* target = out + static_cast<size_t>(row) * grid.columns;
    if (grid.reverseColumns) {
      for (int32_t column = 0; column < grid.columns; ++column) {
        target[column] = source[grid.columns - 1 - column];
      }
    } else {
      std::memcpy(target, source, static_cast<size_t>(grid.columns) * sizeof(float));
    }
  }
  return out;
}

}  // namespace zarvo::parse
