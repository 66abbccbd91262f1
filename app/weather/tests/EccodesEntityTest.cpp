// Every meteo entity of the toolbar that a real forecast file holds answers,
// at grid points, the values ecCodes reads from the fields that entity means.
// The fields are named here by ecCodes' own keys (paramId, typeOfLevel,
// level), independently of the reader's meteo ids.
#include <eccodes.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherFile.h"

namespace skelvane {
namespace {

// One field as ecCodes reads it: every grid point with its position.
struct EccodesField {
  std::vector<double> latitudes;
  std::vector<double> longitudes;
  std::vector<double> values;
  std::vector<bool> missing;
  QDateTime validity;
  double tolerance = 0.0;  // half a packing step and the float rounding
};

struct FieldName {
  long paramId;
  const char* typeOfLevel;
  long level;
  bool operator<(const FieldName& other) const {
    return std::tie(paramId, level, typeOfLevel) < std::tie(other.paramId, other.level, other.typeOfLevel);
  }
};

// What an entity means: the fields it is made of and how its value follows.
enum class Derivation { Plain, Speed, Hectopascals, AtLeastZero, PerHour };
struct EntityMeaning {
  std::vector<FieldName> fields;
  Derivation derivation;
  // Further fields the file must hold for the entity (a combination).
  std::vector<FieldName> alsoNeeded;
};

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

const std::map<int, EntityMeaning>& meanings() {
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

long getLong(codes_handle* h, const char* key) {
  long value = 0;
  return codes_get_long(h, key, &value) == CODES_SUCCESS ? value : -1;
}

double getDouble(codes_handle* h, const char* key) {
  double value = 0;
  return codes_get_double(h, key, &value) == CODES_SUCCESS ? value : 0.0;
}

std::string getString(codes_handle* h, const char* key) {
  char buffer[128] = {};
  size_t length = sizeof buffer;
  return codes_get_string(h, key, buffer, &length) == CODES_SUCCESS ? std::string(buffer) : std::string();
}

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
  codes_set_double(h, "missingValue", kMissing);
  EccodesField field;
  field.latitudes = getArray(h, "latitudes");
  field.longitudes = getArray(h, "longitudes");
  field.values = getArray(h, "values");
  field.missing.resize(field.values.size());
  double largest = 0.0;
  for (size_t i = 0; i < field.values.size(); ++i) {
    field.missing[i] = field.values[i] == kMissing;
    if (!field.missing[i]) largest = std::max(largest, std::fabs(field.values[i]));
  }
  const long date = getLong(h, "validityDate");
  const long time = getLong(h, "validityTime");
  field.validity = QDateTime(QDate(date / 10000, date / 100 % 100, date % 100), QTime(time / 100, time % 100), Qt::UTC);
  const double decimal = std::pow(10.0, -static_cast<double>(getLong(h, "decimalScaleFactor")));
  const long bits = getLong(h, "bitsPerValue");
  const double step = bits > 0 ? std::ldexp(1.0, static_cast<int>(getLong(h, "binaryScaleFactor"))) * decimal : 0.0;
  field.tolerance = 0.5 * step + 4.0 * FLT_EPSILON * (std::fabs(getDouble(h, "referenceValue")) * decimal + largest);
  return field;
}

// ecCodes' regular latitude/longitude fields of a file by name and validity.
std::map<FieldName, std::vector<EccodesField>> readWithEccodes(const std::string& path) {
  std::map<FieldName, std::vector<EccodesField>> fields;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return fields;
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
    codes_handle_delete(h);
  }
  codes_grib_multi_support_off(nullptr);
  return fields;
}

// The entity ids of the toolbar, as the program ships them.
std::vector<int> toolbarEntities() {
  QFile file(QStringLiteral(METEO_ENTITIES_JSON));
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::vector<int> ids;
  for (const auto& entry : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("entities")).toArray())
    ids.push_back(entry.toObject().value(QStringLiteral("id")).toInt());
  return ids;
}

const EccodesField* atTime(const std::map<FieldName, std::vector<EccodesField>>& fields, const FieldName& name,
                           const QDateTime& time) {
  const auto found = fields.find(name);
  if (found == fields.end()) return nullptr;
  for (const auto& field : found->second)
    if (field.validity == time) return &field;
  return nullptr;
}

// Grid points spread over the field: corners, edges and the inside.
std::vector<size_t> samplePoints(size_t count) {
  std::vector<size_t> points = {0, count - 1};
  constexpr size_t kSamples = 97;
  for (size_t i = 1; i < kSamples; ++i) points.push_back(i * (count - 1) / kSamples);
  return points;
}

struct Checked {
  int values = 0;
  int directions = 0;
};

