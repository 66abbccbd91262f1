/*
 * Chooses which of three sources describes the weather on the map: a user's file, a catalogue
 * entry or a built-in global forecast text. Each watched signal leads to update(), which works the
 * answer out again from settings, session and cache, so no slot uses its argument. The first
 * source that applies wins, and its strings go through setters that notify only on a real change.
 */
#include "shell/AppState.h"

#include <QFileInfo>

#include "base/ServiceRegistry.h"
#include "data/ResourceImages.h"
#include "weather/CacheResources.h"

namespace skelvane {

using namespace cache_resources;

AppState::AppState()
    : AppState(ServiceRegistry::instance().appSettings(), ServiceRegistry::instance().dataServiceSession(),
               ServiceRegistry::instance().weatherCache()) {}

// Any of the three services may be null; its signals are then not connected and update() works
// without it. Queued connections run the slots later from this object's event loop, not inside the
// call that emitted. The direct update() at the end fills the properties before the constructor
// returns.
AppState::AppState(std::shared_ptr<IAppSettings> settings, std::shared_ptr<IDataServiceSession> session,
                   std::shared_ptr<IWeatherCache> cache)
    : settings_(std::move(settings)), session_(std::move(session)), cache_(std::move(cache)) {
  if (settings_) {
    connect(settings_.get(), &IAppSettings::meteoEntityChanged, this, &AppState::onMeteoEntityChanged,
            Qt::QueuedConnection);
    connect(settings_.get(), &IAppSettings::resolutionChanged, this, &AppState::onResourceChanged,
            Qt::QueuedConnection);
  }
  if (session_)
    connect(session_.get(), &IDataServiceSession::accountUpdated, this, &AppState::onAccountUpdated,
            Qt::QueuedConnection);
  if (cache_) connect(cache_.get(), &IWeatherCache::updated, this, &AppState::onCacheUpdated, Qt::QueuedConnection);
  update();
}

void AppState::onResourceChanged(int) { update(); }
void AppState::onMeteoEntityChanged(int) { update(); }
void AppState::onAccountUpdated() { update(); }
void AppState::onCacheUpdated() { update(); }

void AppState::update() {
  const int meteoEntity = settings_ ? settings_->meteoEntity() : 0;
  const int resolution = settings_ ? settings_->resolution() : 1;
  if (showUserFile(meteoEntity)) return;

  // The resolution doubles as a catalogue id. The two special entities override it, so with
  // kNexRadEntity the lookup uses kNexRadResource at any resolution.
  int resourceId = resolution;
  if (meteoEntity == kTidalEntity) resourceId = kTidalResource;
  if (meteoEntity == kNexRadEntity) resourceId = kNexRadResource;
  if (showCatalogueEntry(resourceId)) return;

  setActiveResourceId(0);
  setActiveResourceTitle(QStringLiteral("Global Forecast"));
  setActiveResourceDetails(QStringLiteral("1.0\u00B0/100km,240 hours"));
  setActiveResourceImagePath(QStringLiteral("qrc:/assets/resolutions/low@2x.png"));
}

bool AppState::showUserFile(int meteoEntity) {
  if (!cache_ || !cache_->contains(meteoEntity, kUserFiles)) return false;
  const QString path = cache_->filePath(meteoEntity, kUserFiles);
  setActiveResourceTitle(tr("File:"));
  // Only the last suffix goes: "wind.may.grb" is shown as "wind.may".
  setActiveResourceDetails(QFileInfo(path).completeBaseName());
  setActiveResourceImagePath(QStringLiteral("qrc:/assets/toolbar/file.png"));
  return true;
}

bool AppState::showCatalogueEntry(int resourceId) {
  if (!session_) return false;
  for (const auto& entry : session_->allEntries()) {
    if (!entry || entry->id() != resourceId) continue;
    const QStringList parts = entry->description().split(QLatin1Char(':'));
    // Expects "title:details". "Global:1&deg;:x" gives the title "Global" and details "1˚",
    // dropping the third part; an entry without a colon is passed over and the search goes on.
    if (parts.size() < 2) continue;
    QString details = parts.at(1);
    details.replace(QStringLiteral("&deg;"), QStringLiteral("\u02DA"));
    setActiveResourceId(resourceId);
    setActiveResourceTitle(parts.at(0));
    setActiveResourceDetails(details);
    setActiveResourceImagePath(resourceImagePath(resourceId));
    return true;
  }
  return false;
}

// Like the other setters, stores before it emits, so a handler reads the new value, and stays
// silent when nothing changed.
void AppState::setActiveResourceId(int value) {
  if (activeResourceId_ == value) return;
  activeResourceId_ = value;
  Q_EMIT activeResourceIdChanged();
}

void AppState::setActiveResourceImagePath(const QString& value) {
  if (activeResourceImagePath_ == value) return;
  activeResourceImagePath_ = value;
  Q_EMIT activeResourceImagePathChanged();
}

void AppState::setActiveResourceTitle(const QString& value) {
  if (activeResourceTitle_ == value) return;
  activeResourceTitle_ = value;
  Q_EMIT activeResourceTitleChanged();
}

void AppState::setActiveResourceDetails(const QString& value) {
  if (activeResourceDetails_ == value) return;
  activeResourceDetails_ = value;
  Q_EMIT activeResourceDetailsChanged();
}

}  // namespace skelvane
