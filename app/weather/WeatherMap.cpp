#include "weather/WeatherMap.h"

#include <QLocale>
#include <QQuickWindow>
#include <cmath>

#include "base/ServiceRegistry.h"
#include "base/UnitTables.h"
#include "weather/Painters.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherSurface.h"
#include "zarvoRender.h"

namespace skelvane {
namespace {

const QString kNotAvailable = QStringLiteral("N/A");
// A picture on its way for longer than this shows a sign of work.
constexpr int kBusyAfterMs = 500;

GeoPoint toGeoPoint(const QGeoCoordinate& coordinate) { return {coordinate.latitude(), coordinate.longitude()}; }

QDateTime localTime(const CompoundTime& time) { return toDateTime(time).toLocalTime(); }

}  // namespace

WeatherMap::WeatherMap(QQuickItem* parent) : QQuickItem(parent) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  depthData_ = registry.createDepthData();
  settings_ = registry.appSettings();
  cache_ = registry.weatherCache();
  if (settings_) {
    entity_ = settings_->meteoEntity();
    connect(settings_.get(), &IAppSettings::meteoEntityChanged, this, &WeatherMap::onMeteoEntityChanged,
            Qt::QueuedConnection);
    connect(settings_.get(), &IAppSettings::resolutionChanged, this, &WeatherMap::onResolutionChanged,
            Qt::QueuedConnection);
    connect(settings_.get(), &IAppSettings::unitValueChanged, this, &WeatherMap::onUnitValueChanged,
            Qt::QueuedConnection);
    connect(settings_.get(), &IAppSettings::weatherOpacityChanged, this, &WeatherMap::weatherOpacityChanged,
            Qt::QueuedConnection);
  }
  if (cache_) connect(cache_.get(), &IWeatherCache::updated, this, &WeatherMap::onCacheUpdated, Qt::QueuedConnection);
  slideShowTimer_.setSingleShot(true);
  connect(&slideShowTimer_, &QTimer::timeout, this, &WeatherMap::onSlideShowTimeout);
  busyTimer_.setSingleShot(true);
  busyTimer_.setInterval(kBusyAfterMs);
  connect(&busyTimer_, &QTimer::timeout, this, &WeatherMap::onBusyTimeout);
  setFlag(QQuickItem::ItemHasContents);
  polish();
  updateCaptions();
}

WeatherMap::~WeatherMap() { releaseSurface(); }

void WeatherMap::releaseSurface() {
  if (!surface_) return;
  disconnect(surface_.get(), nullptr, this, nullptr);
  surface_->shutDown();
  surface_.reset();
}

void WeatherMap::releaseResources() {
  // The window lets go of its scene graph: the frames' context goes with it.
  releaseSurface();
}

void WeatherMap::updatePolish() {
  if (window() == nullptr || window()->openglContext() == nullptr || surface_) return;
  surface_ = std::make_shared<WeatherSurface>(this, center_.latitude(), center_.longitude(), zoom_);
  surface_->initialize();
  connect(surface_.get(), &WeatherSurface::ContentUpdated, this, &WeatherMap::onCachedSurfaceContentUpdated,
          Qt::QueuedConnection);
  connect(surface_.get(), &WeatherSurface::newPictureRequested, this, &WeatherMap::onNewPictureRequested);
  surface_->setSlideShowStopped(!playing_);
  surface_->setMeteoEntity(entity_);
  if (weatherFile_) {
    showOnSurface();
    Q_EMIT weatherChanged();
  }
}

void WeatherMap::showOnSurface() {
  if (!surface_) return;
  fileRequest_ = surface_->showWeather(weatherFile_, entity_);
  fileEntity_ = entity_;
}

QSGNode* WeatherMap::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/) {
  if (!surface_) {
    polish();
    update();
    return nullptr;
  }
  return surface_->updatePaintNode(oldNode, boundingRect());
}

void WeatherMap::geometryChanged(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChanged(newGeometry, oldGeometry);
  if (surface_) surface_->setSize(int(newGeometry.width()), int(newGeometry.height()));
}

void WeatherMap::setCenter(const QGeoCoordinate& center) {
  center_ = center;
  if (surface_) {
    surface_->setCenter(toGeoPoint(center));
    update();
  }
  Q_EMIT centerChanged();
}

void WeatherMap::setZoom(double zoom) {
  zoom_ = zoom;
  stop();
  if (!surface_) return;
  surface_->setZoom(zoom);
  update();
  Q_EMIT zoomChanged();
}

bool WeatherMap::hasSeveralSteps() const { return weatherFile_ && weatherFile_->count() > 1; }

