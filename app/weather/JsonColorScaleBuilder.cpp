#include "weather/JsonColorScaleBuilder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include "zarvoParse.h"

namespace skelvane {

namespace {

constexpr float kKnotsToMetresPerSecond = 0.5144439935684204f;
constexpr double kCelsiusToKelvin = 273.15;
constexpr double kPerHourToPerSecond = 3600.0;
constexpr uint64_t kLevelBitsMask = ~uint64_t{0xFFFFF};
constexpr uint64_t kWholeLevelMask = ~uint64_t{0xFFFFFF};
constexpr uint64_t kTotalCloudCoverAnyLevel = 0x601000000ULL;
constexpr uint64_t kOceanSurfaceTemperature = 0xa0300010000ULL;

uint8_t channel(const QJsonArray& color, int index) {
  const QJsonValue value = color.at(index);
  const double number = value.toDouble();
  if (!value.isDouble() || number != static_cast<double>(static_cast<long long>(number))) return 0;
  return static_cast<uint8_t>(static_cast<long long>(number) & 0xff);
}

ColorScaleEntry entryFrom(const std::string& scaleName, const QJsonObject& object) {
  ColorScaleEntry entry;
  entry.value = JsonColorScaleBuilder::convertedValue(scaleName, object.value(QStringLiteral("value")).toDouble());
  const QJsonValue color = object.value(QStringLiteral("color"));
  if (color.isArray()) {
    const QJsonArray rgba = color.toArray();
    entry.red = channel(rgba, 0);
    entry.green = channel(rgba, 1);
    entry.blue = channel(rgba, 2);
    entry.alpha = channel(rgba, 3);
  } else {
    entry.red = entry.green = entry.blue = 0;
    entry.alpha = 255;
  }
  return entry;
}

}  // namespace

JsonColorScaleBuilder::JsonColorScaleBuilder(std::shared_ptr<IColorSchemesRepository> repository)
    : repository_(std::move(repository)) {
  if (!repository_) return;
  connect(repository_.get(), &IColorSchemesRepository::currentColorSchemeChanged, this,
          &JsonColorScaleBuilder::onRepositoryColorSchemeChanged, Qt::QueuedConnection);
  readScheme(repository_->currentSchemePath());
}

void JsonColorScaleBuilder::onRepositoryColorSchemeChanged() {
  if (repository_) readScheme(repository_->currentSchemePath());
}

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
      auto& stops = scales[name];
      for (const QJsonValue& entry : entries.toArray()) stops.push_back(entryFrom(name, entry.toObject()));
    }
  } else if (!path.isEmpty()) {
    qWarning() << "Colour scheme" << path << "cannot be read";
  }
  std::lock_guard<std::mutex> lock(mutex_);
  scales_ = std::move(scales);
}

ColorScaleHandle JsonColorScaleBuilder::buildScale(const std::string& name) {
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
  if (name.empty()) return zarvoCreateDefaultColorScale(id);
  return buildScale(name);
}

std::string JsonColorScaleBuilder::scaleNameForMeteoId(uint64_t meteoId) {
  if (meteoId == 0x107010000ULL) return "nexrad";
  const uint32_t type = zarvoGetMeteoType(meteoId);
  const uint32_t levelType = (meteoId >> 16) & 0xff;
  if (type == 0 && levelType == 1 && (meteoId & 0xffff) == 0) return "sst";
  // Ocean producers code the surface temperature in their own discipline;
  // total cloud cover comes at any level (NCEP: the entire atmosphere).
  if (meteoId == kOceanSurfaceTemperature) return "sst";
  if ((meteoId & kWholeLevelMask) == kTotalCloudCoverAnyLevel) return "cloud";
  switch (meteoId & kLevelBitsMask) {
    case 0xa0102a00000ULL: case 0xa0103a00000ULL: return "currents";
    case 0x101600000ULL: return "humidity";
    case 0x1300600000ULL: return "visibility";
    case 0xa0200000000ULL: return "ice";
    case 0xa0403a00000ULL: return "salinity";
    default: break;
  }
  switch (type) {
    case 0: return "temperature";
    case 1: return "precipitation";
    case 2: return "wind";
    case 3: return "pressure";
    case 2560: return "waves";
    case 2561: return "tidal";
    default: return "";
  }
}

std::string JsonColorScaleBuilder::scaleNameForEntity(int meteoEntity) {
  switch (meteoEntity) {
    case 1: return "wind";
    case 2: case 4: return "precipitation";
    case 3: return "pressure";
    case 5: case 18: return "temperature";
    case 6: case 7: return "waves";
    case 8: return "sst";
    case 9: return "tidal";
    case 10: return "nexrad";
    case 11: return "currents";
    case 12: return "salinity";
    case 16: return "ice";
    case 17: return "humidity";
    case 19: return "cloud";
    case 20: return "visibility";
    default: return "";
  }
}

std::shared_ptr<IColorScaleBuilder> ColorScaleBuilderFactory::create(std::shared_ptr<IColorSchemesRepository> repository) {
  return std::make_shared<JsonColorScaleBuilder>(std::move(repository));
}

}  // namespace skelvane
