/*
 * Connects requests for a weather entity with the files that hold it. A request is served from the
 * cache or put on the wait list, and each cache update tries that list again. Added files are also
 * watched on disk: change notices are gathered in changed_, and after a quiet period
 * reviewChangedFiles reads each file again or drops it. The wait list is guarded by a recursive
 * mutex, because signals are emitted while it is held and their slots may call back in.
 */
#include "weather/WeatherCenter.h"

#include <QFileInfo>
#include <QUrl>
#include <utility>
#include <QtDebug>

#include "base/ServiceRegistry.h"
#include "weather/CacheResources.h"
#include "weather/GribFileSurvey.h"
#include "weather/PatternExceptions.h"
#include "weather/WeatherRequestPatternAssistant.h"

namespace skelvane {

using namespace cache_resources;

namespace {
// The highest entity firstShownEntity tries in its fallback search; a higher one is found only
// through the file's inventory.
constexpr int kLastEntity = 20;
constexpr int kSettleMilliseconds = 700;
}  // namespace

QString localPathOf(const QString& pathOrUrl) {
  if (pathOrUrl.startsWith(QLatin1String("file:"))) return QUrl(pathOrUrl).toLocalFile();
  return pathOrUrl;
}

WeatherCenter::WeatherCenter()
    : WeatherCenter(ServiceRegistry::instance().weatherCache(), ServiceRegistry::instance().appSettings()) {}

WeatherCenter::WeatherCenter(std::shared_ptr<IWeatherCache> cache, std::shared_ptr<IAppSettings> settings)
    : cache_(std::move(cache)), settings_(std::move(settings)) {
  if (cache_) {
    connect(cache_.get(), &IWeatherCache::updated, this, &WeatherCenter::onWeatherCacheUpdated);
    connect(cache_.get(), &IWeatherCache::entitiesNotDecoded, this, &WeatherCenter::tellEntitiesNotDecoded);
  }
  reviewTimer_.setSingleShot(true);
  reviewTimer_.setInterval(kSettleMilliseconds);
  connect(&reviewTimer_, &QTimer::timeout, this, &WeatherCenter::reviewChangedFiles);
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &WeatherCenter::onWatchedFileChanged);
}

QVector<int> WeatherCenter::waitList() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return waitList_;
}

void WeatherCenter::assignWaitList(const QVector<int>& meteoEntities) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  waitList_ = meteoEntities;
}

// Chooses the entity and announces its file if the cache has one for the current resolution. The
// wait list is left to the callers.
bool WeatherCenter::serve(int meteoEntity) {
  if (!cache_ || !settings_) return false;
  const int resolution = settings_->resolution();
  if (!cache_->hasData(meteoEntity, resolution)) return false;
  const QString path = cache_->filePath(meteoEntity, resolution);
  // Set before the signal, so that its receivers already find the new entity in the settings.
  settings_->setMeteoEntity(meteoEntity);
  Q_EMIT weatherDataReady(meteoEntity, path);
  return true;
}

void WeatherCenter::activateWeather(int meteoEntity) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A new request replaces whatever was waited for before, even when it can be served at once.
  waitList_.clear();
  if (serve(meteoEntity)) return;
  // Queued before the signal: if a receiver fills the cache directly, onWeatherCacheUpdated
  // already finds the entity waiting.
  waitList_.append(meteoEntity);
  Q_EMIT missedMeteoEntity(meteoEntity);
}

void WeatherCenter::onWeatherCacheUpdated() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // A copy, because slots reached through serve may change waitList_ during the loop.
  const QVector<int> waiting = waitList_;
  for (int entity : waiting) {
    // The first entity that can be served ends the wait for all. With 3 and 7 waiting and a file
    // for 7 added, 3 fails, 7 is shown and the list is emptied.
    if (serve(entity)) {
      waitList_.clear();
      return;
    }
  }
}

void WeatherCenter::importWeatherFile(const QString& filePath) { addWeatherFile(localPathOf(filePath), false); }

// Needs a cache, which the caller has checked. The path is compared as well, since another user
// file may be the one that holds the entity. For an inventory of 0, 5, 2 where 5 could not be
// decoded and no other file has it, the result is 2. Returns 0 when nothing of the file can be
// shown.
int WeatherCenter::firstShownEntity(const QString& filePath, const std::vector<int>& inventoryEntities) const {
  for (int entity : inventoryEntities)
    if (entity > 0 && cache_->contains(entity, kUserFiles) && cache_->filePath(entity, kUserFiles) == filePath)
      return entity;
  // Fields that belong to no entity (0) may come first; the file's own
  // entities in the cache then decide.
  for (int entity = 1; entity <= kLastEntity; ++entity)
    if (cache_->contains(entity, kUserFiles) && cache_->filePath(entity, kUserFiles) == filePath) return entity;
  return 0;
}

