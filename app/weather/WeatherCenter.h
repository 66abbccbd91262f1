#pragma once

#include <QFileSystemWatcher>
#include <QGeoCoordinate>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>
#include <memory>
#include <mutex>

#include "base/IAppSettings.h"
#include "base/IWeatherCache.h"

namespace skelvane {

// The QML controller of the weather model: shows an entity at once when its
// file is cached, or keeps it waiting for a download; adds the files the user
// opens and the files just downloaded; saves and opens custom forecasts.
// It watches the files it added: one deleted, moved or changed on disk while
// open is taken in again or dropped, and the user is told.
class WeatherCenter : public QObject {
  Q_OBJECT
 public:
  WeatherCenter();
  WeatherCenter(std::shared_ptr<IWeatherCache> cache, std::shared_ptr<IAppSettings> settings);

  Q_INVOKABLE void assignWaitList(const QVector<int>& meteoEntities);
  Q_INVOKABLE void activateWeather(int meteoEntity);
  // A path, or a file URL from a dialog or a drop.
  Q_INVOKABLE void importWeatherFile(const QString& filePath);
  Q_INVOKABLE void addWeatherFile(const QString& filePath, bool justDownloaded);
  Q_INVOKABLE void saveCustomForecastFile(const QString& filePath, const QGeoCoordinate& pointNE,
                                          const QGeoCoordinate& pointSW, int dayOffset, int hourOffset, int stepSize,
                                          int stepsCount, const QVector<int>& entities);
  Q_INVOKABLE void openCustomForecastFile(const QString& filePath);
  Q_INVOKABLE void resetMeteoEntityCache();
  Q_INVOKABLE void resetCache();

  QVector<int> waitList() const;

 public Q_SLOTS:
  void onWeatherCacheUpdated();

 Q_SIGNALS:
  void weatherFileInvented(int meteoEntity, QGeoCoordinate pointNE, QGeoCoordinate pointSW);
  void customForecastFailed();
  void customForecastOpenedSuccesfully(QGeoCoordinate pointNE, QGeoCoordinate pointSW, int dayOffset, int hourOffset,
                                       int stepSize, int stepsCount, QVector<int> entities);
  void missedMeteoEntity(int meteoEntity);
  void weatherDataReady(int meteoEntity, QString filePath);
  // A file the user opened cannot be shown; the reason is plain text.
  void weatherFileFailed(QString filePath, QString reason);
  // Something the user should know of an open file (cut short, deleted or
  // changed on disk): the whole message, plain text.
  void weatherFileTrouble(QString filePath, QString message);

 private:
  // The entity a file the user opened shows first: the first of its
  // inventory that the cache holds for it.
  int firstShownEntity(const QString& filePath, const std::vector<int>& inventoryEntities) const;
  bool serve(int meteoEntity);
  void tellEntitiesNotDecoded(const QString& filePath, const QStringList& names);
  void watch(const QString& filePath, int resourceId);
  void onWatchedFileChanged(const QString& filePath);
  // Takes in again, or drops, the files that changed on disk since the last look.
  void reviewChangedFiles();
  void dropFile(const QString& filePath, const QString& message);
  // Whether the entity chosen is shown from this file.
  bool shows(const QString& filePath) const;
  // Whether some file holds the entity chosen.
  bool chosenEntityHasAFile() const;

  std::shared_ptr<IWeatherCache> cache_;
  std::shared_ptr<IAppSettings> settings_;
  mutable std::recursive_mutex mutex_;
  QVector<int> waitList_;
  QFileSystemWatcher watcher_;
  // The resource each watched file was added under.
  QHash<QString, int> watched_;
  QSet<QString> changed_;
  // A copy over a file changes it several times: the files are looked at
  // once the changes have settled.
  QTimer reviewTimer_;
};

// A local path from a path or a file URL ("file:///home/a.grb2" -> "/home/a.grb2").
QString localPathOf(const QString& pathOrUrl);

}  // namespace skelvane
