#include "weather/WeatherCache.h"
#include "weather/CacheResources.h"

#include <QFile>
#include <algorithm>

#include "weather/EntityDecodeCheck.h"

#include "zarvoParse.h"

namespace skelvane {

using namespace cache_resources;

WeatherCache::WeatherCache(std::shared_ptr<IMeteoEntityAssistant> assistant) : assistant_(std::move(assistant)) {}

QList<int> WeatherCache::lookupOrder(int meteoEntity, int resourceId) {
  QList<int> order = {kUserFiles, resourceId};
  if (meteoEntity == kTidalEntity) order << kTidalResource;
  if (meteoEntity == kNexRadEntity) order << kNexRadResource;
  return order;
}

bool WeatherCache::addFile(const QString& path, int resourceId) {
  GribHandle handle = zarvoOpenGribFile(QFile::encodeName(path).constData());
  if (!handle) return false;
  QStringList notDecoded;
  if (assistant_) {
    const std::vector<int> entities = assistant_->meteoEntitiesInFile(handle);
    const std::vector<int> undecodable = entitiesThatDoNotDecode(handle, *assistant_, entities);
    for (int entity : entities) {
      if (std::find(undecodable.begin(), undecodable.end(), entity) == undecodable.end())
        index_[resourceId][entity] = path;
      else
        notDecoded << assistant_->meteoEntityName(entity);
    }
  }
  zarvoCloseGribFile(handle);
  Q_EMIT updated();
  if (!notDecoded.isEmpty()) Q_EMIT entitiesNotDecoded(path, notDecoded);
  return true;
}

bool WeatherCache::contains(int meteoEntity, int resourceId) const {
  const auto resource = index_.constFind(resourceId);
  return resource != index_.cend() && resource->contains(meteoEntity);
}

bool WeatherCache::hasData(int meteoEntity, int resourceId) const { return !filePath(meteoEntity, resourceId).isEmpty(); }

QStringList WeatherCache::files(int resourceId) const {
  const auto resource = index_.constFind(resourceId);
  return resource == index_.cend() ? QStringList() : QStringList(resource->values());
}

QString WeatherCache::filePath(int meteoEntity, int resourceId) const {
  for (int resource : lookupOrder(meteoEntity, resourceId))
    if (contains(meteoEntity, resource)) return index_.value(resource).value(meteoEntity);
  return {};
}

void WeatherCache::remove(int meteoEntity, int resourceId) {
  if (!hasData(meteoEntity, resourceId)) return;
  for (int resource : lookupOrder(meteoEntity, resourceId)) {
    auto found = index_.find(resource);
    if (found != index_.end()) found->remove(meteoEntity);
  }
}

void WeatherCache::removeFile(const QString& path) {
  bool removed = false;
  for (auto& resource : index_) {
    for (auto entry = resource.begin(); entry != resource.end();) {
      if (entry.value() == path) {
        entry = resource.erase(entry);
        removed = true;
      } else {
        ++entry;
      }
    }
  }
  if (removed) Q_EMIT updated();
}

void WeatherCache::clear() {
  index_.clear();
  Q_EMIT updated();
}

std::shared_ptr<IWeatherCache> WeatherCacheFactory::create(std::shared_ptr<IMeteoEntityAssistant> assistant) {
  return std::make_shared<WeatherCache>(std::move(assistant));
}

}  // namespace skelvane
