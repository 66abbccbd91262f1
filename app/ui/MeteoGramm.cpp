/*
 * Requests run through requestData(), which either reuses the samples it has or hands one point to
 * the loader. The loader's callbacks read the result and queue it to the GUI thread, where
 * adoptSamples() or reportFailure() replaces the samples, recomputes the column widths and emits
 * the outcome. A counter, download_, numbers the requests, and a queued result whose number is no
 * longer current is dropped. The samples and the two request records are shared between threads
 * under mutex_, which is released before signals are emitted because their handlers may call back
 * into methods that lock it.
 */
#include "ui/MeteoGramm.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <cstring>
#include <map>

#include "base/DataPaths.h"
#include "base/MeteoEntityId.h"
#include "base/ServiceRegistry.h"
#include "base/UnitTables.h"
#include "ui/TimeLabelSequence.h"
#include "weather/WeatherFile.h"
#include "zarvoRender.h"

namespace skelvane {

namespace {

constexpr int kSecondsPerHour = 3600;

// The entities of a meteogram, in the order they are asked for.
const std::vector<int> kRequestedEntities = {MeteoEntityId::Wind,          MeteoEntityId::Temperature,
                                             MeteoEntityId::Pressure,      MeteoEntityId::Precipitation,
                                             MeteoEntityId::Wave,          MeteoEntityId::SST};

// The hour is taken from the argument as it stands, so the argument must already be UTC. Requests
// at 14:05 and 14:55 both give 14:00 and can share samples; one at 15:01 gives 15:00 and needs a
// new download.
QDateTime startOfHour(const QDateTime& utc) {
  return QDateTime(utc.date(), QTime(utc.time().hour(), 0), Qt::UTC);
}

// A colour of the engine: red, green and blue in its first three bytes.
QColor engineColor(int color) {
  // The bytes are taken in memory order, so on a little-endian machine 0x00332211 becomes red
  // 0x11, green 0x22 and blue 0x33. The fourth byte is ignored and the colour is opaque.
  uint8_t bytes[4];
  std::memcpy(bytes, &color, sizeof bytes);
  return QColor(bytes[0], bytes[1], bytes[2], 255);
}

// The styles that colour value cells as the map colours its fields, one
// per entity, made from the current scheme for one paint.
class ValueColors {
 public:
  explicit ValueColors(IColorScaleBuilder* builder) : builder_(builder) {}
  ~ValueColors() {
    for (const auto& entry : styles_) zarvoDeleteStyle(entry.second);
  }
  // The destructor deletes the style handles, so a copy would delete the same handles twice.
  ValueColors(const ValueColors&) = delete;
  ValueColors& operator=(const ValueColors&) = delete;

  // A style is made at the first value of its entity and kept for the rest of the paint, so a row
  // of cells costs one style and one colour lookup per cell.
  QColor color(int entity, double value) {
    auto found = styles_.find(entity);
    if (found == styles_.end()) found = styles_.emplace(entity, makeStyle(entity)).first;
    return engineColor(zarvoGetValueColor(found->second, value));
  }

 private:
  // Without a builder, or when it gives no scale, the style carries only the unit. A scale handle
  // is deleted here as soon as it is assigned, which leaves the style as the only handle the class
  // has to release later.
  StyleHandle makeStyle(int entity) const {
    const StyleHandle style = zarvoCreateStyle();
    zarvoSetMeteoUnit(style, targetMeteoUnit(entity));
    if (const ColorScaleHandle scale = builder_ ? builder_->colorScaleForEntity(entity) : nullptr) {
      zarvoAssignColorScale(style, scale);
      zarvoDeleteColorScale(scale);
    }
    return style;
  }

