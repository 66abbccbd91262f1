// The reader's components on hand-made grids and on the reader fixtures:
// grid lookups, meteo-id mapping, valid times, isolines, file index and
// compounds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/testing/TemporaryFolder.h"
#include "parse/codec/GribGrid.h"
#include "parse/codec/GribMessageDataProvider.h"
#include "parse/codec/MeteoIdMapping.h"
#include "parse/compound/Compound.h"
#include "parse/index/BaseGribFile.h"
#include "parse/index/EventSource.h"
#include "parse/isoline/IsolineContainer.h"
#include "parse/message/GribMessage.h"
#include "parse/registry/ObjectRegistry.h"

using namespace zarvo::parse;

namespace {

std::string Fixture(const std::string& name) { return std::string(ZARVO_READER_FIXTURES) + "/" + name; }

// Copies the values into a 32-byte aligned block with 32 spare bytes behind them, so a 4 x 4 grid
// takes 64 + 32 = 96 bytes and even an empty vector asks for a non-zero size. The memory comes
// from posix_memalign, so its owner must release it with free, not delete. A failed allocation
// gives nullptr.
float* Block(const std::vector<float>& values) {
  void* block = nullptr;
  if (posix_memalign(&block, 32, values.size() * sizeof(float) + 32) != 0) {
    return nullptr;
  }
  std::memcpy(block, values.data(), values.size() * sizeof(float));
  return static_cast<float*>(block);
}

// A grid whose value is row * 1000 + column.
std::shared_ptr<IGribMessage> IndexGrid(GribRegion region, int32_t rows, int32_t columns, int32_t lonStep,
                                        int32_t latStep) {
  std::vector<float> values(static_cast<size_t>(rows * columns));
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      // The factor 1000 keeps row and column readable in one number as long as there are fewer
      // than 1000 columns: row 5, column 10 becomes 5010, which a float holds exactly.
      values[static_cast<size_t>(r * columns + c)] = static_cast<float>(r * 1000 + c);
    }
  }
  return std::make_shared<GribMessage>(1, region, CompoundTime{}, Block(values), rows, columns, lonStep, latStep);
}

// Uses one step for both directions. The values run row by row from the north-west corner and must
// number rows * columns, because only their own count is copied and nothing compares it with the
// dimensions.
std::shared_ptr<IGribMessage> Grid(GribRegion region, int32_t rows, int32_t columns, int32_t step,
                                   const std::vector<float>& values) {
  return std::make_shared<GribMessage>(1, region, CompoundTime{}, Block(values), rows, columns, step, step);
}

// ---------------------------------------------------------------- grids

TEST(GribMessageGrid, CellLookupsOnPlainAndWrappingGrids) {
  struct Case {
    GribRegion region;
    int32_t columns;
    int32_t step;
    int32_t longitude;
    float column;
  };
  // A region lists north, east, south, west in thousandths of a degree. The column is the eastward
  // distance from west, taken modulo 360 degrees and divided by the step: 175000 gives (175000 -
  // 170000) / 500 = 10, and -175000 becomes 185000 and gives 15000 / 500 = 30.
  const Case cases[] = {
      {{10000, -170000, 0, 170000}, 41, 500, 175000, 10},   // crosses 180: 170 E .. 170 W
      {{10000, -170000, 0, 170000}, 41, 500, -175000, 30},
      {{10000, 10000, 0, 350000}, 21, 1000, 5000, 15},      // crosses 0 E: 350 .. 10
      {{10000, 10000, 0, 350000}, 21, 1000, -5000, 5},
      {{10000, 20000, 0, 0}, 21, 1000, 20000, 20},          // east edge
      {{10000, 20000, 0, 0}, 21, 1000, -340000, 20},        // the same meridian counted westward
  };
  for (const Case& c : cases) {
    std::shared_ptr<IGribMessage> grid = IndexGrid(c.region, 11, c.columns, c.step, 1000);
    // Starts at a number the grid does not hold, so a lookup that reports success without writing
    // its result cannot pass.
    float value = -1;
    ASSERT_EQ(grid->CellValue(5000, c.longitude, &value), 1) << c.longitude;
    // The 5000 here is row 5 times 1000, not the latitude: (10000 - 5000) / 1000 = 5 rows down
    // from the north edge.
    EXPECT_EQ(value, 5000 + c.column) << c.longitude;
    // The queried longitudes lie exactly on grid points, so the cell lookup and the nearest-point
    // lookup must name the same point.
    EXPECT_EQ(grid->NearestValue(5000, c.longitude, &value), 1);
    EXPECT_EQ(value, 5000 + c.column);
  }
}

TEST(GribMessageGrid, InterpolationAtPointsEdgesAndOutside) {
  std::shared_ptr<IGribMessage> grid = IndexGrid({10000, 20000, 0, 0}, 11, 21, 1000, 1000);
  float value = -1;
  ASSERT_EQ(grid->InterpolatedValue(10000, 0, &value), 1);
  EXPECT_EQ(value, grid->Values()[0]);
  // Row (10000 - 3000) / 1000 = 7 and column 7 form a grid point, so the stored value must come
  // back exactly, without rounding.
  ASSERT_EQ(grid->InterpolatedValue(3000, 7000, &value), 1);
  EXPECT_EQ(value, 7007.0f);
  // The field is linear, so Catmull-Rom reproduces it between points and at
  // the edges, where the edge rows and columns repeat.
  ASSERT_EQ(grid->InterpolatedValue(2500, 7500, &value), 1);
  // Latitude 2500 is row 7.5 and longitude 7500 is column 7.5, hence 7.5 * 1000 + 7.5 = 7507.5.
  // The tolerance covers float rounding in the weighted sum.
  EXPECT_NEAR(value, 7507.5f, 1e-2f);
  ASSERT_EQ(grid->InterpolatedValue(0, 20000, &value), 1);
  EXPECT_EQ(value, 10020.0f);
  // Reset so that the zero expected below can only have been written by the failing call itself: a
  // point outside returns 0 and clears the output.
  value = -1;
  // One thousandth of a degree beyond the north edge is already outside. The calls below do the
  // same at the south and east edges, so the bounds are inclusive without any tolerance.
  EXPECT_EQ(grid->InterpolatedValue(10001, 5000, &value), 0);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(grid->CellValue(-1, 5000, &value), 0);
  EXPECT_EQ(grid->InterpolatedValue(5000, 20001, &value), 0);
  EXPECT_EQ(grid->NorthBelowSouth(), 0);
  EXPECT_EQ(grid->WestBelowEast(), 1);
}

