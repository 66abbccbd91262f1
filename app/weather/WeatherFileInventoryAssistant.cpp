/*
 * Describes a downloaded weather file (area, entities, download time) in a JSON sidecar, so that
 * it can be listed without being parsed. build() opens the file and hands it to buildFrom(), which
 * collects the description; save() writes it and load() reads it back. When the sidecar's text is
 * not a JSON object, load() turns to rebuild(), which runs build() and save() again. Failures are
 * reported by exceptions, of which only a failed save during a rebuild is caught here.
 */
#include "weather/WeatherFileInventoryAssistant.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtDebug>
#include <algorithm>

#include "base/FileTimes.h"
#include "weather/JsonFields.h"
#include "weather/PatternExceptions.h"

namespace skelvane {

using namespace json_fields;

namespace {

// Appended without a dot, so it merges with the extension: "a.grb" has the sidecar
// "a.grbproperty". resolveWeatherPath() relies on this.
const QString kSidecarSuffix = QStringLiteral("property");

// A "MeteoEntities" array is taken as it is, even when empty; only without one are "MeteoIds"
// translated to entities. With neither array the sidecar is refused.
std::vector<int> entitiesFrom(const QJsonObject& root, const IMeteoEntityAssistant* assistant) {
  std::vector<int> entities;
  const QJsonValue listed = root.value(QStringLiteral("MeteoEntities"));
  if (listed.isArray()) {
    for (const QJsonValue& element : listed.toArray())
      if (const auto entity = wholeNumber<int>(element)) entities.push_back(*entity);
    return entities;
  }
  const QJsonValue ids = root.value(QStringLiteral("MeteoIds"));
  if (!ids.isArray()) throw PatternLoadException("Entities section is missed");
  for (const QJsonValue& element : ids.toArray()) {
    const auto meteoId = wholeNumber<uint64_t>(element);
    // Without an assistant no id can be translated: the list stays empty and nothing is thrown.
    if (!meteoId || !assistant) continue;
    const int entity = assistant->meteoEntityOf(*meteoId);
    // Several ids may belong to one entity, which is listed once, at the place of its first id.
    if (std::find(entities.begin(), entities.end(), entity) == entities.end()) entities.push_back(entity);
  }
  return entities;
}

}  // namespace

QString WeatherFileInventory::fileName() const { return QFileInfo(weatherFilePath_).fileName(); }

QString WeatherFileInventory::sidecarPathOf(const QString& weatherFilePath) { return weatherFilePath + kSidecarSuffix; }

WeatherFileInventoryAssistant::WeatherFileInventoryAssistant(std::shared_ptr<IWeatherFileFactory> fileFactory,
                                                             std::shared_ptr<IMeteoEntityAssistant> assistant)
    : fileFactory_(std::move(fileFactory)), assistant_(std::move(assistant)) {}

WeatherFileInventory WeatherFileInventoryAssistant::build(const QString& weatherFilePath) {
  if (!QFileInfo(weatherFilePath).isFile()) throw InventoryBuildException("Corresponding weather file not found");
  if (!fileFactory_) throw InventoryBuildException("Weather file can't be read");
  const auto file = fileFactory_->create();
  // open() returns no result; a failure shows as the null handle that buildFrom() checks.
  file->open(weatherFilePath.toUtf8().toStdString());
  WeatherFileInventory inventory = buildFrom(weatherFilePath, *file);
  // Not reached when buildFrom() throws; a WeatherFile then closes itself in its destructor.
  file->close();
  return inventory;
}

// The file must already be open on this path and stays open for the caller. It is left at its
// first step, so a caller that needs another must go back to it. The raw handle is used outside
// the file's lock: no other thread may use the file meanwhile.
WeatherFileInventory WeatherFileInventoryAssistant::buildFrom(const QString& weatherFilePath, IWeatherFile& file) {
  WeatherFileInventory inventory(WeatherFileInventory::sidecarPathOf(weatherFilePath));
  const QFileInfo info(weatherFilePath);
  if (!info.isFile()) throw InventoryBuildException("Corresponding weather file not found");
  inventory.setWeatherFilePath(weatherFilePath);
  inventory.setDownloadDateTime(fileCreationTimeUtc(weatherFilePath));
  GribHandle handle = file.handle();
  if (!handle) throw InventoryBuildException("Weather file can't be read");
  zarvoFirstCompound(handle);
  // The file's box, north first also for a grid stored south to north.
  const GeoRegion region = file.region();
  inventory.setTopRight(region.northEast);
  inventory.setBottomLeft(region.southWest);
  std::vector<int> entities;
  // Only the first step's fields are walked. The loop takes the current id before moving on, so a
  // step with a single field is still counted.
  if (assistant_ && zarvoFirstMeteoId(handle) > 0) {
    do {
      const int entity = assistant_->meteoEntityOf(zarvoGetCurrentMeteoId(handle));
      if (std::find(entities.begin(), entities.end(), entity) == entities.end()) entities.push_back(entity);
    } while (zarvoNextMeteoId(handle) > 0);
  }
  inventory.setMeteoEntities(entities);
  return inventory;
}

void WeatherFileInventoryAssistant::save(const QString& sidecarPath, const WeatherFileInventory& inventory) {
  QJsonArray entities;
  for (int entity : inventory.meteoEntities()) entities.append(entity);
  // The moment is split into two texts that load() joins again through momentFrom(), so the
  // formats must stay in agreement.
  const QJsonObject settings{{QStringLiteral("Date"), dateText(inventory.downloadDateTime())},
                             {QStringLiteral("Time"), hourText(inventory.downloadDateTime())}};
  const QJsonObject root{
      {QStringLiteral("BaseFilePath"), QFileInfo(sidecarPath).absoluteDir().relativeFilePath(inventory.weatherFilePath())},
      {QStringLiteral("DownloadSettings"), settings},
      {QStringLiteral("GeoLocation"), geoLocation(inventory.topRight(), inventory.bottomLeft())},
      {QStringLiteral("MeteoEntities"), entities},
      {QStringLiteral("Version"), QStringLiteral("6.0")}};
  if (!saveDocument(sidecarPath, root))
    throw InventorySaveException("The inventory " + QDir::toNativeSeparators(sidecarPath).toStdString() +
                                 " could not be written");
}

WeatherFileInventory WeatherFileInventoryAssistant::load(const QString& sidecarPath) {
  QFile file(sidecarPath);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) throw PatternLoadException("File can't be opened");
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  // Closed before rebuild(), which writes to this same path.
  file.close();
  // Only text that is no JSON object leads to a rebuild. A proper object lacking its entities or
  // download settings throws instead, and the sidecar stays as it is.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return rebuild(sidecarPath);

