// The reader against ecCodes on multi-step files of both editions: time steps
// are the distinct validity times, every meteo id follows the mapping rules
// applied to ecCodes' keys, and the value at every grid point of every field
// is ecCodes' value there.

#include <eccodes.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/MissingValue.h"
#include "parse/codec/MeteoIdMapping.h"
#include "parse/zarvoParse.h"

using namespace zarvo::parse;

namespace {

// ecCodes is asked to write the missing value the reader writes.
constexpr double kMissing = zarvo::kMissingValue;

constexpr uint64_t kPrecipitationRate = 0x107010000ull;

struct EccodesField {
  long edition = 0;
  int64_t validTime = 0;
  uint64_t meteoId = 0;
  std::vector<double> lats, lons, values;
};

long GetLong(codes_handle* h, const char* key) {
  long value = 0;
  codes_get_long(h, key, &value);
  return value;
}

int64_t ValidityOf(codes_handle* h) {
  const long date = GetLong(h, "validityDate");
  const long time = GetLong(h, "validityTime");
  std::tm fields{};
  fields.tm_year = static_cast<int>(date / 10000) - 1900;
  fields.tm_mon = static_cast<int>(date / 100 % 100) - 1;
  fields.tm_mday = static_cast<int>(date % 100);
  fields.tm_hour = static_cast<int>(time / 100);
  fields.tm_min = static_cast<int>(time % 100);
  return static_cast<int64_t>(timegm(&fields));
}

// The id layout applied to ecCodes' own keys.
uint64_t MeteoIdOf(codes_handle* h) {
  if (GetLong(h, "edition") == 1) {
    const Grib2Parameter p = Grib1ParameterToGrib2(static_cast<uint32_t>(GetLong(h, "indicatorOfParameter")));
    const uint32_t levelType = Grib1LevelTypeToGrib2(static_cast<uint32_t>(GetLong(h, "indicatorOfTypeOfLevel")));
    return MakeMeteoId(p.discipline * 256 + p.category, p.number, levelType,
                       static_cast<uint32_t>(GetLong(h, "level")));
  }
  int missing = 0;
  uint32_t level = 0;
  const bool noValue = codes_is_missing(h, "scaledValueOfFirstFixedSurface", &missing) == 0 && missing;
  if (!noValue) {
    const long factor = GetLong(h, "scaleFactorOfFirstFixedSurface");
    const double value = static_cast<double>(GetLong(h, "scaledValueOfFirstFixedSurface")) / std::pow(10.0, factor);
    level = static_cast<uint32_t>(static_cast<uint64_t>(std::trunc(value)) & 0xFFFFu);
  }
  return MakeMeteoId(static_cast<uint32_t>(GetLong(h, "discipline") * 256 + GetLong(h, "parameterCategory")),
                     static_cast<uint32_t>(GetLong(h, "parameterNumber")),
                     static_cast<uint32_t>(GetLong(h, "typeOfFirstFixedSurface")), level);
}

// With multi-field support ecCodes hands out each field of a message of
// several fields as a handle of its own.
std::vector<EccodesField> ReadWithEccodes(const std::string& path) {
  std::vector<EccodesField> fields;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return fields;
  }
  codes_grib_multi_support_on(nullptr);
  for (int guard = 0; guard < 10000; ++guard) {
    int error = 0;
    codes_handle* h = codes_handle_new_from_file(nullptr, file, PRODUCT_GRIB, &error);
    if (h == nullptr) {
      if (error == CODES_SUCCESS) {
        break;
      }
      continue;  // a damaged message; ecCodes goes on after it
    }
    char gridType[64] = {};
    size_t length = sizeof gridType;
    codes_get_string(h, "gridType", gridType, &length);
    if (std::string(gridType) == "regular_ll") {
      EccodesField field;
      field.edition = GetLong(h, "edition");
      field.validTime = ValidityOf(h);
      field.meteoId = MeteoIdOf(h);
      codes_set_double(h, "missingValue", kMissing);
      size_t count = 0;
      codes_get_size(h, "values", &count);
      field.lats.resize(count);
      field.lons.resize(count);
      field.values.resize(count);
      codes_grib_get_data(h, field.lats.data(), field.lons.data(), field.values.data());
      fields.push_back(std::move(field));
    }
    codes_handle_delete(h);
  }
  std::fclose(file);
  return fields;
}

std::string Fixture(const std::string& name) { return std::string(ZARVO_READER_FIXTURES) + "/" + name; }

int64_t TimeOf(const CompoundTime& t) {
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  return static_cast<int64_t>(timegm(&fields));
}

