// Every meteo entity of the toolbar that a real forecast file holds answers,
// at grid points, the values ecCodes reads from the fields that entity means,
// on python-grib-doc's files and on files cut from them as users get them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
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

#include "EccodesFields.h"
#include "weather/MeteoEntityAssistant.h"
#include "weather/WeatherFile.h"

namespace skelvane {
namespace {

using namespace test;

// The entity ids of the toolbar, as the program ships them.
std::vector<int> toolbarEntities() {
  QFile file(QStringLiteral(METEO_ENTITIES_JSON));
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::vector<int> ids;
  for (const auto& entry : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("entities")).toArray())
    ids.push_back(entry.toObject().value(QStringLiteral("id")).toInt());
  return ids;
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
  for (const size_t point : samplePoints(first)) {
    const double latitude = first.latitudes[point];
    const double longitude = first.longitudes[point];
    double expected = 0.0;
    double tolerance = 0.0;
    const bool held = fieldValue(meaning, fields, point, &expected, &tolerance);
    double value = 0.0;
    const bool answered = file.valueAt(latitude, longitude, entity, &value);
    const std::string at = where + " entity " + std::to_string(entity) + " at " + std::to_string(latitude) + "," +
                           std::to_string(longitude);
    EXPECT_EQ(answered, held) << at;
    if (!answered || !held) continue;
    // The same point a full turn west or east (a global grid's wrap column).
    for (const double turn : {-360.0, 360.0}) {
      double wrapped = 0.0;
      EXPECT_TRUE(file.valueAt(latitude, longitude + turn, entity, &wrapped)) << at << " " << turn;
      EXPECT_NEAR(wrapped, value, 1e-4 * std::max(1.0, std::fabs(value))) << at << " " << turn;
    }
    if (meaning.derivation == Derivation::Hectopascals) {
      expected /= 100.0;
      tolerance /= 100.0;
    }
    if (meaning.derivation == Derivation::Speed) {
      const double u = first.values[point];
      const double v = fields[1]->values[point];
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
    }
    EXPECT_NEAR(value, expected, tolerance + 1e-9) << at;
    ++checked.values;
  }
  return checked;
}

TEST(EccodesEntityTest, EveryEntityARealFileHoldsAnswersEccodesValuesAtGridPoints) {
  const std::vector<int> toolbar = toolbarEntities();
  ASSERT_GE(toolbar.size(), 10u);
  if (!QDir(QStringLiteral(WEATHER_EXAMPLES)).exists()) GTEST_SKIP() << "python-grib-doc is not installed";
  const MeteoEntityAssistant assistant;
  std::map<int, int> valuesChecked;
  int directionsChecked = 0;
  for (const std::string& path : proofFiles()) {
    const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    auto file = WeatherFileFactory().create();
    file->open(path);
    if (!file->handle()) continue;
    const auto fields = readWithEccodes(path);
    std::set<int> eccodesEntities;
    const std::vector<CompoundTime> times = file->times();
    for (const int entity : toolbar) {
      const auto meaning = meanings().find(entity);
      if (meaning == meanings().end() || !holds(fields, meaning->second)) continue;
      eccodesEntities.insert(entity);
      for (int step = 0; step < static_cast<int>(times.size()); ++step) {
        file->goTo(step);
        const QDateTime time = toDateTime(times[step]);
        const auto components = entityFields(fields, meaning->second, time);
        if (components.empty()) continue;
        const Checked checked = checkEntity(*file, entity, meaning->second, components,
                                            name + " " + time.toString(Qt::ISODate).toStdString());
        valuesChecked[entity] += checked.values;
        directionsChecked += checked.directions;
      }
    }
    // The toolbar offers for the file what ecCodes finds in it.
    std::set<int> offered;
    for (const int entity : assistant.meteoEntitiesInFile(file->handle()))
      if (meanings().count(entity) && std::count(toolbar.begin(), toolbar.end(), entity)) offered.insert(entity);
    EXPECT_EQ(offered, eccodesEntities) << name;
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
