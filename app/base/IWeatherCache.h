#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "base/IMeteoEntityAssistant.h"
#include "base/IWeatherFile.h"

namespace skelvane {

// The weather files known in this run, by resource id and meteo entity;
// resource -1 holds the files the user opened himself. Each file is opened
// and indexed once: those who read it take a view of the opened file.
class IWeatherCache : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IWeatherCache() override = default;
  // Indexes the entities of a GRIB file under the resource, leaving out
  // those whose fields the reader cannot decode (told by
  // entitiesNotDecoded); false when the reader cannot open it.
  virtual bool addFile(const QString& path, int resourceId) = 0;
  // Starts opening and indexing the file on a thread of its own, for an
  // addFile of the same path to come (the file named at the start is read
  // while the window is being made).
  virtual void prepareFile(const QString& /*path*/) {}
  // A view of the file as addFile opened it, on its first step; null when
  // the cache holds no such file.
  virtual std::shared_ptr<IWeatherFile> openedFile(const QString& /*path*/) const { return nullptr; }
  virtual bool hasData(int meteoEntity, int resourceId) const = 0;
  virtual bool contains(int meteoEntity, int resourceId) const = 0;
  virtual QStringList files(int resourceId) const = 0;
  // The file of the entity: the user's own first, then the resource's, then
  // the fixed tidal (9) and radar (26) resources.
  virtual QString filePath(int meteoEntity, int resourceId) const = 0;
  virtual void remove(int meteoEntity, int resourceId) = 0;
  // Forgets every entity of the file, under every resource.
  virtual void removeFile(const QString& path) = 0;
  virtual void clear() = 0;

 Q_SIGNALS:
  void updated();
  // The entities of a file added that are left out: their fields do not
  // decode. `names`: the entities' names.
  void entitiesNotDecoded(QString path, QStringList names);
};

class IWeatherCacheFactory {
 public:
  virtual ~IWeatherCacheFactory() = default;
  virtual std::shared_ptr<IWeatherCache> create(std::shared_ptr<IMeteoEntityAssistant> assistant) = 0;
};

}  // namespace skelvane
