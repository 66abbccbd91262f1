#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IDataServiceSession.h"
#include "base/IWeatherCache.h"

namespace skelvane {

// The QML controller that switches the active forecast resource (the
// catalogue entry) and tells the map where it lies.
class ResourceCenter : public QObject {
  Q_OBJECT
  Q_PROPERTY(int activeResourceId READ activeResourceId NOTIFY activeResourceIdChanged)
 public:
  ResourceCenter();
  ResourceCenter(std::shared_ptr<IAppSettings> settings, std::shared_ptr<IDataServiceSession> session,
                 std::shared_ptr<IWeatherCache> cache);

  int activeResourceId() const { return activeResourceId_; }

  Q_INVOKABLE void initResource(const QGeoCoordinate& mapNE, const QGeoCoordinate& mapSW);
  // A catalogue element with the properties "tag", "pointNE" and "pointSW".
  Q_INVOKABLE void activateResource(QObject* resourceElement, const QGeoCoordinate& mapNE,
                                    const QGeoCoordinate& mapSW);
  Q_INVOKABLE void activateResourceById(int resourceId, const QGeoCoordinate& mapNE, const QGeoCoordinate& mapSW);

 Q_SIGNALS:
  void fitToBounds(QGeoCoordinate pointNE, QGeoCoordinate pointSW);
  void boundsUpdated(bool show, QGeoCoordinate pointNE, QGeoCoordinate pointSW);
  void activeResourceIdChanged();

 private:
  void switchTo(int resourceId, const QGeoCoordinate& pointNE, const QGeoCoordinate& pointSW,
                const QGeoCoordinate& mapNE, const QGeoCoordinate& mapSW);

  std::shared_ptr<IAppSettings> settings_;
  std::shared_ptr<IDataServiceSession> session_;
  std::shared_ptr<IWeatherCache> cache_;
  int activeResourceId_ = 0;
};

}  // namespace skelvane