void WeatherCenter::addWeatherFile(const QString& filePath, bool justDownloaded) {
  if (!cache_) return;
  // A download belongs to the resource now selected; a file the user opened goes under kUserFiles,
  // which is looked up for any resource.
  const int resourceId = justDownloaded && settings_ ? settings_->resolution() : kUserFiles;
  // The cache emits updated inside this call, so an entity on the wait list may be served before
  // it returns.
  if (!cache_->addFile(filePath, resourceId)) {
    qWarning() << "The weather file" << filePath << "cannot be opened";
    Q_EMIT weatherFileFailed(filePath, whyGribFileCannotBeOpened(filePath));
    return;
  }
  watch(filePath, resourceId);
  // A file can open and still be damaged. The user is told, and what was indexed stays available.
  const QString damage = damageOfGribFile(filePath);
  if (!damage.isEmpty()) Q_EMIT weatherFileTrouble(filePath, damage);
  // A download needs no inventory: the wait list decides what is shown from it.
  if (justDownloaded) return;
  const auto assistant = ServiceRegistry::instance().createWeatherFileInventoryAssistant();
  if (!assistant) return;
  try {
    // Uses the file the cache already holds open; only without one is the inventory built from the
    // path.
    const std::shared_ptr<IWeatherFile> opened = cache_->openedFile(filePath);
    const WeatherFileInventory inventory = opened ? assistant->buildFrom(filePath, *opened) : assistant->build(filePath);
    const int entity = firstShownEntity(filePath, inventory.meteoEntities());
    if (entity == 0) {
      Q_EMIT weatherFileFailed(filePath, tr("The file holds no forecast that can be shown."));
      return;
    }
    Q_EMIT weatherFileInvented(entity, toGeoCoordinate(inventory.topRight()), toGeoCoordinate(inventory.bottomLeft()));
  } catch (const Exception& error) {
    // Without an inventory the file stays cached and watched, but no entity is announced for it.
    qWarning() << "No inventory of" << filePath << ":" << error.what();
  }
}

void WeatherCenter::tellEntitiesNotDecoded(const QString& filePath, const QStringList& names) {
  qWarning() << "The fields of" << names << "in" << filePath << "cannot be decoded";
  Q_EMIT weatherFileTrouble(
      filePath, tr("The file \"%1\" holds fields that cannot be decoded, so they are not offered: %2. The file is "
                   "damaged, or packed in a way this program does not read: copy or download it again, or get it "
                   "in another packing.")
                    .arg(filePath, names.join(QStringLiteral(", "))));
}

void WeatherCenter::watch(const QString& filePath, int resourceId) {
  // Adding the same path again replaces its resource, and a later re-read files it under the
  // latest one.
  watched_.insert(filePath, resourceId);
  if (!watcher_.files().contains(filePath)) watcher_.addPath(filePath);
}

void WeatherCenter::onWatchedFileChanged(const QString& filePath) {
  changed_.insert(filePath);
  // Each change restarts the wait: changes at 0, 300 and 600 ms lead to one review at 1300 ms.
  reviewTimer_.start();
}

void WeatherCenter::reviewChangedFiles() {
  // Emptied before the work starts, so changes reported meanwhile are kept for the next review.
  const QSet<QString> changed = std::exchange(changed_, {});
  for (const QString& path : changed) {
    // The file may have been dropped, or the cache reset, since the change was noted.
    if (!watched_.contains(path)) continue;
    const int resourceId = watched_.value(path);
    // A file deleted and written back within the settling time exists again here and counts as
    // changed.
    if (!QFileInfo::exists(path)) {
      dropFile(path, tr("The file \"%1\" was deleted or moved while it was open: its forecast is no longer shown. "
                        "Open or download it again.")
                         .arg(path));
      continue;
    }
    // A file replaced by another (renamed over it) is no longer watched.
    if (!watcher_.files().contains(path)) watcher_.addPath(path);
    // Must be asked before removeFile, after which the cache no longer names this path.
    const bool wasShown = shows(path);
    // What the old file held goes; what the new one holds comes.
    if (cache_) cache_->removeFile(path);
    if (!cache_ || !cache_->addFile(path, resourceId)) {
      dropFile(path, tr("The file \"%1\" changed on disk and cannot be opened any more. %2")
                         .arg(path, whyGribFileCannotBeOpened(path)));
      continue;
    }
    qInfo() << "The weather file" << path << "changed on disk and was read again";
    const QString damage = damageOfGribFile(path);
    // The new content may lack the entity shown. It is given up only if no other file in the
    // lookup order holds it. wasShown implies that settings_ is set.
    if (wasShown && !chosenEntityHasAFile()) {
      settings_->setMeteoEntity(0);
      Q_EMIT weatherFileTrouble(path, tr("The file \"%1\" changed on disk and no longer holds the forecast shown.")
                                          .arg(path));
    } else if (wasShown && damage.isEmpty()) {
      Q_EMIT weatherFileTrouble(path, tr("The file \"%1\" changed on disk and was read again: the forecast shown "
                                         "is the one it holds now.")
                                          .arg(path));
    }
    if (!damage.isEmpty()) Q_EMIT weatherFileTrouble(path, damage);
  }
}