TEST(GribMessageGrid, MissingPointsNeverMixIntoValues) {
  // 4 x 4 grid of 10s with one missing point at row 1, column 1.
  std::vector<float> values(16, 10.0f);
  // Index 5 is row 1, column 1, which is latitude 2000, longitude 1000. Index 15 below is the
  // south-east corner at latitude 0, longitude 3000.
  values[5] = zarvo::kMissingValue;
  values[15] = 20.0f;
  std::shared_ptr<IGribMessage> grid = Grid({3000, 3000, 0, 0}, 4, 4, 1000, values);
  float value = 0;
  ASSERT_EQ(grid->InterpolatedValue(2000, 1000, &value), 1);  // on the missing point
  EXPECT_EQ(value, zarvo::kMissingValue);
  // This is row 1.1, column 1.4, which rounds to the missing point. The nearest point decides
  // whether the answer is missing at all.
  ASSERT_EQ(grid->InterpolatedValue(1900, 1400, &value), 1);  // nearest point is missing too
  EXPECT_EQ(value, zarvo::kMissingValue);
  // Row 0.4, column 0.7 rounds to the valid point at row 0, column 1, so an answer is due. The
  // missing corner of the cell must drop out of the sum; mixing it in would pull the result away
  // from 10.
  ASSERT_EQ(grid->InterpolatedValue(2600, 700, &value), 1);  // next to it: valid neighbours only
  EXPECT_FLOAT_EQ(value, 10.0f);
  ASSERT_EQ(grid->InterpolatedValue(1000, 2000, &value), 1);  // a point whose stencil touches it
  EXPECT_EQ(value, 10.0f);
  // The centre of the south-east cell, with corners 10, 10, 10 and 20, so a plain mean would be
  // 12.5. Only the bounds are checked, because the wider stencil also touches the missing point
  // and the exact weights are left open.
  ASSERT_EQ(grid->InterpolatedValue(500, 2500, &value), 1);
  EXPECT_GT(value, 10.0f);
  EXPECT_LT(value, 20.0f);
}

TEST(GribMessageGrid, TwelfthDegreeAndDegenerateGridsStayInside) {
  // 1/12 degree: the header step is 83 thousandths, the grid spans 25 points
  // over 2 degrees; every lookup must stay within the block (ASan watches).
  const int32_t n = 25;
  std::shared_ptr<IGribMessage> grid = IndexGrid({2000, 2000, 0, 0}, n, n, 83, 83);
  float value = 0;
  // 24 steps of 83 reach only 1992 of the 2000 thousandths, so the far corner lies beyond the last
  // point by the header step. It must still resolve to row 24, column 24.
  ASSERT_EQ(grid->CellValue(0, 2000, &value), 1);
  EXPECT_EQ(value, 24024.0f);
  ASSERT_EQ(grid->InterpolatedValue(0, 2000, &value), 1);
  EXPECT_EQ(value, 24024.0f);
  // A stride of 7 does not divide 83, so the probes fall at changing offsets inside the cells, 286
  // x 286 points in all.
  for (int32_t lat = 0; lat <= 2000; lat += 7) {
    for (int32_t lon = 0; lon <= 2000; lon += 7) {
      ASSERT_EQ(grid->InterpolatedValue(lat, lon, &value), 1);
      // The stored values run from 0 to 24024. The margin of one on each side allows for rounding,
      // while a value read from outside the block would most likely break the bounds.
      ASSERT_GE(value, -1.0f);
      ASSERT_LE(value, 24025.0f);
    }
  }
  // One row, step 0: answers without dividing by zero.
  std::shared_ptr<IGribMessage> row = IndexGrid({5000, 3000, 5000, 0}, 1, 4, 1000, 0);
  ASSERT_EQ(row->InterpolatedValue(5000, 2000, &value), 1);
  EXPECT_EQ(value, 2.0f);
}

TEST(GribMessageGrid, GlobalGridContinuesAcrossItsSeam) {
  // 0 .. 359 by 1 degree: 359.5 E lies between the last and the first column.
  std::vector<float> values(3 * 360, 0.0f);
  // Only the two seam columns are non-zero, so a lookup that failed to join column 359 to column 0
  // would give something outside 10 to 20.
  for (int r = 0; r < 3; ++r) {
    values[static_cast<size_t>(r * 360)] = 10.0f;
    values[static_cast<size_t>(r * 360 + 359)] = 20.0f;
  }
  std::shared_ptr<IGribMessage> grid = Grid({1000, 359000, -1000, 0}, 3, 360, 1000, values);
  float value = 0;
  // 359500 lies east of the region's own east bound of 359000, yet it is inside the grid because
  // one more step closes the circle. The cell lookup takes the column to the west, 359.
  ASSERT_EQ(grid->CellValue(0, 359500, &value), 1);
  EXPECT_EQ(value, 20.0f);
  // -500 is the same meridian as 359500, halfway between 20 and 10 with zeros on either side.
  // Catmull-Rom weights of -1/16, 9/16, 9/16, -1/16 give 180/16 + 90/16 = 16.875.
  ASSERT_EQ(grid->InterpolatedValue(0, -500, &value), 1);
  EXPECT_GT(value, 10.0f);
  EXPECT_LT(value, 20.0f);
}

