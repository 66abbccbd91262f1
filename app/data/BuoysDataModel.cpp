#include "data/BuoysDataModel.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QTimeZone>
#include <algorithm>

#include "base/DataPaths.h"
#include "base/FileTimes.h"
#include "base/MeteoEntityId.h"
#include "base/ServiceRegistry.h"

namespace skelvane {

namespace {

constexpr int kBuoyResource = 128;
constexpr int kKeptFiles = 3;
constexpr int kShipType = 5;
// The box the buoy request names; the service answers with its whole feed.
const GeoRegion kRequestRegion(60.0, 150.0, 46.0, -25.0);

const char* const kShipPicture = "qrc:/assets/buoy/ship.png";
const char* const kGreenPicture = "qrc:/assets/buoy/buoy_green.png";
const char* const kYellowPicture = "qrc:/assets/buoy/buoy_yellow.png";
const char* const kRedPicture = "qrc:/assets/buoy/buoy_red.png";
const char* const kNoLoaderText = "The forecast-data service is not available";

// The files of the folder, most recently modified first. The times are read
// as UTC (never through the local-time functions: this runs on the loader's
// thread too); files of the same time come in descending name order.
QStringList filesNewestFirst(const QString& folder) {
  struct Entry {
    QString path;
    qint64 modified;
  };
  std::vector<Entry> entries;
  for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::NoSort))
    entries.push_back({info.absoluteFilePath(), fileModificationMSecs(info.absoluteFilePath())});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
  });
  QStringList paths;
  for (const Entry& entry : entries) paths << entry.path;
  return paths;
}

BuoysDataModel::Services registryServices() {
  BuoysDataModel::Services services;
  services.source = ServiceRegistry::instance().createBuoyDataSource();
  services.makeLoader = [] { return ServiceRegistry::instance().createWeatherLoader(); };
  services.folder = buoyDataPath(QString());
  return services;
}

}  // namespace

BuoysDataModel::BuoysDataModel(QObject* parent) : BuoysDataModel(registryServices(), parent) {}

BuoysDataModel::BuoysDataModel(Services services, QObject* parent) : QObject(parent), services_(std::move(services)) {
  if (!services_.clock) services_.clock = [] { return QDateTime::currentDateTimeUtc(); };
  IBuoyDataSource* source = services_.source.get();
  if (!source) return;
  connect(source, &IBuoyDataSource::loadingStarted, this, &BuoysDataModel::databaseInitStarted);
  connect(source, &IBuoyDataSource::loadingProgress, this, &BuoysDataModel::databaseInitProgress);
  connect(source, &IBuoyDataSource::loadingAborted, this, &BuoysDataModel::databaseInitTerminated);
  connect(source, &IBuoyDataSource::loadingSuccessfullyCompleted, this, &BuoysDataModel::databaseInitCompleted);
  connect(source, &IBuoyDataSource::loadingFailed, this, &BuoysDataModel::onDataSourceLoadingFailed);
  connect(source, &IBuoyDataSource::loadingFinished, this, &BuoysDataModel::onDataSourceLoadingFinished);
}

BuoysDataModel::~BuoysDataModel() {
  // No report may reach the model once its destruction has begun: the
  // loader's receiver is cleared (a report in progress is waited for) and
  // its thread ended, and the source's reads end before it is let go.
  if (loader_) {
    loader_->setCallback(nullptr);
    loader_->stop();
    loader_.reset();
  }
  if (services_.source) {
    disconnect(services_.source.get(), nullptr, this, nullptr);
    services_.source->abort();
  }
}

QDateTime BuoysDataModel::now() const { return services_.clock(); }

void BuoysDataModel::connectToDataSource() {
  const QString newest = newestFile(services_.folder);
  const QDateTime written = newest.isEmpty() ? QDateTime() : fileModificationTimeUtc(newest);
  if (!written.isValid() || written.secsTo(now()) > kReuseSeconds) {
    startDownload();
    return;
  }
  renameAndLoad(newest);
}

void BuoysDataModel::cancelDownloading() { setState(Cancelled); }

void BuoysDataModel::setState(State state) {
  if (state != Cancelled) {
    state_.store(state);
    return;
  }
  // The state is Cancelled before the loader stops, so that the failure the
  // stop brings is reported as the cancel it is.
  int current = state_.load();
  if (current != Downloading && current != Initialising) return;
  if (!state_.compare_exchange_strong(current, Cancelled)) return;
  if (current == Downloading && loader_) loader_->stop();
  if (current == Initialising && services_.source) services_.source->abort();
}

void BuoysDataModel::onDataSourceLoadingFinished() {
  setState(Idle);
  Q_EMIT databaseSizeChanged();
}

void BuoysDataModel::onDataSourceLoadingFailed(const QString& reason) {
  QString file;
  {
    std::lock_guard<std::mutex> lock(fileMutex_);
    file = loadedFile_;
  }
  // A file that cannot be read would otherwise be reused for an hour.
  if (!file.isEmpty() && QFileInfo(file).absolutePath() == QDir(services_.folder).absolutePath()) QFile::remove(file);
  setState(Idle);
  Q_EMIT databaseInitFailed(reason);
}

