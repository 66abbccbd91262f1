#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "weather/IMeteoEntityAssistant.h"

namespace skelvane {

// The opened and downloaded weather files, by resource id and meteo entity;
// resource -1 holds the files the user opened himself.
class IWeatherCache : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IWeatherCache() override = default;
  virtual bool contains(int meteoEntity, int resourceId) const = 0;
  virtual QString filePath(int meteoEntity, int resourceId) const = 0;

 Q_SIGNALS:
  void updated();
};

class IWeatherCacheFactory {
 public:
  virtual ~IWeatherCacheFactory() = default;
  virtual std::shared_ptr<IWeatherCache> create(std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
