#pragma once

#include <QMap>

#include "base/IWeatherCache.h"

namespace skelvane {

class WeatherCache : public IWeatherCache {
  Q_OBJECT
 public:
  explicit WeatherCache(std::shared_ptr<IMeteoEntityAssistant> assistant);

  bool addFile(const QString& path, int resourceId) override;
  bool hasData(int meteoEntity, int resourceId) const override;
  bool contains(int meteoEntity, int resourceId) const override;
  QStringList files(int resourceId) const override;
  QString filePath(int meteoEntity, int resourceId) const override;
  void remove(int meteoEntity, int resourceId) override;
  void removeFile(const QString& path) override;
  void clear() override;

 private:
  // The resources looked at for an entity, in order of precedence.
  static QList<int> lookupOrder(int meteoEntity, int resourceId);

  QMap<int, QMap<int, QString>> index_;
  std::shared_ptr<IMeteoEntityAssistant> assistant_;
};

class WeatherCacheFactory : public IWeatherCacheFactory {
 public:
  std::shared_ptr<IWeatherCache> create(std::shared_ptr<IMeteoEntityAssistant> assistant) override;
};

}  // namespace skelvane