void BuoysDataModel::update(const QGeoCoordinate& pointNE, const QGeoCoordinate& pointSW) {
  if (!services_.source || services_.source->count() == 0) return;
  elements_.clearOwned();
  const auto records = services_.source->buoysInBox(GeoPoint(pointNE.latitude(), pointNE.longitude()),
                                                    GeoPoint(pointSW.latitude(), pointSW.longitude()));
  for (const BuoyRecord& record : records) {
    auto* element = new BuoyElement;
    QQmlEngine::setObjectOwnership(element, QQmlEngine::CppOwnership);
    element->setId(record.index());
    element->setCoordinate(toGeoCoordinate(GeoPoint(record.latitude(), record.longitude())));
    element->setImage(pictureOf(record.type(), record.status()));
    element->setClusterSize(0);
    elements_.appendOwned(element);
  }
  Q_EMIT dataChanged();
}

void BuoysDataModel::processBuoyClick(int id) {
  if (!services_.source) return;
  BuoyRecord record = services_.source->buoyByIndex(id);
  if (record.index() < 0) return;
  if (record.observations().empty()) services_.source->fillParameters(record);
  Q_EMIT showBuoyInfo(QStringLiteral("<b>") + record.name().toHtmlEscaped() + QStringLiteral("</b><br/> "),
                      record.toHtml());
}

QString BuoysDataModel::pictureOf(int type, int status) {
  if (type == kShipType) return QString::fromLatin1(kShipPicture);
  if (type < 0 || type > 4) return QString::fromLatin1(kGreenPicture);
  switch (status) {
    case 1: return QString::fromLatin1(kGreenPicture);
    case 2: return QString::fromLatin1(kYellowPicture);
    default: return QString::fromLatin1(kRedPicture);
  }
}

QString BuoysDataModel::newestFile(const QString& folder) {
  const QStringList files = filesNewestFirst(folder);
  return files.isEmpty() ? QString() : files.first();
}

void BuoysDataModel::removeOldFiles(const QString& folder) {
  const QStringList files = filesNewestFirst(folder);
  for (int i = kKeptFiles; i < files.size(); ++i) QFile::remove(files[i]);
}

QString BuoysDataModel::timeStampedName(const QDateTime& localTime) {
  return QStringLiteral("buoy_ds_%1.kml").arg(localTime.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")));
}

void BuoysDataModel::startDownload() {
  Q_EMIT downloadingStarted();
  if (!loader_) {
    QDir().mkpath(services_.folder);
    loader_ = services_.makeLoader ? services_.makeLoader() : nullptr;
    if (!loader_) {
      Q_EMIT downloadFailed(QString::fromLatin1(kNoLoaderText));
      return;
    }
    loader_->setDownloadFolder(services_.folder);
    loader_->setCallback(this);
  }
  const QDateTime moment = now();
  setState(Downloading);
  loader_->load(kRequestRegion, {MeteoEntityId::Buoy}, moment, moment, 1, kBuoyResource);
}

void BuoysDataModel::renameAndLoad(const QString& path) {
  if (!services_.source) return;
  // The local time through Qt's own zone data: this runs on the loader's
  // thread as well, where the C library's local-time functions are unsafe.
  const QDateTime local = now().toTimeZone(QTimeZone::systemTimeZone());
  const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + timeStampedName(local);
  if (QFileInfo(path).absoluteFilePath() != target && !QFile::rename(path, target)) {
    qDebug().noquote() << "BuoysDataModel::onCompleted rename failed: " + target;
    return;
  }
  setState(Initialising);
  {
    std::lock_guard<std::mutex> lock(fileMutex_);
    loadedFile_ = target;
  }
  services_.source->load(target);
}

void BuoysDataModel::onLoadingProgress(int current, int total) { Q_EMIT dowloadingProgress(current, total); }

void BuoysDataModel::onLoadingSucceeded(const std::string& path) {
  if (state_.load() == Cancelled) {
    Q_EMIT downloadTerminated();
    Q_EMIT downloadFinished();
    return;
  }
  removeOldFiles(services_.folder);
  Q_EMIT downloadCompletedSuccesfully();
  Q_EMIT downloadFinished();
  renameAndLoad(QString::fromStdString(path));
}

void BuoysDataModel::onLoadingFailed(const std::string& text) {
  // The stop that a cancel brings ends the download with a failure.
  if (state_.load() == Cancelled) {
    Q_EMIT downloadTerminated();
    Q_EMIT downloadFinished();
    return;
  }
  // Idle again, so that the next switch-on tries anew.
  setState(Idle);
  Q_EMIT downloadFailed(QString::fromStdString(text));
}

void BuoysDataModel::onResourceSuggested(int) {}

}  // namespace skelvane