// ---------------------------------------------------------------- meteo ids

TEST(MeteoIdMapping, Grib1AndGrib2Rules) {
  // Follows a GRIB1 message to its id: the parameter is translated to discipline, category and
  // number, the level type is translated separately, and the level goes in unchanged.
  const auto grib1 = [](uint32_t parameter, uint32_t levelType, uint32_t level) {
    const Grib2Parameter p = Grib1ParameterToGrib2(parameter);
    return MakeMeteoId(p.discipline * 256 + p.category, p.number, Grib1LevelTypeToGrib2(levelType), level);
  };
  // The id packs discipline * 256 + category from bit 32, the number from bit 24, the level type
  // from bit 16 and the level in the low 16 bits. Here 2, 2, 103 (0x67) and 10 (0x000A) make
  // 0x20267000A.
  EXPECT_EQ(grib1(33, 105, 10), 0x20267000Aull);
  EXPECT_EQ(grib1(34, 105, 10), 0x20367000Aull);
  EXPECT_EQ(grib1(2, 102, 0), 0x301650000ull);
  EXPECT_EQ(grib1(11, 105, 2), 0x670002ull);
  EXPECT_EQ(grib1(11, 1, 0), 0x10000ull);
  EXPECT_EQ(grib1(59, 1, 0), 0x107010000ull);
  EXPECT_EQ(grib1(100, 1, 0), 0xA0003010000ull);
  EXPECT_EQ(grib1(49, 160, 5), 0xA0102A00005ull);
  // Parameter 200 keeps its own number under discipline 0, category 0: 200 is 0xC8. Parameter 44
  // below passes through in the same way.
  EXPECT_EQ(grib1(200, 1, 0), 0xC8010000ull);
  // Shifting by 24 drops the level type and level but keeps the category bits, so this also checks
  // that discipline and category are 0.
  EXPECT_EQ(grib1(19, 1, 0) >> 24, 9u);
  EXPECT_EQ(grib1(44, 1, 0) >> 24, 44u);
  // Level type 119 ends up as 255, while type 100 keeps its number.
  EXPECT_EQ(Grib1LevelTypeToGrib2(119), 255u);
  EXPECT_EQ(Grib1LevelTypeToGrib2(100), 100u);

  // The GRIB2 route must build the same id as GRIB1 parameter 33 at level type 105 above, so that
  // one id finds the field in files of either edition.
  EXPECT_EQ(MakeMeteoId(2, 2, 103, Grib2LevelValue(0, 10)), 0x20267000Aull);
  // The scale factor is a power of ten to divide by: 50 / 10 = 5.
  EXPECT_EQ(Grib2LevelValue(1, 50), 5u);
  // The level has only 16 bits in the id, so larger values wrap: 85000 - 65536 = 19464. The same
  // wrapped number is needed when looking such a field up.
  EXPECT_EQ(Grib2LevelValue(0, 85000), 19464u);
  EXPECT_EQ(Grib2LevelValue(0x81, 5), 50u);       // scale factor -1
  EXPECT_EQ(Grib2LevelValue(0xFF, 0xFFFFFFFFu), 0u);  // surface without a value
  // The shift binds tighter than the mask, so this takes the number byte alone and leaves out
  // category 2 above it.
  EXPECT_EQ(MakeMeteoId(2, 200, 1, 0) >> 24 & 0xFF, 200u);
}

// ---------------------------------------------------------------- valid times

int64_t Utc(int y, int mo, int d, int h, int mi) { return UtcSeconds(y, mo, d, h, mi, 0); }

TEST(ValidTime, Grib1UsesTheUnitOfTimeRange) {
  struct Case {
    int indicator, unit, p1, p2;
    int64_t expected;
  };
  const Case cases[] = {
      {0, 1, 30, 0, Utc(2024, 3, 1, 0, 0)},     // 28 Feb 18:00 + 30 h (leap year)
      {0, 10, 4, 0, Utc(2024, 2, 29, 6, 0)},    // 4 x 3 hours
      {0, 0, 90, 0, Utc(2024, 2, 28, 19, 30)},  // minutes
      {0, 2, 2, 0, Utc(2024, 3, 1, 18, 0)},     // days
      {4, 1, 6, 12, Utc(2024, 2, 29, 6, 0)},    // accumulation ends at P2
      {1, 1, 6, 0, Utc(2024, 2, 28, 18, 0)},    // analysis
  };
  for (const Case& c : cases) {
    zarvo::parse::product_def_sec pds{};
    // GRIB1 counts centuries from one, so century 21 with year 24 is (21 - 1) * 100 + 24 = 2024.
    pds.usCentury = 21;
    pds.usYear = 24;
    pds.usMonth = 2;
    pds.usDay = 28;
    pds.usHour = 18;
    pds.usTime_range = static_cast<int16_t>(c.indicator);
    pds.usFcst_unit_id = static_cast<int16_t>(c.unit);
    pds.usP1 = static_cast<int16_t>(c.p1);
    pds.usP2 = static_cast<int16_t>(c.p2);
    const GribMessage1DataProvider provider(pds);
    EXPECT_EQ(provider.ValidTime(), c.expected) << c.indicator << "/" << c.unit;
    const CompoundTime t = provider.Time();
    // Time must be the broken-down form of ValidTime. Converting it back catches a carry lost over
    // a day or month end, such as 28 February 18:00 plus 30 hours.
    EXPECT_EQ(UtcSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second), c.expected);
  }
}

