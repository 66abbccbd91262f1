/*
 * Turns the current colour scheme, a JSON file, into engine colour scales for a meteo entity or a
 * meteo id. Reading the scheme fills a table of stops under each scale name, with the values
 * already converted. A request first maps its entity or id to a scale name, then builds a new
 * engine scale from that name's stops. The table is shared between reading and building, so both
 * take the lock to touch it.
 */
#include "weather/JsonColorScaleBuilder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include "weather/MeteoEntityTable.h"
#include "zarvoMeteoIds.h"
#include "zarvoParse.h"

namespace skelvane {

namespace {

constexpr float kKnotsToMetresPerSecond = 0.5144439935684204f;
constexpr double kCelsiusToKelvin = 273.15;
constexpr double kPerHourToPerSecond = 3600.0;

uint8_t channel(const QJsonArray& color, int index) {
  const QJsonValue value = color.at(index);
  const double number = value.toDouble();
  if (!value.isDouble() || number != static_cast<double>(static_cast<long long>(number))) return 0;
  return static_cast<uint8_t>(static_cast<long long>(number) & 0xff);
}

ColorScaleEntry entryFrom(const std::string& scaleName, const QJsonObject& object) {
  ColorScaleEntry entry;
  // A missing value counts as 0 in file units and is still converted, so in a temperature scale it
  // lands at 273.15.
  entry.value = JsonColorScaleBuilder::convertedValue(scaleName, object.value(QStringLiteral("value")).toDouble());
  const QJsonValue color = object.value(QStringLiteral("color"));
  if (color.isArray()) {
    const QJsonArray rgba = color.toArray();
    entry.red = channel(rgba, 0);
    entry.green = channel(rgba, 1);
    entry.blue = channel(rgba, 2);
    entry.alpha = channel(rgba, 3);
  } else {
    // Without a colour array the stop is opaque black, unlike an array with missing components.
    entry.red = entry.green = entry.blue = 0;
    entry.alpha = 255;
  }
  return entry;
}

}  // namespace

JsonColorScaleBuilder::JsonColorScaleBuilder(std::shared_ptr<IColorSchemesRepository> repository)
    : repository_(std::move(repository)) {
  if (!repository_) return;
  // Queued, so the scheme is re-read from the event loop of this object's thread, not inside the
  // code that emits the signal. Connecting before the first read means a change made in between is
  // not lost.
  connect(repository_.get(), &IColorSchemesRepository::currentColorSchemeChanged, this,
          &JsonColorScaleBuilder::onRepositoryColorSchemeChanged, Qt::QueuedConnection);
  readScheme(repository_->currentSchemePath());
}

void JsonColorScaleBuilder::onRepositoryColorSchemeChanged() {
  if (repository_) readScheme(repository_->currentSchemePath());
}

// Names are compared exactly, case included. For example 10 in "wind" becomes about 5.14 and 20 in
// "sst" becomes 293.15; a name not listed here keeps its number.
float JsonColorScaleBuilder::convertedValue(const std::string& scaleName, double value) {
  if (scaleName == "wind") return static_cast<float>(value * static_cast<double>(kKnotsToMetresPerSecond));
  if (scaleName == "temperature" || scaleName == "sst" || scaleName == "dewpoint")
    return static_cast<float>(value + kCelsiusToKelvin);
  if (scaleName == "nexrad") return static_cast<float>(value * kPerHourToPerSecond);
  return static_cast<float>(value);
}

void JsonColorScaleBuilder::readScheme(const QString& path) {
  std::map<std::string, std::vector<ColorScaleEntry>> scales;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    const QJsonValue list = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("scales"));
    for (const QJsonValue& element : list.toArray()) {
      const QJsonObject scale = element.toObject();
      const std::string name = scale.value(QStringLiteral("name")).toString().toStdString();
      const QJsonValue entries = scale.value(QStringLiteral("entries"));
      if (!entries.isArray()) continue;
      // Scales that repeat a name share one list, the later stops following the earlier ones. An
      // empty entries array still creates the name, so it builds a scale without stops instead of
      // giving null.
      auto& stops = scales[name];
      for (const QJsonValue& entry : entries.toArray()) stops.push_back(entryFrom(name, entry.toObject()));
    }
  } else if (!path.isEmpty()) {
    qWarning() << "Colour scheme" << path << "cannot be read";
  }
  // The file is parsed into a local table first, so painters wait only for the swap. An unreadable
  // file or broken JSON leaves that table empty, and the swap then drops the previous scheme's
  // scales too.
  std::lock_guard<std::mutex> lock(mutex_);
  scales_ = std::move(scales);
}

