/*
 * Turns a request from the map into one download of the weather loader and the loader's reports
 * into Qt signals. loadWeather() and loadCustomForecast() check that there is a catalogue, get the
 * loader on first need, work out region and time span, and end in start(). The loader answers
 * through the callback methods, which run on its own thread, so the entity list and the state
 * flags are read and changed under mutex_. Signals go out after the lock is released, so a
 * directly connected slot can call back into this object without a deadlock.
 */
#include "data/DownloadCenter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "base/DataPaths.h"
#include "base/MeteoEntityId.h"
#include "base/ServiceRegistry.h"
#include "base/WeatherFileInventory.h"

namespace skelvane {

namespace {

constexpr int kSecondsPerHour = 3600;
constexpr int kNexRadSpanSeconds = 4 * kSecondsPerHour;
constexpr int kNexRadStepSeconds = 600;
// The log-in this text announces is not started by this class; catalogueMissing(), emitted just
// before the text is reported, is the cue for it.
constexpr const char* kNoCatalogueText =
    "There is no forecast catalogue: the forecast-data service has not answered the log-in. The program logs in "
    "again now; try the download once more in a moment.";

}  // namespace

// The two makers ask the registry only when they are called: for the loader at the first download,
// for an inventory assistant again after each finished file.
DownloadCenter::DownloadCenter(QObject* parent)
    : DownloadCenter(
          ServiceRegistry::instance().appSettings(), ServiceRegistry::instance().dataServiceSession(),
          []() { return ServiceRegistry::instance().createWeatherLoader(); },
          []() { return ServiceRegistry::instance().createWeatherFileInventoryAssistant(); }, parent) {}

DownloadCenter::DownloadCenter(std::shared_ptr<IAppSettings> settings, std::shared_ptr<IDataServiceSession> session,
                               LoaderMaker makeLoader, InventoryAssistantMaker makeInventoryAssistant,
                               QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      session_(std::move(session)),
      makeLoader_(std::move(makeLoader)),
      makeInventoryAssistant_(std::move(makeInventoryAssistant)) {
  // A queued connection has to copy the signal's arguments, which Qt can do only for types
  // registered under the name the signal uses.
  qRegisterMetaType<QVector<int>>("QVector<int>");
}

DownloadCenter::~DownloadCenter() {
  // No report reaches this object once the callback is cleared; the loader
  // then ends its download.
  if (loader_) loader_->setCallback(nullptr);
  loader_.reset();
}

GeoRegion DownloadCenter::regionOf(const QGeoCoordinate& pointNorthEast, const QGeoCoordinate& pointSourthWest) {
  double east = pointNorthEast.longitude();
  const double west = pointSourthWest.longitude();
  // A box with its west edge at 170 and its east edge at -170 gets 190 as east, which keeps it 20
  // degrees wide across the 180th meridian.
  if (west > east) east += 360.0;
  return GeoRegion(pointNorthEast.latitude(), east, pointSourthWest.latitude(), west);
}

// Creates the loader once and keeps it for later downloads. Without a maker, or when the maker
// returns null, loader_ stays null and start() reports the failure.
void DownloadCenter::ensureLoader() {
  if (loader_ || !makeLoader_) return;
  loader_ = makeLoader_();
  if (!loader_) return;
  loader_->setDownloadFolder(downloadsPath(QString()));
  loader_->setCallback(this);
}

QVector<int> DownloadCenter::entities() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return entities_;
}

void DownloadCenter::loadWeather(const QGeoCoordinate& pointNorthEast, const QGeoCoordinate& pointSourthWest,
                                 int meteoEntityId) {
  Q_EMIT downloadStarting();
  if (failWithoutCatalogue({meteoEntityId})) return;
  ensureLoader();
  const GeoRegion region = regionOf(pointNorthEast, pointSourthWest);
  // The resolution number doubles as the catalogue id: it goes to entryById() here and to start()
  // as the resource id.
  const int resolution = settings_ ? settings_->resolution() : 1;
  int duration = settings_ ? settings_->forecastDuration(resolution) : -1;
  int step = settings_ ? settings_->forecastStep(resolution) : -1;
  // A negative value means that the settings have nothing for this resolution. Both values then
  // come from the catalogue entry and are stored, so the next request finds them in the settings.
  if (step < 0 || duration < 0) {
    if (const auto entry = session_ ? session_->entryById(resolution) : nullptr) {
      duration = entry->framesCount();
      step = entry->timeStep();
      if (settings_) {
        settings_->setForecastDuration(resolution, duration);
        settings_->setForecastStep(resolution, step);
      }
    }
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QDateTime start = now;
  QDateTime end = start.addSecs(static_cast<qint64>(duration) * kSecondsPerHour);
  // A duration of -1, left when neither settings nor catalogue gave a value, puts the end an hour
  // before the start; zero makes them equal.
  if (end <= start) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // onLoadingFailed() takes the entities it reports from entities_, so with no download
      // running the rejected request is stored there first.
      if (!running_) entities_ = {meteoEntityId};
    }
    onLoadingFailed("forecastDuration lesser zero");
    return;
  }
  int stepSeconds = step * kSecondsPerHour;
  // NexRad looks back instead of ahead: the last four hours in steps of 600 seconds, which is
  // 14400 / 600 = 24 steps.
  if (meteoEntityId == MeteoEntityId::NexRad) {
    start = now.addSecs(-kNexRadSpanSeconds);
    end = now;
    stepSeconds = kNexRadStepSeconds;
  }
  // The local variable start hides the method of that name, hence the explicit this.
  this->start(region, {meteoEntityId}, start, end, stepSeconds, resolution);
}