  IColorScaleBuilder* builder_;
  std::map<int, StyleHandle> styles_;
};

}  // namespace

const QString MeteoGramm::kNoPositionText = QStringLiteral("No position is picked on the map.");
const QString MeteoGramm::kNotCoveredText =
    QStringLiteral("The forecast resolution in use has no data at this position.");

MeteogramServices MeteogramServices::fromRegistry() {
  ServiceRegistry& registry = ServiceRegistry::instance();
  MeteogramServices services;
  services.settings = registry.appSettings();
  services.session = registry.dataServiceSession();
  services.assistant = registry.meteoEntityAssistant();
  // Loaders and depth data are passed as factories, so nothing is created until a download needs
  // it. The clock keeps its default, the current UTC time.
  services.makeLoader = [] { return ServiceRegistry::instance().createWeatherLoader(); };
  services.makeDepthData = [] { return ServiceRegistry::instance().createDepthData(); };
  services.colorScaleBuilder = registry.createColorScaleBuilder();
  services.downloadFolder = userDataPath(QStringLiteral("meteogramm"), QString());
  services.images = MeteogramPainter::programImages();
  return services;
}

// An invalid location or hour matches nothing, not even itself. A default Request, as left by a
// failure, therefore forces a new download. Coordinates are compared exactly and altitude plays no
// part.
bool MeteoGramm::Request::sameAs(const Request& other) const {
  return location.isValid() && location.latitude() == other.location.latitude() &&
         location.longitude() == other.location.longitude() && resource == other.resource &&
         durationHours == other.durationHours && stepHours == other.stepHours && hour.isValid() &&
         hour == other.hour;
}

MeteoGramm::MeteoGramm(QQuickItem* parent) : MeteoGramm(MeteogramServices::fromRegistry(), parent) {}

MeteoGramm::MeteoGramm(MeteogramServices services, QQuickItem* parent)
    : QQuickPaintedItem(parent), services_(std::move(services)) {
  setAcceptedMouseButtons(Qt::AllButtons);
  // Samples stay in the file's units and are converted while painting, so a change of unit needs a
  // repaint but no new download.
  painter_ = std::make_unique<MeteogramPainter>(
      services_.images, [](int entity, double value) { return toTargetMeteoUnit(entity, value); });
  // A new scheme or unit recolours the cells.
  if (const auto repository = ServiceRegistry::instance().colorSchemesRepository())
    connect(repository.get(), &IColorSchemesRepository::currentColorSchemeChanged, this, [this] { update(); },
            Qt::QueuedConnection);
  if (services_.settings)
    connect(services_.settings.get(), &IAppSettings::unitValueChanged, this, [this] { update(); },
            Qt::QueuedConnection);
}

MeteoGramm::~MeteoGramm() {
  // No report reaches this item once the callback is cleared.
  if (loader_) loader_->setCallback(nullptr);
  // The loader is shared and could outlive this item through another holder, so the callback has
  // to be cleared before this reference is dropped.
  loader_.reset();
}

void MeteoGramm::setLocation(const QGeoCoordinate& location) {
  // The comparison of QGeoCoordinate ignores the longitude at the poles, so both components are
  // compared as well. A new location starts no download by itself; that takes a call of
  // requestData().
  if (location == location_ && location.latitude() == location_.latitude() &&
      location.longitude() == location_.longitude())
    return;
  location_ = location;
  Q_EMIT locationChanged();
}

void MeteoGramm::setVisibleWidth(int width) {
  if (width == visibleWidth_) return;
  visibleWidth_ = width;
  // The widths are recomputed before the signal, so its handlers already read the new step and
  // total width.
  updateStepWidth();
  Q_EMIT visibleWidthChanged();
}

MeteoGramm::Request MeteoGramm::currentRequest() {
  Request request;
  request.location = location_;
  request.hour = startOfHour(services_.now());
  const auto& settings = services_.settings;
  request.resource = settings ? settings->resolution() : 1;
  request.durationHours = settings ? settings->forecastDuration(request.resource) : -1;
  request.stepHours = settings ? settings->forecastStep(request.resource) : -1;
  // A negative duration or step means that the settings have no value for this resolution. Both
  // are then taken from the session's entry, even if only one was missing, and saved so that the
  // next request finds them in the settings.
  if (request.durationHours < 0 || request.stepHours < 0) {
    if (const auto entry = services_.session ? services_.session->entryById(request.resource) : nullptr) {
      request.durationHours = entry->framesCount();
      request.stepHours = entry->timeStep();
      if (settings) {
        settings->setForecastDuration(request.resource, request.durationHours);
        settings->setForecastStep(request.resource, request.stepHours);
      }
    }
  }
  return request;
}

// The loader is created at the first download and kept for the later ones. When the factory gives
// none, the next request tries again.
void MeteoGramm::ensureLoader() {
  if (loader_ || !services_.makeLoader) return;
  loader_ = services_.makeLoader();
  if (!loader_) return;
  QDir().mkpath(services_.downloadFolder);
  loader_->setDownloadFolder(services_.downloadFolder);
  loader_->setCallback(this);
}

void MeteoGramm::requestData() {
  const Request request = currentRequest();
  if (!request.location.isValid()) {
    // Raising the number also invalidates results of an earlier download that are already queued.
    // The failure itself is queued, so the caller gets it after requestData() has returned.
    const quint64 download = ++download_;
    QMetaObject::invokeMethod(
        this, [this, download] { reportFailure(download, kNoPositionText); }, Qt::QueuedConnection);
    return;
  }
  bool reuse = false;
  {
    // pending_ must be set before load() is called, because onLoadingSucceeded() takes from it the
    // position at which to read the file.
    QMutexLocker lock(&mutex_);
    reuse = !data_.empty() && shown_.sameAs(request);
    if (!reuse) pending_ = request;
  }
  if (reuse) {
    Q_EMIT dataReady();
    return;
  }
  ensureLoader();
  const quint64 download = ++download_;
  if (!loader_) {
    reportFailure(download, QStringLiteral("Unknown error"));
    return;
  }
  const double latitude = request.location.latitude();
  const double longitude = request.location.longitude();
  const QDateTime start = services_.now();
  // The region is a single point, with the same corner twice. Hours become seconds: 48 hours in
  // steps of 3 give an end 172800 seconds after the start and a step of 10800. The start is the
  // full current time, not the hour used to compare requests.
  loader_->load(GeoRegion(latitude, longitude, latitude, longitude), kRequestedEntities, start,
                start.addSecs(static_cast<qint64>(request.durationHours) * kSecondsPerHour),
                request.stepHours * kSecondsPerHour, request.resource);
}

void MeteoGramm::onLoadingProgress(int, int) {}

// Only the position is copied under the lock. The file is read without it, so painting and the
// text queries need not wait for the reading.
void MeteoGramm::onLoadingSucceeded(const std::string& path) {
  const quint64 download = download_.load();
  QGeoCoordinate where;
  {
    QMutexLocker lock(&mutex_);
    where = pending_.location;
  }
  WeatherFile file;
  file.open(path);
  MeteogramData data = MeteogramData::read(file, where.latitude(), where.longitude(), services_.assistant.get());
  file.close();
  // The samples are in memory by now, so the download is not kept. The file is closed first
  // because some platforms refuse to delete an open one.
  QFile::remove(QString::fromStdString(path));
  // Removing the entity leaves the wave numbers in the samples, but has() then denies them and the
  // wave texts become "N/A". Without depth data the waves stay.
  if (data.has(MeteoEntityId::Wave) && services_.makeDepthData) {
    // No waves on land; without the depth mask nothing is known of the land.
    const auto depth = services_.makeDepthData();
    if (depth && depth->handle() && depth->depthAt(where.latitude(), where.longitude()) < 1.0)
      data.removeEntity(MeteoEntityId::Wave);
  }
  // The lambda owns a copy of the samples, and Qt discards the queued call if this item is
  // destroyed first.
  QMetaObject::invokeMethod(
      this, [this, download, data] { adoptSamples(download, data); }, Qt::QueuedConnection);
}

void MeteoGramm::onLoadingFailed(const std::string& text) {
  const quint64 download = download_.load();
  const QString error = QString::fromStdString(text);
  QMetaObject::invokeMethod(
      this, [this, download, error] { reportFailure(download, error); }, Qt::QueuedConnection);
}

void MeteoGramm::onResourceSuggested(int) {
  // The meteogram follows the resolution in use: another one is declined
  // and the panel is told, instead of waiting for an answer that never comes.
  const quint64 download = download_.load();
  QMetaObject::invokeMethod(
      this,
      [this, download] {
        // The loader is told even when the number is outdated; only the report to the panel
        // depends on it.
        if (loader_) loader_->rejectSuggestion();
        reportFailure(download, kNotCoveredText);
      },
      Qt::QueuedConnection);
}

void MeteoGramm::adoptSamples(quint64 download, const MeteogramData& data) {
  if (download != download_.load()) return;
  {
    QMutexLocker lock(&mutex_);
    data_ = data;
    shown_ = pending_;
  }
  // The ranges come from the argument and not from data_, so they can be read after the lock is
  // released.
  const MeteogramRanges& r = data.ranges();
  // The two flags at the end tell whether the file has temperature and pressure at all. Without
  // readings the ranges are mere placeholders.
  Q_EMIT minMaxUpdated(static_cast<float>(toTargetMeteoUnit(MeteoEntityId::Temperature, r.minTemperature)),
                       static_cast<float>(toTargetMeteoUnit(MeteoEntityId::Temperature, r.maxTemperature)),
                       static_cast<float>(toTargetMeteoUnit(MeteoEntityId::Pressure, r.minPressure)),
                       static_cast<float>(toTargetMeteoUnit(MeteoEntityId::Pressure, r.maxPressure)), -1,
                       data.has(MeteoEntityId::Temperature), data.has(MeteoEntityId::Pressure));
  updateStepWidth();
  update();
  Q_EMIT dataReady();
}

// Clearing shown_ along with the samples makes a repeated request for the same position download
// again instead of reusing an empty result.
void MeteoGramm::reportFailure(quint64 download, const QString& text) {
  if (download != download_.load()) return;
  // The samples of the previous position are never shown for this one.
  {
    QMutexLocker lock(&mutex_);
    data_ = MeteogramData();
    shown_ = Request();
  }
  updateStepWidth();
  update();
  Q_EMIT downloadFailed(text);
}

void MeteoGramm::updateStepWidth() {
  int count = 0;
  {
    QMutexLocker lock(&mutex_);
    count = data_.count();
  }
  // Samples share the visible width but get at least 20 pixels each. With 800 pixels, 10 samples
  // give steps of 80 and a total of 800, while 100 samples give steps of 20 and a total of 2000,
  // wider than the view. Without samples the total is 0.
  const int step = count > 0 ? std::max(kMinimumStepWidth, static_cast<int>(static_cast<double>(visibleWidth_) / count))
                             : kMinimumStepWidth;
  const int total = step * count;
  if (step != stepWidth_) {
    stepWidth_ = step;
    Q_EMIT stepWidthChanged();
  }
  if (total != totalWidth_) {
    totalWidth_ = total;
    Q_EMIT totalWidthChanged();
  }
}

// The times are copied out first, so the sequence is filled without holding the lock.
void MeteoGramm::loadTimeFrames(TimeLabelSequence* timeFrames) {
  if (!timeFrames) return;
  QVector<QDateTime> times;
  {
    QMutexLocker lock(&mutex_);
    times = data_.times();
  }
  timeFrames->load(times);
}

void MeteoGramm::jumpToStep(int step) {
  stepMeteoNumber_ = step;
  update();
}

int MeteoGramm::getStepByTime(const QDateTime& date) {
  QMutexLocker lock(&mutex_);
  return data_.stepNearest(date);
}

void MeteoGramm::processClosing() {}

int MeteoGramm::sampleCount() {
  QMutexLocker lock(&mutex_);
  return data_.count();
}

// The one place where the step texts take the lock. A step out of range is answered by
// MeteogramData with "N/A".
QString MeteoGramm::text(int step, QString (MeteogramData::*method)(int) const) {
  QMutexLocker lock(&mutex_);
  return (data_.*method)(step);
}

QString MeteoGramm::getWindInfo(int step) { return text(step, &MeteogramData::windText); }
QString MeteoGramm::getWindDirectionInfo(int step) { return text(step, &MeteogramData::windDirectionText); }
QString MeteoGramm::getTempInfo(int step) { return text(step, &MeteogramData::temperatureText); }
QString MeteoGramm::getPrecipInfo(int step) { return text(step, &MeteogramData::precipitationText); }
QString MeteoGramm::getPressInfo(int step) { return text(step, &MeteogramData::pressureText); }
QString MeteoGramm::getWaveDirectionInfo(int step) { return text(step, &MeteogramData::waveDirectionText); }
QString MeteoGramm::getWavePeriodInfo(int step) { return text(step, &MeteogramData::wavePeriodText); }
QString MeteoGramm::getWaveInfo(int step) { return text(step, &MeteogramData::waveText); }
QString MeteoGramm::getSSTInfo(int step) { return text(step, &MeteogramData::seaTemperatureText); }
QString MeteoGramm::getStringInfoAboutSlide(int step) { return text(step, &MeteogramData::stepTimeText); }

void MeteoGramm::mousePressEvent(QMouseEvent* event) {
  int count = 0;
  {
    QMutexLocker lock(&mutex_);
    count = data_.count();
  }
  // More samples than pixels would make the column 0 wide, so the press is ignored before it is
  // used as a divisor.
  const int column = count > 0 ? static_cast<int>(width()) / count : 0;
  if (column < 1) return;
  // The division leaves a remainder at the right edge: 805 pixels and 40 samples give columns of
  // 20, and a press at 803 would give step 40, which is cut to 39.
  const int step = std::min(static_cast<int>(event->localPos().x()) / column, count - 1);
  if (step < 0 || step == stepMeteoNumber_) return;
  stepMeteoNumber_ = step;
  Q_EMIT stepClicked(step);
}

void MeteoGramm::paint(QPainter* painter) {
  MeteogramPainter::Geometry geometry;
  geometry.height = static_cast<float>(height());
  geometry.width = static_cast<float>(width());
  geometry.stepWidth = stepWidth_;
  geometry.totalWidth = totalWidth_;
  geometry.tinyDevice = tinyDevice_;
  ValueColors colors(services_.colorScaleBuilder.get());
  // The lock is held for the whole painting because the samples are passed without a copy here.
  // The mutex is not recursive, so the colour callback must not call methods of this item that
  // lock it.
  QMutexLocker lock(&mutex_);
  painter_->paint(*painter, data_, geometry,
                  [&colors](int entity, double value) { return colors.color(entity, value); });
}

}  // namespace skelvane
