#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QVector>
#include <functional>
#include <memory>
#include <mutex>

#include "base/IAppSettings.h"
#include "base/IDataServiceSession.h"
#include "base/IWeatherFileInventoryAssistant.h"
#include "base/IWeatherLoader.h"

namespace skelvane {

// The QML controller of forecast downloads: turns a map box and an entity,
// or a custom request, into a download of the weather loader, relays its
// reports as signals and writes the inventory sidecar of every downloaded
// file. Reports arrive on the download thread; QML gets the signals queued.
class DownloadCenter : public QObject, public IWeatherLoaderCallback {
  Q_OBJECT
 public:
  using LoaderMaker = std::function<std::shared_ptr<IWeatherLoader>()>;
  using InventoryAssistantMaker = std::function<std::shared_ptr<IWeatherFileInventoryAssistant>()>;

  explicit DownloadCenter(QObject* parent = nullptr);
  DownloadCenter(std::shared_ptr<IAppSettings> settings, std::shared_ptr<IDataServiceSession> session,
                 LoaderMaker makeLoader, InventoryAssistantMaker makeInventoryAssistant, QObject* parent = nullptr);
  ~DownloadCenter() override;

  Q_INVOKABLE void loadWeather(const QGeoCoordinate& pointNorthEast, const QGeoCoordinate& pointSourthWest,
                               int meteoEntityId);
  Q_INVOKABLE void loadCustomForecast(const QGeoCoordinate& pointNorthEast, const QGeoCoordinate& pointSourthWest,
                                      int dayOffset, int hourOffset, int stepSize, int stepsCount,
                                      const QVector<int>& entities);
  Q_INVOKABLE void cancelWeatherDownloading();
  Q_INVOKABLE void changeResolutionAccepted();
  Q_INVOKABLE void changeResolutionNoAccepted();

  void onLoadingProgress(int current, int total) override;
  void onLoadingSucceeded(const std::string& path) override;
  void onLoadingFailed(const std::string& text) override;
  void onResourceSuggested(int resourceId) override;

  // The box of a visible map: the eastern longitude lifted by a turn when it
  // lies west of the western one.
  static GeoRegion regionOf(const QGeoCoordinate& pointNorthEast, const QGeoCoordinate& pointSourthWest);

 Q_SIGNALS:
  void downloadStarting();
  void downloadStarted();
  void progress(const QVector<int>& downloadingMeteoEntities, int currentVolume, int totalVolume);
  void downloadFinished(const QVector<int>& downloadingMeteoEntities);
  void downloadSucceeded(const QVector<int>& downloadingMeteoEntities, const QString& fileName);
  void downloadFailed(const QVector<int>& downloadingMeteoEntities, const QString& error);
  void downloadTerminated(const QVector<int>& downloadingMeteoEntities);
  void downloadCancel(const QVector<int>& downloadingMeteoEntities);
  void suggestToSwitchResource(int resourceId, const QString& resourceDescription);
  // A download was asked for while the session has no catalogue: a log-in is
  // due before anything can be downloaded.
  void catalogueMissing();

 private:
  void ensureLoader();
  // Hands the request to the loader; a download still running is reported
  // as terminated first, since its own reports no longer arrive.
  void start(const GeoRegion& region, const QVector<int>& entities, const QDateTime& start, const QDateTime& end,
             int stepSeconds, int resourceId);
  void writeInventorySidecar(const QString& path);
  // Removes a download that cannot be listed; the failure text for the user.
  QString withdrawDownload(const QString& path, const QString& failure);
  // Fails the download at once when there is no catalogue to download from.
  bool failWithoutCatalogue(const QVector<int>& entities);
  QVector<int> entities() const;

  std::shared_ptr<IAppSettings> settings_;
  std::shared_ptr<IDataServiceSession> session_;
  LoaderMaker makeLoader_;
  InventoryAssistantMaker makeInventoryAssistant_;
  std::shared_ptr<IWeatherLoader> loader_;

  mutable std::mutex mutex_;
  QVector<int> entities_;
  bool cancelled_ = false;
  // A download thread runs whose report is still to come.
  bool running_ = false;
  bool awaitingSuggestion_ = false;
};

}  // namespace skelvane