TEST(ValidTime, Grib2AddsTheForecastTimeOrTakesTheEndOfTheInterval) {
  Grib2Record record;
  record.year = 2024;
  record.month = 1;
  record.day = 15;
  record.hour = 6;
  std::vector<uint8_t> section4(64, 0);
  // Writes the forecast unit at offset 17 and the amount as four big-endian bytes from offset 18,
  // so 18 is stored as 0, 0, 0, 18.
  const auto forecast = [&](uint8_t unit, uint32_t amount) {
    section4[17] = unit;
    for (int i = 0; i < 4; ++i) {
      section4[18 + i] = static_cast<uint8_t>(amount >> (24 - 8 * i));
    }
  };
  // The provider is built once, and the later edits to the record and to section 4 are expected to
  // show in its answers. Both must therefore outlive it, and the vector must not be resized while
  // it is in use.
  const GribMessage2DataProvider provider(record, section4.data(), section4.size());
  EXPECT_EQ(provider.ValidTime(), Utc(2024, 1, 15, 6, 0));
  forecast(1, 18);
  EXPECT_EQ(provider.ValidTime(), Utc(2024, 1, 16, 0, 0));
  forecast(0, 90);
  EXPECT_EQ(provider.ValidTime(), Utc(2024, 1, 15, 7, 30));
  // Unit 11 counts in 6-hour steps: 06:00 + 2 * 6 hours = 18:00.
  forecast(11, 2);
  EXPECT_EQ(provider.ValidTime(), Utc(2024, 1, 15, 18, 0));
  // Template 4.8: the end of the overall interval, 2024-01-15 12:00.
  record.productDefinitionTemplateNumber = 8;
  // With a forecast amount of zero the reference time alone would give 06:00, so the 12:00
  // expected below can only come from the end of the interval.
  forecast(1, 0);
  // The year takes two big-endian bytes, 0x07E8 = 2024, followed by month, day, hour, minute and
  // second.
  const uint8_t end[] = {0x07, 0xE8, 1, 15, 12, 0, 0};
  std::memcpy(section4.data() + 34, end, sizeof end);
  EXPECT_EQ(provider.ValidTime(), Utc(2024, 1, 15, 12, 0));
  const CompoundTime t = provider.Time();
  EXPECT_EQ(t.hour, 12);
  // A two-digit year stands for 20yy.
  record.productDefinitionTemplateNumber = 0;
  record.year = 24;
  // The interval end is still in section 4, but under template 0 it must be ignored, which brings
  // back 06:00.
  EXPECT_EQ(provider.ValidTime(), Utc(2024, 1, 15, 6, 0));
}

// ---------------------------------------------------------------- isolines

TEST(Isolines, LevelSeries) {
  // Both ends are included: (110000 - 90000) / 500 + 1 = 41. The Kelvin series below must also
  // keep its last level despite float rounding, 100 / 5 + 1 = 21.
  EXPECT_EQ(IsolineContainer::Levels(90000, 110000, 500).size(), 41u);
  EXPECT_EQ(IsolineContainer::Levels(1, 15, 1).size(), 15u);
  EXPECT_EQ(IsolineContainer::Levels(223.15f, 323.15f, 5).size(), 21u);
  // A step that cannot advance gives a single level rather than an endless series. Besides zero
  // and negative steps this covers 1e-3 at 1e10, where adding the step leaves a float unchanged.
  EXPECT_EQ(IsolineContainer::Levels(1, 15, 0).size(), 1u);
  EXPECT_EQ(IsolineContainer::Levels(1, 15, -1).size(), 1u);
  EXPECT_EQ(IsolineContainer::Levels(1e10f, 2e10f, 1e-3f).size(), 1u);
}

TEST(Isolines, TwoByTwoCell) {
  // Left column 0, right column 10; rows 1 degree apart, columns 1 degree.
  std::shared_ptr<IGribMessage> cell = Grid({1000, 1000, 0, 0}, 2, 2, 1000, {0, 10, 0, 10});
  IsolineContainer container(1);
  // Levels run from 0 to 5 in steps of 5, so exactly two isolines are due, ordered from the lowest
  // level.
  container.Calc(cell, 0, 5, 5, 0);
  ASSERT_EQ(container.Isolines().size(), 2u);
  const IIsoline& zero = *container.Isolines()[0];
  const IIsoline& five = *container.Isolines()[1];
  EXPECT_EQ(zero.Level(), 0.0f);
  ASSERT_EQ(zero.Points().size(), 2u);  // along the left edge
  for (const IsolinePoint& p : zero.Points()) {
    EXPECT_EQ(p.longitude, 0.0f);
  }
  EXPECT_EQ(five.Level(), 5.0f);
  ASSERT_EQ(five.Points().size(), 4u);  // centre to the middle of the top and bottom edges
  for (const IsolinePoint& p : five.Points()) {
    // Level 5 lies halfway between 0 and 10, so the crossing on the top and bottom edges, like the
    // cell centre, is at 0.5 degrees.
    EXPECT_FLOAT_EQ(p.longitude, 0.5f);
  }
  container.Calc(cell, 1, 5, 1, 0);  // smallest value below the lowest level: nothing
  // The container still held two isolines from the first call, so this also shows that each Calc
  // replaces the earlier result instead of adding to it.
  EXPECT_TRUE(container.Isolines().empty());
  std::shared_ptr<IGribMessage> flat = Grid({1000, 1000, 0, 0}, 2, 2, 1000, {5, 5, 5, 5});
  // Every corner equals the lowest level, yet a cell without any slope has no line to draw.
  container.Calc(flat, 5, 10, 5, 0);
  EXPECT_TRUE(container.Isolines().empty());
  std::shared_ptr<IGribMessage> holed = Grid({1000, 1000, 0, 0}, 2, 2, 1000, {1, 10, 1, zarvo::kMissingValue});
  // The three valid corners, 1, 10 and 1, span several levels, but one missing corner rules out
  // the whole cell.
  container.Calc(holed, 1, 15, 1, 0);
  EXPECT_TRUE(container.Isolines().empty());
}

// ---------------------------------------------------------------- file index

std::shared_ptr<BaseGribFile> Open(const std::string& name) {
  // Tests reach the time index through the concrete class. The result is null both when the
  // factory opens nothing and when it returns some other type, so callers must check it first.
  return std::dynamic_pointer_cast<BaseGribFile>(GetGribFileFactory()->Create(Fixture(name)));
}

