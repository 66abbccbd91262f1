/*
 * Keeps opened weather files and an index from resource and entity to the path of the file that
 * holds them. addFile opens a file, or collects the one prepareFile began to open in the
 * background, and indexes the entities that can be decoded. Lookups then walk the resources in
 * lookupOrder, and the first that holds the entity wins.
 */
#include "weather/WeatherCache.h"
#include "weather/CacheResources.h"

#include <QFile>
#include <algorithm>

#include "weather/EntityDecodeCheck.h"
#include "weather/WeatherFile.h"
#include "zarvoParse.h"

namespace skelvane {

using namespace cache_resources;

namespace {

std::shared_ptr<IWeatherFile> openGribFile(const QString& path) {
  auto file = std::make_shared<WeatherFile>();
  file->open(QFile::encodeName(path).toStdString());
  return file->handle() ? file : nullptr;
}

}  // namespace

WeatherCache::WeatherCache(std::shared_ptr<IMeteoEntityAssistant> assistant) : assistant_(std::move(assistant)) {}

QList<int> WeatherCache::lookupOrder(int meteoEntity, int resourceId) {
  // User files come first, so a file the user opened hides a downloaded one with the same entity.
  QList<int> order = {kUserFiles, resourceId};
  if (meteoEntity == kTidalEntity) order << kTidalResource;
  if (meteoEntity == kNexRadEntity) order << kNexRadResource;
  return order;
}

void WeatherCache::prepareFile(const QString& path) {
  if (path.isEmpty() || preparing_.contains(path)) return;
  // std::launch::async starts the opening at once on another thread. The last copy of such a
  // future waits for its task, so destroying the cache waits for openings still running.
  preparing_.insert(path, std::async(std::launch::async, openGribFile, path).share());
}

std::shared_ptr<IWeatherFile> WeatherCache::open(const QString& path) {
  const auto prepared = preparing_.find(path);
  if (prepared == preparing_.end()) return openGribFile(path);
  // Blocks until the background opening is done. The entry is then erased, also after a failure,
  // so a later call reads the disk again instead of getting an old result.
  const std::shared_ptr<IWeatherFile> file = prepared->get();
  preparing_.erase(prepared);
  return file;
}

bool WeatherCache::addFile(const QString& path, int resourceId) {
  const std::shared_ptr<IWeatherFile> file = open(path);
  if (!file) return false;
  opened_.insert(path, file);
  QStringList notDecoded;
  if (assistant_) {
    const GribHandle handle = file->handle();
    const std::vector<int> entities = assistant_->meteoEntitiesInFile(handle);
    const std::vector<int> undecodable = entitiesThatDoNotDecode(handle, *assistant_, entities);
    for (int entity : entities) {
      // A file added later takes over an entity already indexed for this resource. Entries of the
      // same path are not cleared here, so a changed file needs removeFile first.
      if (std::find(undecodable.begin(), undecodable.end(), entity) == undecodable.end())
        index_[resourceId][entity] = path;
      else
        notDecoded << assistant_->meteoEntityName(entity);
    }
  }
  // Emitted after opened_ and index_ are filled, so a listener can look up the new file at once.
  Q_EMIT updated();
  if (!notDecoded.isEmpty()) Q_EMIT entitiesNotDecoded(path, notDecoded);
  return true;
}

std::shared_ptr<IWeatherFile> WeatherCache::openedFile(const QString& path) const {
  const auto file = opened_.constFind(path);
  return file == opened_.cend() ? nullptr : (*file)->share();
}

bool WeatherCache::contains(int meteoEntity, int resourceId) const {
  const auto resource = index_.constFind(resourceId);
  return resource != index_.cend() && resource->contains(meteoEntity);
}

bool WeatherCache::hasData(int meteoEntity, int resourceId) const { return !filePath(meteoEntity, resourceId).isEmpty(); }

QStringList WeatherCache::files(int resourceId) const {
  const auto resource = index_.constFind(resourceId);
  // One path per entity: a file indexed for three entities is listed three times.
  return resource == index_.cend() ? QStringList() : QStringList(resource->values());
}

QString WeatherCache::filePath(int meteoEntity, int resourceId) const {
  for (int resource : lookupOrder(meteoEntity, resourceId))
    if (contains(meteoEntity, resource)) return index_.value(resource).value(meteoEntity);
  return {};
}

void WeatherCache::remove(int meteoEntity, int resourceId) {
  if (!hasData(meteoEntity, resourceId)) return;
  // The entity goes from each resource in the lookup order; removing only the first match would
  // bring the next one into view. The files themselves stay open.
  for (int resource : lookupOrder(meteoEntity, resourceId)) {
    auto found = index_.find(resource);
    if (found != index_.end()) found->remove(meteoEntity);
  }
}

void WeatherCache::removeFile(const QString& path) {
  bool removed = opened_.remove(path) > 0;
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
  // Files still being prepared are kept, and a later addFile can collect them.
  index_.clear();
  opened_.clear();
  Q_EMIT updated();
}

std::shared_ptr<IWeatherCache> WeatherCacheFactory::create(std::shared_ptr<IMeteoEntityAssistant> assistant) {
  return std::make_shared<WeatherCache>(std::move(assistant));
}

}  // namespace skelvane
