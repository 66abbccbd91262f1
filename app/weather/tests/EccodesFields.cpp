/*
 * Decodes GRIB files with ecCodes and turns the fields into the expected values for the entity
 * tests. readWithEccodes() collects the regular grids that meanings() names, entityFields() picks
 * the ones valid at one time, and fieldValue() derives the entity's number at one grid index from
 * them. The field pointers handed along point into the EccodesFields map, so that map must outlive
 * them and stay unchanged. proofFiles() and samplePoints() choose the files and the grid indices
 * to compare.
 */
#include "EccodesFields.h"

#include <eccodes.h>

#include <QDir>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

namespace skelvane::test {

namespace {

// Map lookups use copies of these constants, because FieldName's ordering compares the typeOfLevel
// pointer and not its text.
const FieldName kTenMetreU{165, "heightAboveGround", 10};
const FieldName kTenMetreV{166, "heightAboveGround", 10};
const FieldName kTotalPrecipitation{228228, "surface", 0};
const FieldName kMeanSeaLevelPressure{260074, "meanSea", 0};
const FieldName kTwoMetreTemperature{167, "heightAboveGround", 2};
const FieldName kTwoMetreHumidity{260242, "heightAboveGround", 2};
const FieldName kTwoMetreDewPoint{168, "heightAboveGround", 2};
const FieldName kSeaIceCover{31, "surface", 0};
const FieldName kTotalCloudCover{228164, "atmosphereSingleLayer", 0};
const FieldName kVisibility{3020, "surface", 0};
const FieldName kPrecipitationRate{3059, "surface", 0};
const FieldName kSurfaceTemperature{130, "surface", 0};

// Gives -1 when the key cannot be read, which callers can't tell from a stored -1.
long getLong(codes_handle* h, const char* key) {
  long value = 0;
  return codes_get_long(h, key, &value) == CODES_SUCCESS ? value : -1;
}

double getDouble(codes_handle* h, const char* key) {
  double value = 0;
  return codes_get_double(h, key, &value) == CODES_SUCCESS ? value : 0.0;
}

// The text must fit the 128-byte buffer with its terminator; a longer one fails and comes back
// empty, like an unreadable key.
std::string getString(codes_handle* h, const char* key) {
  char buffer[128] = {};
  size_t length = sizeof buffer;
  return codes_get_string(h, key, buffer, &length) == CODES_SUCCESS ? std::string(buffer) : std::string();
}

// Asks for the size first, then trims to the count actually delivered. A failure in either call
// gives an empty array.
std::vector<double> getArray(codes_handle* h, const char* key) {
  size_t count = 0;
  if (codes_get_size(h, key, &count) != CODES_SUCCESS) return {};
  std::vector<double> values(count);
  if (codes_get_double_array(h, key, values.data(), &count) != CODES_SUCCESS) return {};
  values.resize(count);
  return values;
}

EccodesField readField(codes_handle* h) {
  constexpr double kMissing = 9.999e20;
  // Must come before the values are read: ecCodes then puts this number at points without data,
  // which makes the exact comparison in the loop below valid.
  codes_set_double(h, "missingValue", kMissing);
  EccodesField field;
  field.latitudes = getArray(h, "latitudes");
  field.longitudes = getArray(h, "longitudes");
  field.values = getArray(h, "values");
  field.missing.resize(field.values.size());
  double largest = 0.0;
  for (size_t i = 0; i < field.values.size(); ++i) {
    field.missing[i] = field.values[i] == kMissing;
    // Missing points are left out, since 9.999e20 would otherwise swamp the tolerance computed
    // from the largest value.
    if (!field.missing[i]) largest = std::max(largest, std::fabs(field.values[i]));
  }
  const long date = getLong(h, "validityDate");
  const long time = getLong(h, "validityTime");
  // A date of 20240305 splits into 2024, 3 and 5, and a time of 1430 into 14 and 30.
  field.validity = QDateTime(QDate(date / 10000, date / 100 % 100, date % 100), QTime(time / 100, time % 100), Qt::UTC);
  const double decimal = std::pow(10.0, -static_cast<double>(getLong(h, "decimalScaleFactor")));
  const long bits = getLong(h, "bitsPerValue");
  // GRIB packing stores whole multiples of 2^E / 10^D, so E = -2 and D = 1 give a step of 0.025. A
  // constant field has 0 bits per value and therefore no step.
  const double step = bits > 0 ? std::ldexp(1.0, static_cast<int>(getLong(h, "binaryScaleFactor"))) * decimal : 0.0;
  field.columns = static_cast<int>(getLong(h, "Ni"));
  field.rows = static_cast<int>(getLong(h, "Nj"));
  // Half a step covers the rounding to packed integers, the rest single-precision arithmetic. With
  // a reference of 95000, D = 0 and a largest value of 105000, that second part is about 0.095.
  field.tolerance = 0.5 * step + 4.0 * FLT_EPSILON * (std::fabs(getDouble(h, "referenceValue")) * decimal + largest);
  return field;
}

}  // namespace

const std::map<int, EntityMeaning>& meanings() {
  // For Speed the eastward component comes first and the northward second; checkEntity() relies on
  // that order for the wind direction.
  static const std::map<int, EntityMeaning> all = {
      {1, {{kTenMetreU, kTenMetreV}, Derivation::Speed, {}}},
      {2, {{kTotalPrecipitation}, Derivation::AtLeastZero, {}}},
      {3, {{kMeanSeaLevelPressure}, Derivation::Hectopascals, {}}},
      // The combined chart is coloured by its precipitation.
      {4, {{kTotalPrecipitation}, Derivation::AtLeastZero, {kTenMetreU, kTenMetreV, kMeanSeaLevelPressure}}},
      {5, {{kTwoMetreTemperature}, Derivation::Plain, {}}},
      {8, {{kSurfaceTemperature}, Derivation::Plain, {}}},
      // Radar-like precipitation rate in millimetres an hour.
      {10, {{kPrecipitationRate}, Derivation::PerHour, {}}},
      {16, {{kSeaIceCover}, Derivation::AtLeastZero, {}}},
      {17, {{kTwoMetreHumidity}, Derivation::AtLeastZero, {}}},
      {18, {{kTwoMetreDewPoint}, Derivation::Plain, {}}},
      {19, {{kTotalCloudCover}, Derivation::AtLeastZero, {}}},
      {20, {{kVisibility}, Derivation::AtLeastZero, {}}},
  };
  return all;
}

EccodesFields readWithEccodes(const std::string& path) {
  EccodesFields fields;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return fields;
  // A set, because entities share fields: precipitation serves both 2 and 4 but must be stored
  // once per message.
  std::set<FieldName> wanted;
  for (const auto& [entity, meaning] : meanings()) {
    wanted.insert(meaning.fields.begin(), meaning.fields.end());
    wanted.insert(meaning.alsoNeeded.begin(), meaning.alsoNeeded.end());
  }
  // Some producers pack several fields in one message (GFS its 10 m wind):
  // each is read as a field of its own.
  codes_grib_multi_support_on(nullptr);
  int error = 0;
  while (codes_handle* h = codes_handle_new_from_file(nullptr, file.get(), PRODUCT_GRIB, &error)) {
    const std::string level = getString(h, "typeOfLevel");
    for (const FieldName& name : wanted) {
      if (getString(h, "gridType") == "regular_ll" && getLong(h, "paramId") == name.paramId &&
          level == name.typeOfLevel && getLong(h, "level") == name.level)
        fields[name].push_back(readField(h));
    }
    // Each handle belongs to this loop. readField() has copied the numbers into vectors, so the
    // stored fields survive the deletion.
    codes_handle_delete(h);
  }
  // The switch applies to the whole ecCodes context, so it is turned off again for later readers
  // in the process.
  codes_grib_multi_support_off(nullptr);
  return fields;
}

// If several fields share a name and validity, the first in file order wins.
const EccodesField* atTime(const EccodesFields& fields, const FieldName& name, const QDateTime& time) {
  const auto found = fields.find(name);
  if (found == fields.end()) return nullptr;
  for (const auto& field : found->second)
    if (field.validity == time) return &field;
  return nullptr;
}

std::vector<const EccodesField*> entityFields(const EccodesFields& fields, const EntityMeaning& meaning,
                                              const QDateTime& time) {
  std::vector<const EccodesField*> components;
  // Keeps the order of meaning.fields, which fieldValue() depends on. The alsoNeeded fields are
  // not looked up here.
  for (const FieldName& field : meaning.fields) components.push_back(atTime(fields, field, time));
  if (std::find(components.begin(), components.end(), nullptr) != components.end()) return {};
  return components;
}

// Looks at names only, not at times, so an entity can be held by the file and still have no
// components at some step.
bool holds(const EccodesFields& fields, const EntityMeaning& meaning) {
  for (const auto& needed : {meaning.fields, meaning.alsoNeeded})
    for (const FieldName& field : needed)
      if (fields.count(field) == 0) return false;
  return true;
}

// Needs at least one field, and `point` must be a valid index in each of them. When it returns
// false, the outputs are left untouched.
bool fieldValue(const EntityMeaning& meaning, const std::vector<const EccodesField*>& fields, size_t point,
                double* value, double* tolerance) {
  for (const auto* field : fields)
    if (field->missing[point]) return false;
  const EccodesField& first = *fields.front();
  *value = first.values[point];
  *tolerance = first.tolerance;
  switch (meaning.derivation) {
    case Derivation::Plain:
    case Derivation::Hectopascals: break;
    case Derivation::AtLeastZero: *value = std::max(*value, 0.0); break;
    // A rate of 0.001 per second becomes 3.6 per hour; the tolerance has to be scaled with it.
    case Derivation::PerHour:
      *value = std::max(*value, 0.0) * 3600.0;
      *tolerance *= 3600.0;
      break;
    // The tolerances add up because the length of a vector changes by no more than the sum of its
    // components' changes: 3 and 4 give 5, and 0.01 on each allows 0.02.
    case Derivation::Speed:
      *value = std::hypot(first.values[point], fields[1]->values[point]);
      *tolerance += fields[1]->tolerance;
      break;
  }
  return true;
}

std::vector<std::string> proofFiles() {
  std::vector<std::string> files;
  const QDir examples(QStringLiteral(WEATHER_EXAMPLES));
  // A folder that does not exist lists no names and so adds nothing, whereas the two single files
  // at the end are added without looking for them.
  for (const QString& name : examples.entryList(QDir::Files)) files.push_back(examples.filePath(name).toStdString());
  const QDir cuts(QStringLiteral(WEATHER_CUT_FORECASTS));
  for (const QString& name : cuts.entryList({QStringLiteral("*.grb2")}, QDir::Files))
    files.push_back(cuts.filePath(name).toStdString());
  files.push_back(WEATHER_TWO_STEP_FILE);
  files.push_back(WEATHER_FIXTURES "/south_first_2t.grb2");
  return files;
}

// The field must hold at least one value, as count - 1 is unsigned. Small grids can yield the same
// index more than once.
std::vector<size_t> samplePoints(const EccodesField& field) {
  const size_t count = field.values.size();
  std::vector<size_t> points = {0, count - 1};
  constexpr size_t kSamples = 97;
  // Multiplying before dividing spreads the 96 inner points evenly: with 9701 values they fall on
  // every hundredth index.
  for (size_t i = 1; i < kSamples; ++i) points.push_back(i * (count - 1) / kSamples);
  // Row and column arithmetic holds only if Ni times Nj matches the value count; unreadable sizes
  // arrive as -1 and are turned away. For 360 by 181 points the last row starts at 64800, and
  // columns 0, 180 and 359 are taken.
  if (field.columns > 0 && field.rows > 0 && size_t(field.columns) * size_t(field.rows) == count) {
    const size_t last = size_t(field.rows - 1) * size_t(field.columns);
    for (const size_t row : {size_t{0}, last})
      for (const size_t column : {size_t{0}, size_t(field.columns / 2), size_t(field.columns - 1)})
        points.push_back(row + column);
  }
  return points;
}

}  // namespace skelvane::test