// Values at grid points must match exactly up to float rounding; on grids whose
// points are not whole thousandths the lookup lands up to half a thousandth
// off the point, so the value may move by a small share of the field's range.
void CrossCheck(const std::string& name, double offPointShare) {
  SCOPED_TRACE(name);
  const std::vector<EccodesField> fields = ReadWithEccodes(Fixture(name));
  ASSERT_FALSE(fields.empty());
  GribHandle handle = zarvoOpenGribFile(Fixture(name).c_str());
  ASSERT_NE(handle, nullptr);

  std::set<int64_t> validities;
  for (const EccodesField& field : fields) {
    validities.insert(field.validTime);
  }
  ASSERT_EQ(zarvoGetNumOfCompounds(handle), static_cast<int32_t>(validities.size()));
  std::map<int64_t, int32_t> compoundOf;
  int32_t index = 0;
  for (const int64_t time : validities) {
    ASSERT_EQ(zarvoGoToCompound(handle, index), 1);
    EXPECT_EQ(TimeOf(zarvoGetCurrentCompoundTime(handle)), time) << "compound " << index;
    compoundOf[time] = index++;
  }

  std::set<uint64_t> expectedIds;
  for (const EccodesField& field : fields) {
    expectedIds.insert(field.meteoId);
  }
  std::set<uint64_t> ourIds;
  for (int32_t i = 0; i < zarvoGetMeteoIdCount(handle); ++i) {
    ourIds.insert(zarvoGetMeteoIdByIndex(handle, i));
  }
  EXPECT_EQ(ourIds, expectedIds);
  EXPECT_EQ(static_cast<size_t>(zarvoGetMeteoIdCount(handle)), ourIds.size());

  size_t missingPoints = 0;
  for (const EccodesField& field : fields) {
    EXPECT_EQ(zarvoIsMeteoIdPresentInFile(handle, field.meteoId), 1) << std::hex << field.meteoId;
    ASSERT_EQ(zarvoGoToCompound(handle, compoundOf[field.validTime]), 1);
    ASSERT_EQ(zarvoIsMeteoIdPresentInCurrentCompound(handle, field.meteoId), 1) << std::hex << field.meteoId;
    double low = 1e300, high = -1e300;
    for (const double v : field.values) {
      if (v != kMissing) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
    int mismatches = 0;
    for (size_t i = 0; i < field.values.size() && mismatches < 5; ++i) {
      const float ours = zarvoGetMeteoValueAt(handle, static_cast<float>(field.lats[i]),
                                              static_cast<float>(field.lons[i]), field.meteoId);
      // GRIB1 precipitation rates are read in mm/h, GRIB2 ones as stored.
      const double scale = field.meteoId == kPrecipitationRate ? 3600.0 : 1.0;
      const double expected = field.values[i] == kMissing ? kMissing : field.values[i] * scale;
      if (expected == kMissing) {
        ++missingPoints;
        if (ours != static_cast<float>(kMissing)) {
          ADD_FAILURE() << std::hex << field.meteoId << std::dec << " point " << i << ": " << ours
                        << " where ecCodes has no value";
          ++mismatches;
        }
        continue;
      }
      const double tolerance = 1e-5 * std::fabs(expected) + (1e-6 + offPointShare) * (high - low) * scale;
      if (!(std::fabs(ours - expected) <= tolerance)) {
        ADD_FAILURE() << std::hex << field.meteoId << std::dec << " point " << i << " (" << field.lats[i] << ", "
                      << field.lons[i] << "): " << ours << " against " << expected;
        ++mismatches;
      }
    }
  }
  if (name.find("forecast") != std::string::npos || name.find("rain") != std::string::npos) {
    EXPECT_GT(missingPoints, 0u) << "the bitmap field was not checked";
  }
  zarvoCloseGribFile(handle);
}

TEST(ReaderCrossCheck, Grib2MultiStepForecast) { CrossCheck("forecast_steps.grb2", 0.0); }
TEST(ReaderCrossCheck, Grib1MultiStepForecast) { CrossCheck("forecast_steps.grb1", 0.0); }

// u, v and pressure in one message, two fields on different grids (one with a
// bitmap) in another: every field is indexed and read.
TEST(ReaderCrossCheck, Grib2MultiFieldMessages) {
  ASSERT_EQ(ReadWithEccodes(Fixture("multi_field.grb2")).size(), 6u);
  CrossCheck("multi_field.grb2", 0.0);
  GribHandle handle = zarvoOpenGribFile(Fixture("multi_field.grb2").c_str());
  ASSERT_NE(handle, nullptr);
  uint64_t u = 0;
  uint64_t v = 0;
  EXPECT_EQ(zarvoGetDualMeteoIdByType(handle, 2, &u, &v), 1) << "no wind pair";
  zarvoCloseGribFile(handle);
}
TEST(ReaderCrossCheck, MixedEditionsWithFillerAndTruncatedTail) { CrossCheck("mixed_editions.grb", 0.0); }
TEST(ReaderCrossCheck, OnlyRegularGridsAreIndexed) { CrossCheck("other_grids.grb2", 0.0); }
TEST(ReaderCrossCheck, TwelfthDegreeGrid) { CrossCheck("twelfth_degree.grb2", 0.01); }
TEST(ReaderCrossCheck, PrecipitationRateInBothEditions) {
  CrossCheck("rain_rate.grb1", 0.0);
  CrossCheck("rain_rate.grb2", 0.0);
}

}  // namespace