  const QJsonObject root = document.object();
  WeatherFileInventory inventory(sidecarPath);
  inventory.setMeteoEntities(entitiesFrom(root, assistant_.get()));
  GeoPoint topRight, bottomLeft;
  readGeoLocation(root, &topRight, &bottomLeft);
  inventory.setTopRight(topRight);
  inventory.setBottomLeft(bottomLeft);
  const QJsonValue settings = root.value(QStringLiteral("DownloadSettings"));
  if (!settings.isObject()) throw PatternLoadException("Downloading setting section is missed");
  inventory.setDownloadDateTime(momentFrom(settings.toObject().value(QStringLiteral("Date")).toString(),
                                           settings.toObject().value(QStringLiteral("Time")).toString()));
  resolveWeatherPath(inventory);
  return inventory;
}

WeatherFileInventory WeatherFileInventoryAssistant::rebuild(const QString& sidecarPath) {
  // Serves only to derive the weather file's path from the sidecar's name. If that file is gone,
  // build() throws and the exception passes through load().
  WeatherFileInventory named(sidecarPath);
  resolveWeatherPath(named);
  qWarning() << "The inventory" << sidecarPath << "is not JSON; it is rebuilt from" << named.weatherFilePath();
  WeatherFileInventory inventory = build(named.weatherFilePath());
  inventory.setSidecarFilePath(sidecarPath);
  // Replaces the weather file's creation time, which build() had set. It has to be read before
  // save() writes over the sidecar.
  inventory.setDownloadDateTime(fileCreationTimeUtc(sidecarPath));
  // Written over the damaged one: a sidecar that cannot be written now keeps
  // the file listed, and is rebuilt again next time.
  try {
    save(sidecarPath, inventory);
  } catch (const InventorySaveException& error) {
    qWarning() << error.what();
  }
  return inventory;
}

void WeatherFileInventoryAssistant::resolveWeatherPath(WeatherFileInventory& inventory) {
  const QFileInfo sidecar(inventory.sidecarFilePath());
  if (inventory.weatherFilePath().isEmpty()) {
    // For "a.b.grbproperty" the base name is "a.b" and the suffix "grbproperty"; with "property"
    // removed they join to "a.b.grb" in the sidecar's folder.
    QString name = sidecar.completeBaseName();
    const QString suffix = sidecar.suffix().remove(kSidecarSuffix);
    if (!name.isEmpty()) name += QLatin1Char('.') + suffix;
    inventory.setWeatherFilePath(sidecar.absolutePath() + QLatin1Char('/') + name);
    return;
  }
  // A path that exists as given is kept, before trying it against the sidecar's folder.
  if (QFileInfo::exists(inventory.weatherFilePath())) return;
  // With the sidecar in "/data/s", "../x/a.grb" becomes "/data/x/a.grb". If that does not exist
  // either, the path stays unchanged and no error is raised, so the inventory may name an absent
  // file.
  const QString resolved = QDir::cleanPath(sidecar.absoluteDir().filePath(inventory.weatherFilePath()));
  if (QFileInfo::exists(resolved)) inventory.setWeatherFilePath(resolved);
}

std::shared_ptr<IWeatherFileInventoryAssistant> WeatherFileInventoryAssistantFactory::create(
    std::shared_ptr<IWeatherFileFactory> fileFactory, std::shared_ptr<IMeteoEntityAssistant> assistant) {
  return std::make_shared<WeatherFileInventoryAssistant>(std::move(fileFactory), std::move(assistant));
}

}  // namespace skelvane