TEST(FileIndex, CompoundIndexByTimeWithChangingSteps) {
  std::shared_ptr<BaseGribFile> file = Open("forecast_steps.grb2");
  ASSERT_TRUE(file);
  ASSERT_EQ(file->CompoundCount(), 7);
  // The step reported is one hour even though later steps lie further apart, so times must be
  // looked up by index and not computed from this value.
  EXPECT_EQ(file->TimeStep(), 3600);
  const int64_t t0 = Utc(2024, 1, 15, 6, 0);
  struct Case {
    int64_t time;
    int32_t index;
  };
  // A time between two steps belongs to the earlier one: 4 hours after the start still gives index
  // 3. The last step stays valid up to and including 15 hours; one second more, or one second
  // before the start, gives -1.
  const Case cases[] = {{t0 - 1, -1}, {t0, 0}, {t0 + 3 * 3600, 3}, {t0 + 4 * 3600, 3}, {t0 + 6 * 3600, 4},
                        {t0 + 12 * 3600, 6}, {t0 + 15 * 3600, 6}, {t0 + 15 * 3600 + 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(file->CompoundIndexAt(c.time), c.index) << c.time - t0;
    EXPECT_EQ(file->CompoundIndexForTime(c.time), c.index);
  }
  std::shared_ptr<BaseGribFile> single = Open("twelfth_degree.grb2");
  ASSERT_TRUE(single);
  EXPECT_EQ(single->TimeStep(), 0);
  // With a single step there is no spacing to extend it by, so only its exact time matches.
  EXPECT_EQ(single->CompoundIndexAt(t0), 0);
  EXPECT_EQ(single->CompoundIndexAt(t0 + 1), -1);
}

TEST(FileIndex, WindPairsStandTogetherInFileOrderOtherwise) {
  std::shared_ptr<BaseGribFile> file = Open("forecast_steps.grb2");
  ASSERT_TRUE(file);
  // Step 2 is stored as v, direction, height, pressure, temperature, sst, u, rain.
  std::shared_ptr<ICompound> compound = file->GetCompound(2);
  ASSERT_TRUE(compound);
  ASSERT_EQ(compound->Count(), 8);
  // The u wind moves from index 6 in the file to index 0, directly before v, and the other six
  // keep their file order. Code that pairs the wind components can rely on u being followed by v.
  const uint64_t expected[] = {0x20267000Aull, 0x20367000Aull, 0xA0004010000ull, 0xA0003010000ull,
                               0x301650000ull, 0x670002ull,    0xA0300010000ull, 0x108010000ull};
  for (uint32_t i = 0; i < 8; ++i) {
    std::shared_ptr<IGribMessage> message = compound->GetMessageByIndex(i);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->MeteoId(), expected[i]) << i;
  }
  EXPECT_FALSE(compound->GetMessageByIndex(8));
  EXPECT_FALSE(file->GetCompound(7));
  EXPECT_FALSE(file->GetCompound(-1));
}

TEST(FileIndex, NonLatLonMessagesAreSkippedAndNothingUsableDoesNotOpen) {
  std::shared_ptr<BaseGribFile> file = Open("other_grids.grb2");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->MeteoIds().size(), 1u);
  // A file in which no message is usable yields no object at all, rather than one with zero
  // compounds.
  EXPECT_FALSE(Open("only_polar.grb2"));
}

TEST(EventSourceIds, CountUpFromOneAndAreNotReused) {
  struct Handler : ICloseEventHandler {
    int calls = 0;
    void OnClose() override { ++calls; }
  };
  EventSource source;
  auto a = std::make_shared<Handler>();
  auto b = std::make_shared<Handler>();
  EXPECT_EQ(source.Subscribe(a), 1);
  EXPECT_EQ(source.Subscribe(b), 2);
  source.Unsubscribe(1);
  // Id 1 is free again but must not be handed out, since a stale Unsubscribe(1) would otherwise
  // remove the wrong handler.
  EXPECT_EQ(source.Subscribe(a), 3);
  // The handler is dropped without unsubscribing, so RaiseClose has to get past its entry and
  // still reach the other one.
  b.reset();
  source.RaiseClose();
  // One call, not two: the first subscription of this handler was removed and only the one with id
  // 3 is left.
  EXPECT_EQ(a->calls, 1);
}

// ---------------------------------------------------------------- damaged files

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // Kept as int so that a data byte of 0xFF is not mistaken for EOF.
    int c;
    while ((c = std::fgetc(f)) != EOF) {
      bytes.push_back(static_cast<uint8_t>(c));
    }
    std::fclose(f);
  }
  return bytes;
}