void DownloadCenter::loadCustomForecast(const QGeoCoordinate& pointNorthEast, const QGeoCoordinate& pointSourthWest,
                                        int dayOffset, int hourOffset, int stepSize, int stepsCount,
                                        const QVector<int>& entities) {
  Q_EMIT downloadStarting();
  if (failWithoutCatalogue(entities)) return;
  ensureLoader();
  const GeoRegion region = regionOf(pointNorthEast, pointSourthWest);
  const int resolution = settings_ ? settings_->resolution() : 1;
  // Offsets count from today's midnight UTC, not from the current time. With dayOffset 1,
  // hourOffset 6, stepSize 3 and stepsCount 8, the start is tomorrow 06:00, the step 10800 seconds
  // and the end 24 hours after the start.
  const QDateTime start = QDateTime(QDateTime::currentDateTimeUtc().date(), QTime(0, 0), Qt::UTC)
                              .addDays(dayOffset)
                              .addSecs(static_cast<qint64>(hourOffset) * kSecondsPerHour);
  const int stepSeconds = stepSize * kSecondsPerHour;
  const QDateTime end = start.addSecs(static_cast<qint64>(stepSeconds) * stepsCount);
  this->start(region, entities, start, end, stepSeconds, resolution);
}

// True means that the failure has been reported and the caller must stop. Without a session, or
// while a download runs, the request goes on to start().
bool DownloadCenter::failWithoutCatalogue(const QVector<int>& entities) {
  if (!session_ || !session_->allEntries().empty()) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return false;
    entities_ = entities;
  }
  Q_EMIT catalogueMissing();
  onLoadingFailed(kNoCatalogueText);
  return true;
}

void DownloadCenter::start(const GeoRegion& region, const QVector<int>& entities, const QDateTime& start,
                           const QDateTime& end, int stepSeconds, int resourceId) {
  if (!loader_) {
    onLoadingFailed("The forecast-data service is not available");
    return;
  }
  // The running download's reports stop here, before the state changes
  // to the new download's.
  loader_->abandon();
  QVector<int> superseded;
  bool supersedes = false;
  {
    // The old state is read and the new one written under one lock, so a callback on another
    // thread sees one download or the other, not a mix.
    std::lock_guard<std::mutex> lock(mutex_);
    supersedes = running_;
    superseded = entities_;
    entities_ = entities;
    cancelled_ = false;
    running_ = true;
    awaitingSuggestion_ = false;
  }
  if (supersedes) {
    Q_EMIT downloadFinished(superseded);
    Q_EMIT downloadTerminated(superseded);
  }
  // running_ is already set, so a report that arrives before load() returns finds the state of
  // this download.
  loader_->load(region, std::vector<int>(entities.begin(), entities.end()), start, end, stepSeconds, resourceId);
  Q_EMIT downloadStarted();
}