bool WeatherCenter::shows(const QString& filePath) const {
  return settings_ && cache_ && cache_->filePath(settings_->meteoEntity(), settings_->resolution()) == filePath;
}

bool WeatherCenter::chosenEntityHasAFile() const {
  return settings_ && cache_ && cache_->hasData(settings_->meteoEntity(), settings_->resolution());
}

// Stops watching the file, takes it out of the cache and passes the message on to the user.
void WeatherCenter::dropFile(const QString& filePath, const QString& message) {
  watched_.remove(filePath);
  watcher_.removePath(filePath);
  // The entity shown from it shows nothing now: the map lets it go.
  const bool wasShown = shows(filePath);
  if (cache_) cache_->removeFile(filePath);
  // Asked after the removal, so only the remaining files count: if a download also holds the
  // entity, it stays chosen and is shown from there.
  if (wasShown && !chosenEntityHasAFile()) settings_->setMeteoEntity(0);
  Q_EMIT weatherFileTrouble(filePath, message);
}

void WeatherCenter::saveCustomForecastFile(const QString& filePath, const QGeoCoordinate& pointNE,
                                           const QGeoCoordinate& pointSW, int dayOffset, int hourOffset, int stepSize,
                                           int stepsCount, const QVector<int>& entities) {
  const QString path = localPathOf(filePath);
  const auto assistant = ServiceRegistry::instance().createWeatherRequestPatternAssistant();
  if (!assistant) return;
  // The pattern takes the current time in UTC, then the north-east corner before the south-west
  // one.
  const WeatherRequestPattern pattern(QDateTime::currentDateTimeUtc(),
                                      GeoPoint(pointNE.latitude(), pointNE.longitude()),
                                      GeoPoint(pointSW.latitude(), pointSW.longitude()), dayOffset, hourOffset,
                                      stepSize, stepsCount, std::vector<int>(entities.begin(), entities.end()));
  assistant->save(path, pattern);
}

void WeatherCenter::openCustomForecastFile(const QString& filePath) {
  const QString path = localPathOf(filePath);
  const auto assistant = ServiceRegistry::instance().createWeatherRequestPatternAssistant();
  try {
    // Thrown so that a missing assistant ends in the same handler as a file that fails to load,
    // with one failure signal for both.
    if (!assistant) throw PatternAssistantException("no request-pattern assistant");
    const WeatherRequestPattern pattern = assistant->load(path);
    const std::vector<int> entities = pattern.meteoEntities();
    Q_EMIT customForecastOpenedSuccesfully(toGeoCoordinate(pattern.pointNE()), toGeoCoordinate(pattern.pointSW()),
                                           pattern.dayOffset(), pattern.hourOffset(), pattern.stepSize(),
                                           pattern.stepsCount(), QVector<int>(entities.begin(), entities.end()));
  } catch (const std::exception& error) {
    qWarning() << "The custom forecast" << path << "cannot be opened:" << error.what();
    Q_EMIT customForecastFailed();
  }
}

void WeatherCenter::resetMeteoEntityCache() {
  if (!cache_ || !settings_) return;
  // Must come before the entity is set to 0, because the entity to remove is read from the
  // settings. Its file stays open and watched.
  cache_->remove(settings_->meteoEntity(), settings_->resolution());
  settings_->setMeteoEntity(0);
}

void WeatherCenter::resetCache() {
  // QFileSystemWatcher warns about an empty list, hence the test. The paths are read from
  // watched_, so it is cleared afterwards. Changes still awaiting review are then skipped, as
  // their paths are no longer in it.
  if (!watched_.isEmpty()) watcher_.removePaths(watched_.keys());
  watched_.clear();
  if (cache_) cache_->clear();
  if (settings_) settings_->setMeteoEntity(0);
}

}  // namespace skelvane
