#pragma once

#include <QDateTime>
#include <QGeoCoordinate>
#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "base/IBuoyDataSource.h"
#include "base/IWeatherLoader.h"
#include "base/QmlObjectList.h"
#include "data/BuoyElement.h"

namespace skelvane {

// The buoys of the map's buoy layer. Connecting reuses the newest buoy file
// when it is less than an hour old and otherwise downloads a new one from the
// forecast-data service; the file is renamed with a time stamp, only the
// three newest are kept, and the data source reads it. `update` then shows
// the buoys of the visible box, and a click gives a buoy's observations.
//
// Download reports come on the loader's thread and the source's on its
// reading thread; QML receives the model's signals queued.
class BuoysDataModel : public QObject, public IWeatherLoaderCallback {
  Q_OBJECT
  Q_CLASSINFO("DefaultProperty", "data")
  Q_PROPERTY(QQmlListProperty<skelvane::BuoyElement> data READ data NOTIFY dataChanged)
  Q_PROPERTY(int databaseSize READ databaseSize NOTIFY databaseSizeChanged)
 public:
  enum State { Idle = 0, Downloading = 1, Initialising = 2, Cancelled = 3 };

  struct Services {
    std::shared_ptr<IBuoyDataSource> source;
    std::function<std::shared_ptr<IWeatherLoader>()> makeLoader;
    // The current UTC time.
    std::function<QDateTime()> clock;
    // The folder buoy files are downloaded to and kept in.
    QString folder;
  };

  explicit BuoysDataModel(QObject* parent = nullptr);
  BuoysDataModel(Services services, QObject* parent = nullptr);
  ~BuoysDataModel() override;

  QQmlListProperty<BuoyElement> data() { return elements_.property(this); }
  int databaseSize() const { return services_.source ? services_.source->count() : 0; }
  int state() const { return state_.load(); }

  Q_INVOKABLE void connectToDataSource();
  Q_INVOKABLE void cancelDownloading();
  Q_INVOKABLE void update(const QGeoCoordinate& pointNE, const QGeoCoordinate& pointSW);
  Q_INVOKABLE void processBuoyClick(int id);

  // The picture of a buoy on the map, by its type and status.
  static QString pictureOf(int type, int status);
  // The most recently modified file of the folder, or "".
  static QString newestFile(const QString& folder);
  // Removes all but the three most recently modified files of the folder.
  static void removeOldFiles(const QString& folder);
  // "buoy_ds_yyyy-MM-dd_hh-mm-ss.kml" of the local time.
  static QString timeStampedName(const QDateTime& localTime);

  // A buoy file is downloaded anew once the newest is older than this.
  static constexpr qint64 kReuseSeconds = 3600;

  void onLoadingProgress(int current, int total) override;
  void onLoadingSucceeded(const std::string& path) override;
  void onLoadingFailed(const std::string& text) override;
  void onResourceSuggested(int resourceId) override;

 public Q_SLOTS:
  void onDataSourceLoadingFinished();

 Q_SIGNALS:
  void databaseSizeChanged();
  void dataChanged();
  void downloadingStarted();
  void dowloadingProgress(int current, int total);
  void downloadFailed(const QString& error);
  void downloadTerminated();
  void downloadCompletedSuccesfully();
  void downloadFinished();
  void databaseInitStarted();
  void databaseInitProgress(int current, int total);
  void databaseInitTerminated();
  void databaseInitCompleted();
  void showBuoyInfo(const QString& name, const QString& details);
  // The file could not be read as buoy observations; it has been removed so
  // that the next connection downloads a new one.
  void databaseInitFailed(const QString& reason);

 private:
  void startDownload();
  void renameAndLoad(const QString& path);
  void setState(State state);
  void onDataSourceLoadingFailed(const QString& reason);
  QDateTime now() const;

  Services services_;
  QmlObjectList<BuoyElement> elements_;
  std::shared_ptr<IWeatherLoader> loader_;
  std::atomic<int> state_{Idle};
  // The file the source reads or read last; guarded: set on the loader's
  // thread, read when the source reports.
  mutable std::mutex fileMutex_;
  QString loadedFile_;
};

}  // namespace skelvane
