#pragma once

#include <QHash>
#include <QMap>
#include <future>

#include "base/IWeatherCache.h"

namespace skelvane {

class WeatherCache : public IWeatherCache {
  Q_OBJECT
 public:
  explicit WeatherCache(std::shared_ptr<IMeteoEntityAssistant> assistant);

  bool addFile(const QString& path, int resourceId) override;
  void prepareFile(const QString& path) override;
  std::shared_ptr<IWeatherFile> openedFile(const QString& path) const override;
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
  // The file opened by prepareFile, or opened now; null when it cannot be.
  std::shared_ptr<IWeatherFile> open(const QString& path);

  QMap<int, QMap<int, QString>> index_;
  // Every file of the index, opened.
  QHash<QString, std::shared_ptr<IWeatherFile>> opened_;
  QHash<QString, std::shared_future<std::shared_ptr<IWeatherFile>>> preparing_;
  std::shared_ptr<IMeteoEntityAssistant> assistant_;
};

class WeatherCacheFactory : public IWeatherCacheFactory {
 public:
  std::shared_ptr<IWeatherCache> create(std::shared_ptr<IMeteoEntityAssistant> assistant) override;
};

}  // namespace skelvane