void WeatherMap::play() {
  // A single step has nothing to show in turn: the show does not start.
  if (!hasSeveralSteps()) {
    stop();
    return;
  }
  // A show already playing goes on at its pace: the window answers the show
  // that a new forecast starts by asking to play, which would otherwise skip
  // the first step before it is drawn.
  if (playing_ && surface_) return;
  playing_ = true;
  if (!surface_) return;
  surface_->setSlideShowStopped(false);
  slideShowTimer_.start(0);
  Q_EMIT slideShowStarted();
}

void WeatherMap::stop() {
  playing_ = false;
  if (slideShowTimer_.isActive()) slideShowTimer_.stop();
  if (surface_) surface_->setSlideShowStopped(true);
  Q_EMIT slideShowStopped();
}

void WeatherMap::nextFrame() {
  if (surface_) surface_->next();
}

void WeatherMap::previousFrame() {
  if (surface_) surface_->previous();
}

void WeatherMap::jumpToFrame(int frame) {
  if (surface_) surface_->goTo(frame);
}

int WeatherMap::framesDrawn() const { return surface_ ? surface_->framesDrawn() : 0; }

int WeatherMap::requestedFrame() const { return surface_ ? surface_->requestedStep() : -1; }

void WeatherMap::delayFrames(int milliseconds) {
  if (surface_) surface_->delayFrames(milliseconds);
}

int WeatherMap::geoConvertersMade() const { return surface_ ? surface_->geoConvertersMade() : 0; }

void WeatherMap::onMeteoEntityChanged(int entity) {
  selectWeatherFile(entity);
  if (weatherFile_) {
    jumpToFrame(0);
    playFromCurrentStep();
  }
}

void WeatherMap::playFromCurrentStep() {
  if (!hasSeveralSteps()) {
    stop();
    return;
  }
  // The frame of the current step is on its way: the show steps on a period
  // after it is drawn, so the first step is seen as long as the others.
  playing_ = true;
  if (!surface_) return;
  surface_->setSlideShowStopped(false);
  stepTime_ = QTime::currentTime();
  Q_EMIT slideShowStarted();
}

void WeatherMap::onResolutionChanged(int /*resolution*/) { onMeteoEntityChanged(entity_); }

void WeatherMap::onUnitValueChanged(int /*type*/, int /*unit*/) { Q_EMIT weatherChanged(); }

void WeatherMap::onCacheUpdated() {
  const QString shown = shownPath_;
  // The forecast shown, opened again because another file came or this one
  // was read again, stays at the step the sailor is at.
  const int step = weatherFile_ ? requestedFrame() : 0;
  selectWeatherFile(entity_, shown, step);
  // Another forecast of the entity (a file opened, a download) is newly
  // shown, as if the entity had been chosen: it plays from its first step.
  if (weatherFile_ && shownPath_ != shown) playFromCurrentStep();
}

void WeatherMap::selectWeatherFile(int entity, const QString& keptPath, int keptStep) {
  entity_ = entity;
  if (entity == 0) {
    closeWeatherFile();
    if (surface_) surface_->setMeteoEntity(0);
  } else if (cache_ && settings_) {
    const int resolution = settings_->resolution();
    if (cache_->hasData(entity, resolution)) {
      const QString path = cache_->filePath(entity, resolution);
      openWeatherFile(path, path == keptPath ? keptStep : 0);
    }
  }
  Q_EMIT weatherChanged();
}

void WeatherMap::openWeatherFile(const QString& path, int step) {
  // The file as the cache opened it: it is read once.
  std::shared_ptr<IWeatherFile> file = cache_ ? cache_->openedFile(path) : nullptr;
  if (!file) {
    file = std::make_shared<WeatherFile>();
    file->open(path.toUtf8().toStdString());
  }
  if (file->handle() == nullptr || file->count() == 0) {
    qWarning() << "The weather file cannot be shown:" << path;
    return;
  }
  QVector<QDateTime> times;
  for (const CompoundTime& time : file->times()) times.append(localTime(time));
  // The timeline starts at the step asked for: so does the first frame.
  file->goTo(step > 0 && step < file->count() ? step : 0);
  // The surface keeps showing the previous file until the new one is drawn.
  dropWeatherFile();
  weatherFile_ = file;
  shownPath_ = path;
  if (surface_) {
    showOnSurface();
    Q_EMIT weatherChanged();
  } else {
    // Nothing is drawn without a surface: the file is at once what is shown.
    shownFile_ = weatherFile_;
    shownEntity_ = entity_;
    updateCaptions();
  }
  Q_EMIT fileOpened(times);
}