// A running download is only marked here; onLoadingFailed() reads the mark and reports it as
// terminated instead of failed.
void DownloadCenter::cancelWeatherDownloading() {
  if (!loader_) return;
  QVector<int> cancelled;
  bool running = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running = running_;
    cancelled = entities_;
    // Only a download that still reports can end as terminated; an idle
    // loader leaves nothing for the next download to inherit.
    cancelled_ = running_;
    if (!running_) entities_.clear();
    awaitingSuggestion_ = false;
  }
  // The loader is called outside the lock because a callback made from within cancel() takes the
  // same mutex.
  if (running)
    loader_->cancel();
  else
    loader_->rejectSuggestion();
  Q_EMIT downloadCancel(cancelled);
}

void DownloadCenter::changeResolutionAccepted() {
  if (!loader_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // onResourceSuggested() cleared running_, so it is set again before the loader goes on.
    if (awaitingSuggestion_) running_ = true;
    awaitingSuggestion_ = false;
  }
  loader_->acceptSuggestion();
}

void DownloadCenter::changeResolutionNoAccepted() {
  if (!loader_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    awaitingSuggestion_ = false;
  }
  loader_->rejectSuggestion();
}

void DownloadCenter::onLoadingProgress(int current, int total) { Q_EMIT progress(entities(), current, total); }

// The sidecar is written before any signal goes out. If that throws, the file is withdrawn and the
// download ends as failed although the transfer itself worked.
void DownloadCenter::onLoadingSucceeded(const std::string& path) {
  const QString file = QString::fromStdString(path);
  QString failure;
  try {
    writeInventorySidecar(file);
  } catch (const std::exception& error) {
    failure = QString::fromStdString(error.what());
  } catch (...) {
    failure = QStringLiteral("Unknown error");
  }
  if (!failure.isEmpty()) failure = withdrawDownload(file, failure);
  QVector<int> downloaded;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    downloaded = entities_;
    running_ = false;
    cancelled_ = false;
  }
  Q_EMIT downloadFinished(downloaded);
  if (failure.isEmpty())
    Q_EMIT downloadSucceeded(downloaded, file);
  else
    Q_EMIT downloadFailed(downloaded, failure.isEmpty() ? QStringLiteral("Unknown error") : failure);
}

// Called by the loader and also by this class for requests that never reach the loader, so both
// end in the same signals.
void DownloadCenter::onLoadingFailed(const std::string& text) {
  QVector<int> failed;
  bool cancelled = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failed = entities_;
    cancelled = cancelled_;
    cancelled_ = false;
    running_ = false;
    // A cancelled download leaves no entities behind, while a failed one keeps its list.
    if (cancelled) entities_.clear();
  }
  Q_EMIT downloadFinished(failed);
  if (cancelled)
    Q_EMIT downloadTerminated(failed);
  else
    Q_EMIT downloadFailed(failed, text.empty() ? QStringLiteral("Unknown error") : QString::fromStdString(text));
}

// Puts the request on hold until the user decides. An id that is not in the catalogue still sends
// the suggestion, with an empty description.
void DownloadCenter::onResourceSuggested(int resourceId) {
  if (!session_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
    awaitingSuggestion_ = true;
  }
  QString description;
  for (const auto& entry : session_->allEntries()) {
    if (entry->id() != resourceId) continue;
    description = entry->description();
    description.replace(QStringLiteral("&deg;"), QStringLiteral("\u02DA"));
    break;
  }
  Q_EMIT suggestToSwitchResource(resourceId, description);
}

QString DownloadCenter::withdrawDownload(const QString& path, const QString& failure) {
  // save() may have left a sidecar behind before the failure. The result is not checked, since
  // there may be none.
  QFile::remove(WeatherFileInventory::sidecarPathOf(path));
  if (!QFile::remove(path)) qWarning() << "The download" << path << "that could not be listed cannot be removed";
  qWarning() << "The download" << path << "could not be listed:" << failure;
  return failure + QStringLiteral(". The downloaded file could not be added to the saved files and was removed; "
                                  "check that the downloads folder %1 can be written and has free space, then "
                                  "download again.")
                       .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

// Without an assistant no sidecar is written and the download still counts as a success.
// Exceptions from build() and save() pass to onLoadingSucceeded().
void DownloadCenter::writeInventorySidecar(const QString& path) {
  const auto assistant = makeInventoryAssistant_ ? makeInventoryAssistant_() : nullptr;
  if (!assistant) return;
  assistant->save(WeatherFileInventory::sidecarPathOf(path), assistant->build(path));
}

}  // namespace skelvane
