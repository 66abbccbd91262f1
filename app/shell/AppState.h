#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "base/IAppSettings.h"
#include "base/IDataServiceSession.h"
#include "base/IWeatherCache.h"

namespace skelvane {

// Where the weather on the map comes from: title, details and picture of the
// active catalogue resource or of the user's own file, and the active
// resource id. Follows the meteo entity, the resolution, the catalogue and the
// weather cache.
class AppState : public QObject {
  Q_OBJECT
  Q_PROPERTY(int activeResourceId READ activeResourceId NOTIFY activeResourceIdChanged)
  Q_PROPERTY(QString activeResourceImagePath READ activeResourceImagePath NOTIFY activeResourceImagePathChanged)
  Q_PROPERTY(QString activeResourceTitle READ activeResourceTitle NOTIFY activeResourceTitleChanged)
  Q_PROPERTY(QString activeResourceDetails READ activeResourceDetails NOTIFY activeResourceDetailsChanged)
 public:
  AppState();
  AppState(std::shared_ptr<IAppSettings> settings, std::shared_ptr<IDataServiceSession> session,
           std::shared_ptr<IWeatherCache> cache);

  int activeResourceId() const { return activeResourceId_; }
  QString activeResourceImagePath() const { return activeResourceImagePath_; }
  QString activeResourceTitle() const { return activeResourceTitle_; }
  QString activeResourceDetails() const { return activeResourceDetails_; }

  void update();

 public Q_SLOTS:
  void onResourceChanged(int resourceId);
  void onMeteoEntityChanged(int meteoEntity);
  void onAccountUpdated();
  void onCacheUpdated();

 Q_SIGNALS:
  void activeResourceIdChanged();
  void activeResourceImagePathChanged();
  void activeResourceTitleChanged();
  void activeResourceDetailsChanged();

 private:
  bool showUserFile(int meteoEntity);
  bool showCatalogueEntry(int resourceId);
  void setActiveResourceId(int value);
  void setActiveResourceImagePath(const QString& value);
  void setActiveResourceTitle(const QString& value);
  void setActiveResourceDetails(const QString& value);

  std::shared_ptr<IAppSettings> settings_;
  std::shared_ptr<IDataServiceSession> session_;
  std::shared_ptr<IWeatherCache> cache_;
  int activeResourceId_ = 0;
  QString activeResourceImagePath_;
  QString activeResourceTitle_;
  QString activeResourceDetails_;
};

}  // namespace skelvane