void WeatherMap::closeWeatherFile() {
  if (surface_) surface_->setWeatherFile(nullptr);
  const bool wasOpen = weatherFile_ != nullptr;
  dropWeatherFile();
  // A file replaced by another is not announced closed: the timeline of the
  // old one stays with its picture until the new one's first picture.
  if (wasOpen) Q_EMIT fileClosed();
  // A file let go is read no more, though its last picture may stay a moment.
  letGoOfShownFile();
  updateCaptions();
  update();
}

void WeatherMap::dropWeatherFile() {
  if (!weatherFile_) return;
  // While its picture is on screen the readouts still read it.
  if (weatherFile_ != shownFile_) weatherFile_->close();
  weatherFile_.reset();
  shownPath_.clear();
}

void WeatherMap::letGoOfShownFile() {
  if (shownFile_ && shownFile_ != weatherFile_) shownFile_->close();
  shownFile_.reset();
  shownEntity_ = 0;
}

void WeatherMap::publishShownStep(int step, bool ofOpenFile) {
  if (step < 0) {
    letGoOfShownFile();
  } else {
    if (ofOpenFile && weatherFile_ && shownFile_ != weatherFile_) {
      letGoOfShownFile();
      shownFile_ = weatherFile_;
      shownEntity_ = fileEntity_;
    }
    if (shownFile_ && shownFile_->currentIndex() != step) shownFile_->goTo(step);
  }
  updateCaptions();
}

void WeatherMap::updateCaptions() {
  QString time = kNotAvailable, date = kNotAvailable;
  if (shownFile_) {
    const QDateTime t = localTime(shownFile_->currentTime());
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    time = t.time().toString(QStringLiteral("hh:mm"));
    date = QStringLiteral("%1 %2 %3")
               .arg(english.dayName(t.date().dayOfWeek(), QLocale::ShortFormat))
               .arg(t.date().day())
               .arg(english.monthName(t.date().month(), QLocale::ShortFormat));
  }
  if (time != time_) {
    time_ = time;
    Q_EMIT timeChanged();
  }
  if (date != date_) {
    date_ = date;
    Q_EMIT dateChanged();
  }
}

int WeatherMap::slideShowPeriodMs() const {
  const float speed = settings_ ? float(settings_->animationSpeed()) : 6.0f;
  return int((2.0f - speed / 4.0f + 0.5f) * 1000.0f);
}

void WeatherMap::onSlideShowTimeout() {
  if (!surface_) return;
  stepTime_ = QTime::currentTime();
  surface_->next();
}

void WeatherMap::onNewPictureRequested(quint64 request) {
  lastRequest_ = request;
  if (!busy_ && !busyTimer_.isActive()) busyTimer_.start();
}

void WeatherMap::onBusyTimeout() { setBusy(true); }

void WeatherMap::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

void WeatherMap::onCachedSurfaceContentUpdated(int step, quint64 request) {
  // The frame goes to the screen together with the captions of its step.
  if (!surface_ || !surface_->presentNextFrame(step, request)) return;
  update();
  if (request >= lastRequest_) {
    busyTimer_.stop();
    setBusy(false);
  }
  // The captions, the timeline and the values under the picker follow the
  // step of the picture, which may lag behind the step asked for. Every
  // frame of the open file shown is reported, also one that a stopped slide
  // show had already asked for.
  const bool ofOpenFile = request >= fileRequest_;
  publishShownStep(step, ofOpenFile);
  if (weatherFile_ && step >= 0 && ofOpenFile) Q_EMIT frameRendered(step);
  if (playing_) {
    const int elapsed = stepTime_.isValid() ? stepTime_.msecsTo(QTime::currentTime()) : 0;
    slideShowTimer_.start(std::max(0, slideShowPeriodMs() - elapsed));
  }
  Q_EMIT weatherChanged();
}

QString WeatherMap::weatherValue(const QGeoCoordinate& coordinate) const {
  if (!shownFile_ || shownEntity_ == 0) return kNotAvailable;
  const GeoPoint point = toGeoPoint(coordinate);
  const unsigned target = targetMeteoUnit(shownEntity_);
  if (isMarineEntity(shownEntity_) && depthData_ && depthData_->depthAt(point.latitude, point.longitude) < 1.0)
    return kNotAvailable;
  double value = 0.0;
  if (!shownFile_->valueAt(point.latitude, point.longitude, shownEntity_, &value)) return kNotAvailable;
  value = zarvoConvertValueToTargetMeteoUnit(value, sourceMeteoUnit(shownEntity_), target);
  return unitValueText(value, target);
}

}  // namespace skelvane
