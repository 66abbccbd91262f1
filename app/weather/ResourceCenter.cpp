/*
 * Switches the active forecast resource and brings the settings and the map into line with it.
 * Both ways in, by catalogue element and by id, only find the resource's corners and end in
 * switchTo, which updates the state and emits the signals. Nothing happens when the resource is
 * already active.
 */
#include "weather/ResourceCenter.h"

#include <QVariant>
#include <cmath>

#include "base/ServiceRegistry.h"

namespace skelvane {

namespace {

// Resources this wide in longitude are global: no frame is drawn around them.
constexpr double kGlobalWidth = 359.0;

GeoPoint pointOf(const QGeoCoordinate& coordinate) { return GeoPoint(coordinate.latitude(), coordinate.longitude()); }

}  // namespace

ResourceCenter::ResourceCenter()
    : ResourceCenter(ServiceRegistry::instance().appSettings(), ServiceRegistry::instance().dataServiceSession(),
                     ServiceRegistry::instance().weatherCache()) {}

ResourceCenter::ResourceCenter(std::shared_ptr<IAppSettings> settings, std::shared_ptr<IDataServiceSession> session,
                               std::shared_ptr<IWeatherCache> cache)
    : settings_(std::move(settings)), session_(std::move(session)), cache_(std::move(cache)) {}

void ResourceCenter::initResource(const QGeoCoordinate& mapNE, const QGeoCoordinate& mapSW) {
  if (settings_) activateResourceById(settings_->resolution(), mapNE, mapSW);
}

void ResourceCenter::activateResource(QObject* resourceElement, const QGeoCoordinate& mapNE,
                                      const QGeoCoordinate& mapSW) {
  if (!resourceElement) return;
  switchTo(resourceElement->property("tag").toInt(), resourceElement->property("pointNE").value<QGeoCoordinate>(),
           resourceElement->property("pointSW").value<QGeoCoordinate>(), mapNE, mapSW);
}

void ResourceCenter::activateResourceById(int resourceId, const QGeoCoordinate& mapNE, const QGeoCoordinate& mapSW) {
  if (!session_) return;
  const auto entry = session_->entryById(resourceId);
  if (!entry) return;
  switchTo(resourceId, toGeoCoordinate(entry->pointNE()), toGeoCoordinate(entry->pointSW()), mapNE, mapSW);
}

void ResourceCenter::switchTo(int resourceId, const QGeoCoordinate& pointNE, const QGeoCoordinate& pointSW,
                              const QGeoCoordinate& mapNE, const QGeoCoordinate& mapSW) {
  if (resourceId == activeResourceId_) return;
  const GeoRegion map(pointOf(mapNE), pointOf(mapSW));
  // The map is asked to move only when the resource lies wholly outside the visible region; a
  // partial overlap leaves the view as it is.
  if (!map.intersects(GeoRegion(pointOf(pointNE), pointOf(pointSW)))) Q_EMIT fitToBounds(pointNE, pointSW);
  activeResourceId_ = resourceId;
  if (settings_) {
    // The chosen entity is kept only if the cache holds it for the new resource; otherwise, or
    // without a cache, it goes back to 0.
    if (!cache_ || !cache_->hasData(settings_->meteoEntity(), resourceId)) settings_->setMeteoEntity(0);
    settings_->setResolution(resourceId);
  }
  const auto entry = session_ ? session_->entryById(resourceId) : nullptr;
  // Corners at longitudes 30 and -10 differ by 40, so the frame shows; 180 and -180 differ by 360,
  // so it does not. An id without a catalogue entry gets no frame either.
  const bool show = entry && std::fabs(entry->pointNE().longitude - entry->pointSW().longitude) < kGlobalWidth;
  Q_EMIT boundsUpdated(show, pointNE, pointSW);
  Q_EMIT activeResourceIdChanged();
}

}  // namespace skelvane