// The entity's values at the sample points of one time step against ecCodes'.
Checked checkEntity(const IWeatherFile& file, int entity, const EntityMeaning& meaning,
                    const std::vector<const EccodesField*>& fields, const std::string& where) {
  Checked checked;
  const EccodesField& first = *fields.front();
  for (const size_t point : samplePoints(first.values.size())) {
    const double latitude = first.latitudes[point];
    const double longitude = first.longitudes[point];
    bool missing = false;
    for (const auto* field : fields) missing = missing || field->missing[point];
    double value = 0.0;
    const bool answered = file.valueAt(latitude, longitude, entity, &value);
    const std::string at = where + " entity " + std::to_string(entity) + " at " + std::to_string(latitude) + "," +
                           std::to_string(longitude);
    if (missing) {
      EXPECT_FALSE(answered) << at;
      continue;
    }
    EXPECT_TRUE(answered) << at;
    if (!answered) continue;
    const double raw = first.values[point];
    double expected = raw;
    double tolerance = first.tolerance;
    switch (meaning.derivation) {
      case Derivation::Plain: break;
      case Derivation::AtLeastZero: expected = std::max(raw, 0.0); break;
      case Derivation::PerHour:
        expected = std::max(raw, 0.0) * 3600.0;
        tolerance *= 3600.0;
        break;
      case Derivation::Hectopascals:
        expected = raw / 100.0;
        tolerance /= 100.0;
        break;
      case Derivation::Speed: {
        const double u = raw;
        const double v = fields[1]->values[point];
        expected = std::hypot(u, v);
        tolerance = first.tolerance + fields[1]->tolerance;
        // The direction the wind comes from, in the program's convention.
        double direction = 0.0;
        const bool directed = file.directionAt(latitude, longitude, entity, &direction);
        EXPECT_TRUE(directed) << at;
        if (directed && expected > 1.0) {
          const double wanted = 90.0 - std::atan2(v, u) * 180.0 / M_PI;
          const double allowed = tolerance / expected * 180.0 / M_PI + 1e-3;
          EXPECT_NEAR(std::remainder(direction - wanted, 360.0), 0.0, allowed) << at;
          ++checked.directions;
        }
        break;
      }
    }
    EXPECT_NEAR(value, expected, tolerance + 1e-9) << at;
    ++checked.values;
  }
  return checked;
}

TEST(EccodesEntityTest, EveryEntityARealFileHoldsAnswersEccodesValuesAtGridPoints) {
  const std::vector<int> toolbar = toolbarEntities();
  ASSERT_GE(toolbar.size(), 10u);
  const QDir examples(QStringLiteral(WEATHER_EXAMPLES));
  if (!examples.exists()) GTEST_SKIP() << "python-grib-doc is not installed";
  const MeteoEntityAssistant assistant;
  std::map<int, int> valuesChecked;
  int directionsChecked = 0;
  for (const QString& name : examples.entryList(QDir::Files)) {
    const std::string path = examples.filePath(name).toStdString();
    auto file = WeatherFileFactory().create();
    file->open(path);
    if (!file->handle()) continue;
    const auto fields = readWithEccodes(path);
    std::set<int> eccodesEntities;
    const std::vector<CompoundTime> times = file->times();
    for (const int entity : toolbar) {
      const auto meaning = meanings().find(entity);
      if (meaning == meanings().end()) continue;
      bool held = true;
      for (const auto& needed : {meaning->second.fields, meaning->second.alsoNeeded})
        for (const FieldName& field : needed) held = held && fields.count(field) > 0;
      if (!held) continue;
      eccodesEntities.insert(entity);
      for (int step = 0; step < static_cast<int>(times.size()); ++step) {
        file->goTo(step);
        const QDateTime time = toDateTime(times[step]);
        std::vector<const EccodesField*> components;
        for (const FieldName& field : meaning->second.fields) components.push_back(atTime(fields, field, time));
        if (std::find(components.begin(), components.end(), nullptr) != components.end()) continue;
        const Checked checked = checkEntity(*file, entity, meaning->second, components,
                                            name.toStdString() + " " + time.toString(Qt::ISODate).toStdString());
        valuesChecked[entity] += checked.values;
        directionsChecked += checked.directions;
      }
    }
    // The toolbar offers for the file what ecCodes finds in it.
    std::set<int> offered;
    for (const int entity : assistant.meteoEntitiesInFile(file->handle()))
      if (meanings().count(entity) && std::count(toolbar.begin(), toolbar.end(), entity)) offered.insert(entity);
    EXPECT_EQ(offered, eccodesEntities) << name.toStdString();
  }
  // The real files hold wind, precipitation, pressure, their combination,
  // temperature, sea-surface temperature, ice, humidity and cloud.
  for (const int entity : {1, 2, 3, 4, 5, 8, 16, 17, 19}) EXPECT_GT(valuesChecked[entity], 0) << entity;
  for (const auto& [entity, count] : valuesChecked) std::printf("entity %d: %d values equal ecCodes'\n", entity, count);
  std::printf("wind directions equal ecCodes': %d\n", directionsChecked);
  EXPECT_GT(directionsChecked, 0);
}

}  // namespace
}  // namespace skelvane