ColorScaleHandle JsonColorScaleBuilder::buildScale(const std::string& name) {
  // Held until the last stop is copied, because the loop walks a list inside the table that a
  // scheme change would replace.
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = scales_.find(name);
  if (found == scales_.end()) return nullptr;
  ColorScaleHandle scale = zarvoCreateColorScale();
  for (const ColorScaleEntry& entry : found->second)
    zarvoAddScaleEntry(scale, entry.value, entry.red, entry.green, entry.blue, entry.alpha);
  return scale;
}

ColorScaleHandle JsonColorScaleBuilder::colorScaleForEntity(int meteoEntity) {
  return buildScale(scaleNameForEntity(meteoEntity));
}

ColorScaleHandle JsonColorScaleBuilder::colorScaleForMeteoId(const qint64& meteoId) {
  const auto id = static_cast<uint64_t>(meteoId);
  const std::string name = scaleNameForMeteoId(id);
  // The engine's default scale serves only ids that map to no name. A name the current scheme
  // lacks gives null instead.
  if (name.empty()) return zarvoCreateDefaultColorScale(id);
  return buildScale(name);
}

// The order of the tests decides the result: exact ids and level groups come before the switch on
// the type, which is the coarsest match. A ground or water surface temperature at level value 0
// has the temperature type too, so testing the type first would give "temperature" instead of
// "sst".
std::string JsonColorScaleBuilder::scaleNameForMeteoId(uint64_t meteoId) {
  if (meteoId == ZARVO_METEO_ID_PRECIPITATION_RATE) return "nexrad";
  const uint32_t type = zarvoMeteoIdType(meteoId);
  if (type == ZARVO_METEO_TYPE_TEMPERATURE && zarvoMeteoIdLevelType(meteoId) == ZARVO_LEVEL_GROUND_OR_WATER_SURFACE &&
      zarvoMeteoIdLevelValue(meteoId) == 0)
    return "sst";
  // Ocean producers code the surface temperature in their own discipline;
  // total cloud cover comes at any level (NCEP: the entire atmosphere).
  if (meteoId == ZARVO_METEO_ID_OCEAN_SURFACE_TEMPERATURE) return "sst";
  // Only the id is masked here, so the constant must have no bits outside the mask or it would
  // never match.
  if ((meteoId & ZARVO_METEO_ID_ANY_LEVEL_MASK) == ZARVO_METEO_ID_TOTAL_CLOUD_COVER_ANY_LEVEL) return "cloud";
  const uint64_t levelGroup = meteoId & ZARVO_METEO_ID_LEVEL_GROUP_MASK;
  // Masks both sides, so ids that differ only in bits outside the level group mask count as equal.
  const auto sameGroup = [levelGroup](uint64_t id) { return levelGroup == (id & ZARVO_METEO_ID_LEVEL_GROUP_MASK); };
  if (sameGroup(ZARVO_METEO_ID_CURRENT_U) || sameGroup(ZARVO_METEO_ID_CURRENT_V)) return "currents";
  if (sameGroup(ZARVO_METEO_ID_RELATIVE_HUMIDITY_2M)) return "humidity";
  if (sameGroup(ZARVO_METEO_ID_VISIBILITY)) return "visibility";
  if (sameGroup(ZARVO_METEO_ID_ICE_COVER)) return "ice";
  if (sameGroup(ZARVO_METEO_ID_SALINITY)) return "salinity";
  switch (type) {
    case ZARVO_METEO_TYPE_TEMPERATURE: return "temperature";
    case ZARVO_METEO_TYPE_MOISTURE: return "precipitation";
    case ZARVO_METEO_TYPE_MOMENTUM: return "wind";
    case ZARVO_METEO_TYPE_MASS: return "pressure";
    case ZARVO_METEO_TYPE_WAVES: return "waves";
    case ZARVO_METEO_TYPE_CURRENTS: return "tidal";
    default: return "";
  }
}

// An entity without a rule gives an empty name, which is then looked up like any other; there is
// no fallback to the default scale as for meteo ids.
std::string JsonColorScaleBuilder::scaleNameForEntity(int meteoEntity) {
  const MeteoEntityRule* rule = meteoEntityRule(meteoEntity);
  return rule != nullptr ? rule->colorScale : "";
}

std::shared_ptr<IColorScaleBuilder> ColorScaleBuilderFactory::create(std::shared_ptr<IColorSchemesRepository> repository) {
  return std::make_shared<JsonColorScaleBuilder>(std::move(repository));
}

}  // namespace skelvane