std::vector<uint8_t> FirstGrib1Message() {
  const std::vector<uint8_t> file = ReadBytes(Fixture("forecast_steps.grb1"));
  // GRIB1 stores the message length in bytes 4 to 6, highest byte first. The fixture must be
  // present and hold at least these bytes, since they are read without a check.
  const size_t length = (static_cast<size_t>(file[4]) << 16) | (static_cast<size_t>(file[5]) << 8) | file[6];
  return std::vector<uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(DamagedFiles, ScanningEndsAndKeepsTheWholeMessages) {
  const std::vector<uint8_t> two = ReadBytes(Fixture("twelfth_degree.grb2"));
  const std::vector<uint8_t> one = FirstGrib1Message();
  // Byte 7 is the edition. Edition 2 has its length in the eight bytes after it, while edition 1
  // has it in bytes 4 to 6, so these headers are cut to look complete and still carry an
  // impossible length.
  const std::vector<uint8_t> zeroLength2 = {'G', 'R', 'I', 'B', 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> hugeLength2 = {'G', 'R', 'I', 'B', 0, 0, 0, 2, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  const std::vector<uint8_t> zeroLength1 = {'G', 'R', 'I', 'B', 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> edition9 = {'G', 'R', 'I', 'B', 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint8_t> marker = {'G', 'R', 'I', 'B'};
  const std::vector<uint8_t> filler(100000, 0);
  // Puts the G and R of the next marker at offsets 65534 and 65535 and the rest at 65536, across a
  // 64 KiB boundary. Filling with G also makes every earlier byte look like the start of a marker.
  const std::vector<uint8_t> nearWindowEnd(65534, 'G');
  const std::vector<uint8_t> truncated(two.begin(), two.begin() + static_cast<std::ptrdiff_t>(two.size() / 2));
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> parts;
    size_t messages;  // 0: the file does not open
  };
  const Case cases[] = {
      {"zero GRIB2 length", {zeroLength2, two}, 1},
      {"GRIB2 length past the end", {hugeLength2, two}, 1},
      {"zero GRIB1 length", {zeroLength1, one, zeroLength1}, 1},
      {"unknown edition", {edition9, one}, 1},
      {"marker at the very end", {two, marker}, 1},
      {"long filler between messages", {one, filler, two}, 2},
      {"marker across the first window", {nearWindowEnd, two}, 1},
      {"truncated tail", {two, truncated}, 1},
      {"only a truncated message", {truncated, filler}, 0},
      {"markers only", {marker, marker, marker, marker, marker, marker, marker, marker, marker, marker, marker}, 0},
  };
  const zarvo::test_support::TemporaryFolder folder("zarvo-parse-damaged");
  for (const Case& c : cases) {
    // Each case rewrites the same path. The reader from the previous case is local to the loop
    // body and is already gone by then.
    const std::string path = folder.File("damaged.grb");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (const auto& part : c.parts) {
      std::fwrite(part.data(), 1, part.size(), f);
    }
    // Closing flushes the buffered bytes; the factory must not see a partly written file.
    std::fclose(f);
    std::shared_ptr<BaseGribFile> file = std::dynamic_pointer_cast<BaseGribFile>(GetGribFileFactory()->Create(path));
    if (c.messages == 0) {
      EXPECT_FALSE(file) << c.name;
      continue;
    }
    ASSERT_TRUE(file) << c.name;
    // Counted over all compounds, because messages with different valid times land in different
    // compounds.
    size_t count = 0;
    for (int32_t i = 0; i < file->CompoundCount(); ++i) {
      std::shared_ptr<ICompound> compound = file->GetCompound(i);
      count += static_cast<size_t>(compound->Count());
      for (uint32_t m = 0; m < compound->Count(); ++m) {
        // Being listed in the index is not enough; each message that was kept must also decode.
        EXPECT_TRUE(compound->GetMessageByIndex(m)) << c.name;
      }
    }
    EXPECT_EQ(count, c.messages) << c.name;
  }
}

// ---------------------------------------------------------------- grid safety

TEST(GridSafety, OnlyRegularLatLonGridsWithConsistentCountsAndSteps) {
  Grib2Record base;
  base.Ni = 5;
  base.Nj = 3;
  base.numberOfDataPoints = 15;
  // Angles are in millionths of a degree here and in thousandths in the resulting grid, so 10e6
  // becomes 10000.
  base.La1 = 10e6;
  base.La2 = 8e6;
  base.Lo1 = 0;
  base.Lo2 = 4e6;
  base.Di = 1e6;
  base.Dj = 1e6;
  std::vector<uint8_t> section3(73, 0);
  section3[54] = 0x30;  // increments given
  struct Case {
    const char* name;
    Grib2Record record;
    uint8_t scanMode;
    bool usable;
  };
  std::vector<Case> cases;
  cases.push_back({"regular", base, 0, true});
  Grib2Record gaussian = base;
  gaussian.gridDefinitionTemplateNumber = 40;
  cases.push_back({"Gaussian", gaussian, 0, false});
  Grib2Record rotated = base;
  rotated.gridDefinitionTemplateNumber = 1;
  cases.push_back({"rotated", rotated, 0, false});
  Grib2Record counted = base;
  // 5 x 3 is 15, so a count of 16 means that the values cannot be laid out as full rows.
  counted.numberOfDataPoints = 16;
  cases.push_back({"count not Ni x Nj", counted, 0, false});
  Grib2Record reduced = base;
  reduced.Ni = -1;
  cases.push_back({"reduced", reduced, 0, false});
  Grib2Record flat = base;
  flat.La2 = flat.La1;
  flat.Dj = 0;
  cases.push_back({"rows without spacing", flat, 0, false});
  cases.push_back({"column by column", base, 0x20, false});
  Grib2Record southFirst = base;
  // The bounds are swapped together with the scan flag because La1 is the first stored row, and it
  // must agree with the stated direction.
  std::swap(southFirst.La1, southFirst.La2);
  cases.push_back({"south first", southFirst, 0x40, true});
  Grib2Record westward = base;
  std::swap(westward.Lo1, westward.Lo2);
  cases.push_back({"east first", westward, 0x80, true});
  for (const Case& c : cases) {
    // All cases share one section 3, so the scan mode has to be set anew for each of them.
    section3[71] = c.scanMode;
    GribGrid grid;
    std::string reason;
    EXPECT_EQ(DescribeGrib2Grid(c.record, section3.data(), section3.size(), grid, reason), c.usable) << c.name;
    if (c.usable) {
      // The same bounds are expected for every usable case: the region is normalised and does not
      // depend on the direction in which the values are stored.
      EXPECT_EQ(grid.region.north, 10000) << c.name;
      EXPECT_EQ(grid.region.south, 8000) << c.name;
      EXPECT_EQ(grid.region.west, 0) << c.name;
      EXPECT_EQ(grid.region.east, 4000) << c.name;
      EXPECT_EQ(grid.lonStep, 1000) << c.name;
    } else {
      EXPECT_FALSE(reason.empty()) << c.name;
    }
  }
  // Stored south to north and east to west: reordered north-west first.
  GribGrid grid;
  std::string reason;
  // 0x80 for east first and 0x40 for south first, combined.
  section3[71] = 0xC0;
  Grib2Record both = base;
  std::swap(both.La1, both.La2);
  std::swap(both.Lo1, both.Lo2);
  ASSERT_TRUE(DescribeGrib2Grid(both, section3.data(), section3.size(), grid, reason));
  std::vector<float> stored(15);
  for (int i = 0; i < 15; ++i) {
    stored[static_cast<size_t>(i)] = static_cast<float>(i);  // row 0 south, column 0 east
  }
  float* ordered = ReorderedValues(stored.data(), grid);
  ASSERT_NE(ordered, nullptr);
  // Stored row 2, column 4 is index 2 * 5 + 4 = 14. Reversing both directions turns the whole
  // sequence round, so the last element becomes 0.
  EXPECT_EQ(ordered[0], 14.0f);   // north-west: last stored row, last stored column
  EXPECT_EQ(ordered[14], 0.0f);
  // The reordered copy belongs to the caller and is released with free.
  std::free(ordered);

  zarvo::parse::grid_desc_sec gds{};
  gds.usData_type = zarvo::parse::kGrib1Gaussian;
  EXPECT_FALSE(DescribeGrib1Grid(gds, grid, reason));
  gds.usData_type = zarvo::parse::kGrib1LatLon;
  gds.llg = {};
  gds.llg.usNi = 4;
  gds.llg.usNj = 3;
  gds.llg.lLat1 = 2000;
  gds.llg.lLat2 = 0;
  gds.llg.lLon2 = 3000;
  gds.llg.usRes_flag = 0;  // increments not given: taken from the bounds
  EXPECT_TRUE(DescribeGrib1Grid(gds, grid, reason)) << reason;
  // The step comes from the intervals, not the points: 3000 / (4 - 1) for longitude and 2000 / (3
  // - 1) for latitude, both 1000.
  EXPECT_EQ(grid.lonStep, 1000);
  EXPECT_EQ(grid.latStep, 1000);
}

TEST(LogLines, FactoryAndIsolineTracesKeepTheirTexts) {
  const zarvo::test_support::TemporaryFolder folder("zarvo-parse-log");
  const std::string log = folder.File("reader_debug.log");
  // Has to be set before the first factory call, whose trace lines are among those expected below.
  setenv("ZARVO_DEBUG_LOG", log.c_str(), 1);
  EXPECT_FALSE(GetGribFileFactory()->Create("/nonexistent.grb2"));
  std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(Fixture("twelfth_degree.grb2"));
  ASSERT_TRUE(file);
  file->GetCompound(0)->CalcIsolines(1);
  // Cleared before the log is read, so that later tests do not write to a path whose folder is
  // about to go.
  unsetenv("ZARVO_DEBUG_LOG");
  const std::vector<uint8_t> bytes = ReadBytes(log);
  const std::string text(bytes.begin(), bytes.end());
  // Each text is searched for on its own, so their order is not checked. The trailing spaces
  // belong to the texts, and the size 1429 is tied to the fixture and changes with it.
  for (const char* line : {"GribFileFactory::Create enter \n", "GribFileFactory::Create: szFileName'/nonexistent.grb2' \n",
                           "GribFileFactory::Create: _access return '-1' \n", "GribFileFactory::Create: _access return '0' \n",
                           "GribFileFactory::Create: access passed \n", "GribFileFactory::Create: try open file \n",
                           "GribFileFactory::Create: dwSize'1429' \n",
                           "--->Compound::CalcIsolines isolinesRequired = '1', _calculatedIsolines = '0'",
                           "<---Compound::CalcIsolines isolinesRequired = '1', _calculatedIsolines = '1'"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// ---------------------------------------------------------------- compounds

TEST(Compounds, CacheMovesAndClosedFile) {
  std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(Fixture("forecast_steps.grb2"));
  ASSERT_TRUE(file);
  std::shared_ptr<ICompoundIterator> iterator = GetCompoundIteratorFactory()->Create(file);
  // A new iterator stands before the first compound, and Next does not move it from there; First,
  // Last or GoTo has to come first.
  EXPECT_EQ(iterator->CurrentIndex(), -1);
  EXPECT_FALSE(iterator->Next());
  std::shared_ptr<ICompound> first = iterator->First();
  ASSERT_TRUE(first);
  std::shared_ptr<IGribMessage> pressure = first->GetMessage(0x301650000ull);
  ASSERT_TRUE(pressure);
  EXPECT_EQ(first->GetMessage(0x301650000ull), pressure);
  // This field is not in the first step, although step 2 has it, so a lookup by id may return null
  // for a field the file does contain.
  EXPECT_FALSE(first->GetMessage(0x108010000ull));
  EXPECT_FALSE(iterator->Prev());
  EXPECT_FALSE(iterator->GoTo(iterator->Count()));
  // The refused moves above must leave the position untouched.
  EXPECT_EQ(iterator->CurrentIndex(), 0);
  ASSERT_TRUE(iterator->Last());
  EXPECT_FALSE(iterator->Next());
  EXPECT_EQ(iterator->CurrentIndex(), 6);
  std::shared_ptr<ICompound> again = iterator->First();
  // Each move builds a new compound, so compounds must not be compared by address; only the
  // decoded fields are shared between them.
  EXPECT_NE(again, first);
  // A field still held is not decoded again.
  EXPECT_EQ(again->GetMessage(0x301650000ull), pressure);
  // The file goes: cached grids stay, new decodes find no file.
  file.reset();
  EXPECT_EQ(first->GetMessage(0x301650000ull), pressure);
  // This field was never decoded, so it would need the file. The compound and the iterator do not
  // keep the file alive.
  EXPECT_FALSE(first->GetMessage(0x670002ull));
  EXPECT_EQ(iterator->Count(), 0);
  EXPECT_FALSE(iterator->First());
  // The failed move leaves the last compound in place, so a view can go on showing it after the
  // file is closed.
  EXPECT_EQ(iterator->Current(), again);
}

// Every view of a file (the map, the frame drawn ahead, the readouts) reads
// one copy of a field while any of them holds it; once none does, it goes.
TEST(Compounds, ViewsOfAFileShareTheFieldsTheyHold) {
  std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(Fixture("forecast_steps.grb2"));
  ASSERT_TRUE(file);
  std::shared_ptr<ICompoundIterator> map = GetCompoundIteratorFactory()->Create(file);
  std::shared_ptr<ICompoundIterator> readout = GetCompoundIteratorFactory()->Create(file);
  ASSERT_TRUE(map->GoTo(2) && readout->GoTo(2));
  // A weak pointer, so that the test does not keep the field alive itself and only the two views
  // count as holders.
  std::weak_ptr<IGribMessage> shared = map->Current()->GetMessage(0x301650000ull);
  ASSERT_FALSE(shared.expired());
  EXPECT_EQ(readout->Current()->GetMessage(0x301650000ull), shared.lock());
  ASSERT_TRUE(readout->GoTo(3));
  std::shared_ptr<IGribMessage> next = readout->Current()->GetMessage(0x301650000ull);
  ASSERT_TRUE(next);
  // The map still holds the field of step 2, so its memory cannot have been reused and comparing
  // addresses is meaningful.
  EXPECT_NE(next, shared.lock()) << "another step's field is its own";
  // The map was the last view on step 2, so moving it on releases that field.
  ASSERT_TRUE(map->GoTo(3));
  EXPECT_TRUE(shared.expired()) << "a field no view holds is let go";
  EXPECT_EQ(map->Current()->GetMessage(0x301650000ull), next);
}

TEST(Compounds, IsolinesComeFromTheRightField) {
  std::shared_ptr<IGribFile> file = GetGribFileFactory()->Create(Fixture("forecast_steps.grb2"));
  ASSERT_TRUE(file);
  std::shared_ptr<Compound> compound = std::dynamic_pointer_cast<Compound>(file->GetCompound(0));
  ASSERT_TRUE(compound);
  // The file holds wave direction before wave height in every step.
  EXPECT_EQ(compound->IsolineField(kWaveIsolines)->MeteoId(), 0xA0003010000ull);
  EXPECT_EQ(compound->IsolineField(kPressureIsolines)->MeteoId(), 0x301650000ull);
  EXPECT_EQ(compound->IsolineField(kTemperatureIsolines)->MeteoId(), 0x670002ull);

  compound->CalcIsolines(kPressureIsolines);
  std::shared_ptr<IIsolinesContainer> pressure = compound->PressureIsolines();
  ASSERT_TRUE(pressure);
  EXPECT_EQ(pressure->Kind(), 1);
  EXPECT_FALSE(pressure->Isolines().empty());
  compound->SetPressureStep(500);
  compound->CalcIsolines(kPressureIsolines);
  // Setting the step to the value already in use keeps the finished container; only a real change,
  // as to 250 below, leads to a new one.
  EXPECT_EQ(compound->PressureIsolines(), pressure);
  compound->SetPressureStep(250);
  compound->CalcIsolines(kPressureIsolines);
  EXPECT_NE(compound->PressureIsolines(), pressure);
  EXPECT_GT(compound->PressureIsolines()->Isolines().size(), pressure->Isolines().size());

  // Every point of every isoline lies on its level: the grid value there
  // stays within the spread of the cell around it.
  std::shared_ptr<IGribMessage> field = compound->GetMessage(0x301650000ull);
  size_t points = 0;
  for (const auto& isoline : compound->PressureIsolines()->Isolines()) {
    for (const IsolinePoint& p : isoline->Points()) {
      float value = 0;
      // Isoline points are in degrees and lookups in thousandths. Rounding rather than truncating
      // keeps a float just below a grid line from slipping to the next lower thousandth.
      const int32_t lat = static_cast<int32_t>(std::lround(p.latitude * 1000.0f));
      const int32_t lon = static_cast<int32_t>(std::lround(p.longitude * 1000.0f));
      ASSERT_EQ(field->InterpolatedValue(lat, lon, &value), 1);
      // The lookup weighs a wider neighbourhood than the cell the isoline was drawn in, so the
      // values differ a little. The tolerance of 60 is below a quarter of the 250 step, so a point
      // on a neighbouring level would still fail.
      EXPECT_NEAR(value, isoline->Level(), 60.0f) << p.latitude << " " << p.longitude;
      ++points;
    }
  }
  // Without this the loops above would pass on an empty set of isolines.
  EXPECT_GT(points, 100u);

  std::shared_ptr<IGribFile> windOnly = GetGribFileFactory()->Create(Fixture("v_before_u.grb2"));
  ASSERT_TRUE(windOnly);
  std::shared_ptr<ICompound> wind = windOnly->GetCompound(0);
  wind->CalcIsolines(7);
  for (const auto& container : {wind->PressureIsolines(), wind->TemperatureIsolines(), wind->WaveIsolines()}) {
    // When the field is not in the file, its container exists but is empty, so a caller can tell
    // calculated without result from not calculated. One call with 7 covers all three kinds.
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->Isolines().empty());
  }
}

TEST(Registry, BuiltOnce) {
  EXPECT_EQ(&GetObjectRegistry(), &GetObjectRegistry());
  // The free function hands out the registry's own factory, so both ways lead to the same object.
  EXPECT_EQ(GetGribFileFactory(), GetObjectRegistry().fileFactory);
  EXPECT_TRUE(GetObjectRegistry().codecFactory->Create(1));
  EXPECT_TRUE(GetObjectRegistry().codecFactory->Create(2));
  // Only editions 1 and 2 have a codec here; for edition 3 the factory returns null instead of
  // falling back to another one.
  EXPECT_FALSE(GetObjectRegistry().codecFactory->Create(3));
}

}  // namespace
