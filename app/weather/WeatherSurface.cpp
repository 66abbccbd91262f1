/*
 * Draws weather frames on a render thread and places the latest one under the map's current view.
 * The GUI thread changes the view and the scene, each under its own mutex, and asks for a frame;
 * the render thread copies the scene, paints it and puts the texture into the exchange.
 * ContentUpdated then tells the owner to call presentNextFrame, and the next updatePaintNode fits
 * that texture to the view. Until initialize has run, requests are numbered but nothing is drawn.
 * Step changes leave the scene's generation alone, so a frame drawn ahead of the slide show can
 * still answer them.
 */
#include "weather/WeatherSurface.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThread>
#include <algorithm>
#include <cmath>

#include "base/DataPaths.h"
#include "base/ServiceRegistry.h"
#include "weather/Painters.h"
#include "weather/RenderThread.h"
#include "zarvoRender.h"

namespace skelvane {
namespace {

// Each change of the view restarts this wait: changes at 0, 200 and 400 ms lead to one request, at
// 900 ms.
constexpr int kGeometryQuietMs = 500;
constexpr int kPressureUnitType = 2;

// Twice the map on each side: a 400x300 map gets an 800x600 frame, with 200 pixels to spare left
// and right and 150 above and below, so a small pan shows no empty edge.
QSize doubled(int width, int height) { return QSize(width, height) * 2.0; }

}  // namespace

WeatherSurface::WeatherSurface(QQuickItem* item, double latitude, double longitude, double zoom)
    : WeatherSurface(item, latitude, longitude, zoom, ServiceRegistry::instance()) {}

WeatherSurface::WeatherSurface(QQuickItem* item, double latitude, double longitude, double zoom,
                               ServiceRegistry& registry)
    : registry_(registry), item_(item) {
  qRegisterMetaType<GeoTextureAttributes>();
  settings_ = registry.appSettings();
  // The values are copied into atomics because the render thread reads them while painting. Queued
  // connections bring later changes in through this object's own event loop.
  if (settings_) {
    isobarsShown_ = settings_->isobarsShown();
    pressureUnit_ = settings_->unitValue(kPressureUnitType);
    connect(settings_.get(), &IAppSettings::unitValueChanged, this, &WeatherSurface::onUnitValueChanged,
            Qt::QueuedConnection);
    connect(settings_.get(), &IAppSettings::isobarsVisibilityChanged, this,
            &WeatherSurface::onIsobarsVisibilityChanged, Qt::QueuedConnection);
  }
  builder_ = registry.createColorScaleBuilder();
  // The builder re-reads the scheme on the repository's signal, queued; this
  // connection is made after the builder's, so the redraw takes the new scales.
  if (const auto repository = registry.colorSchemesRepository())
    connect(repository.get(), &IColorSchemesRepository::currentColorSchemeChanged, this,
            [this] { onColorSchemeChanged(QString()); }, Qt::QueuedConnection);
  zarvoSetTilePath(dataFolderPath(QStringLiteral("tiles/")).toUtf8().constData());
  zarvoSetFontPath(dataFilePath(QStringLiteral("Lato-Bold.ttf")).toUtf8().constData());
  // No lock is needed yet, as the render thread does not exist before initialize.
  view_.latitude = latitude;
  view_.longitude = longitude;
  view_.zoom = zoom;
  view_.width = int(item->width());
  view_.height = int(item->height());
}

WeatherSurface::~WeatherSurface() { shutDown(); }

// May be called again, and the destructor does so. Normally the render thread is stopped and its
// object destroyed here. On the render thread itself that would destroy a running QThread, so the
// pointer is released and the object deletes itself later.
void WeatherSurface::shutDown() {
  if (!renderThread_) return;
  if (QThread::currentThread() == renderThread_.get()) {
    // The last owner let go during a frame: the thread ends by itself.
    RenderThread* thread = renderThread_.release();
    thread->stopAndWait();
    // This still comes in time: finished is emitted only after the thread's run has returned, and
    // this code is running inside it.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return;
  }
  renderThread_->stopAndWait();
  renderThread_.reset();
}

// Kept out of the constructor because shared_from_this needs a shared_ptr that already owns the
// surface.
void WeatherSurface::initialize() {
  const View v = view();
  // The thread gets a weak pointer, so it does not keep the surface alive by itself, and the
  // callback holds the exchange rather than the surface, so it stays valid without it.
  renderThread_ = std::make_unique<RenderThread>(doubled(v.width, v.height),
                                                 std::weak_ptr<IGeoTexturePainter>(shared_from_this()),
                                                 [exchange = exchange_](unsigned textureId) {
                                                   return exchange->inUse(textureId);
                                                 });
  connect(renderThread_.get(), &RenderThread::textureReady, this,
          [this](unsigned textureId, GeoTextureAttributes attributes) {
            // Delivery comes before the signal, so whoever answers ContentUpdated with
            // presentNextFrame finds the frame there. With the direct connection both run on the
            // render thread.
            exchange_->deliver(textureId, attributes);
            Q_EMIT ContentUpdated(attributes.step, attributes.request);
          },
          Qt::DirectConnection);
  geometryTimer_.setInterval(kGeometryQuietMs);
  geometryTimer_.setSingleShot(true);
  connect(&geometryTimer_, &QTimer::timeout, this, &WeatherSurface::onGeometryUpdateTimeout, Qt::QueuedConnection);
  // The timer is started through a signal because a QTimer can only be started on its own thread.
  connect(this, &WeatherSurface::startGeometryUpdateTimer, this, &WeatherSurface::onStartGeometryTimer);
}

// When no frame is ready, `step` and `request` keep their old values.
bool WeatherSurface::presentNextFrame(int& step, quint64& request) {
  GeoTextureAttributes attributes;
  if (!exchange_->presentNext(attributes)) return false;
  step = attributes.step;
  request = attributes.request;
  return true;
}

int WeatherSurface::framesDrawn() const { return renderThread_ ? renderThread_->framesDrawn() : 0; }

int WeatherSurface::geoConvertersMade() const { return geoConverter_.convertersMade(); }

// Each zoom level doubles the radius: zoom 10 gives 2^16 = 65536 and zoom 11 gives 131072.
// Fractions are cut off.
int WeatherSurface::zoomToRadius(double zoom) { return static_cast<int>(std::pow(2.0, zoom + 6.0)); }

WeatherSurface::View WeatherSurface::view() const {
  std::lock_guard<std::mutex> lock(viewMutex_);
  return view_;
}

// The copy holds its own reference to the file, so a frame can finish with it after showWeather
// has put another in place.
WeatherSurface::Scene WeatherSurface::scene() const {
  std::lock_guard<std::mutex> lock(sceneMutex_);
  return Scene{renderFile_, renderFile_ ? requestedStep_ : -1, stepCount_, entity_, request_, generation_};
}

int WeatherSurface::requestedStep() const {
  std::lock_guard<std::mutex> lock(sceneMutex_);
  return renderFile_ ? requestedStep_ : -1;
}

quint64 WeatherSurface::requestRender() { return askForFrame(true); }

// The signal goes out before the return, so a directly connected slot knows the number before the
// caller does.
quint64 WeatherSurface::requestNewPicture() {
  const quint64 request = requestRender();
  Q_EMIT newPictureRequested(request);
  return request;
}

// The lock ends before the render thread is woken, so that thread need not wait for it to take the
// scene. The map's size goes with each request, which is how a resize reaches the frames.
quint64 WeatherSurface::askForFrame(bool sceneChanged) {
  quint64 request = 0;
  {
    std::lock_guard<std::mutex> lock(sceneMutex_);
    request = ++request_;
    if (sceneChanged) ++generation_;
  }
  if (renderThread_) {
    const View v = view();
    renderThread_->resizeAndRequestFrame(doubled(v.width, v.height));
  }
  return request;
}

void WeatherSurface::setWeatherFile(std::shared_ptr<IWeatherFile> file) { showWeather(std::move(file), entity_); }

// A new generation is needed even without a request: otherwise a later step change could be
// answered by a frame drawn ahead for the old entity.
void WeatherSurface::setMeteoEntity(int entity) {
  std::lock_guard<std::mutex> lock(sceneMutex_);
  entity_ = entity;
  ++generation_;
}

quint64 WeatherSurface::showWeather(std::shared_ptr<IWeatherFile> file, int entity) {
  // The view is made here, on the GUI thread, so that the frame never waits
  // for the file's opening.
  std::shared_ptr<IWeatherFile> view = file ? file->share() : nullptr;
  const int count = view ? view->count() : 0;
  // A file without a current step (a negative index) starts at its first one.
  const int step = view ? std::max(0, view->currentIndex()) : -1;
  {
    // File, step and entity change under one lock, so no frame pairs the new file with the old
    // entity.
    std::lock_guard<std::mutex> lock(sceneMutex_);
    renderFile_ = std::move(view);
    stepCount_ = count;
    requestedStep_ = step;
    entity_ = entity;
  }
  return requestNewPicture();
}

// No frame is asked for at once. updatePaintNode moves and scales the frame it has until the quiet
// time has passed and a new one is drawn. setZoom and setSize work the same way.
void WeatherSurface::setCenter(GeoPoint center) {
  {
    std::lock_guard<std::mutex> lock(viewMutex_);
    view_.latitude = center.latitude;
    view_.longitude = center.longitude;
  }
  Q_EMIT startGeometryUpdateTimer();
}

void WeatherSurface::setZoom(double zoom) {
  {
    std::lock_guard<std::mutex> lock(viewMutex_);
    view_.zoom = zoom;
  }
  Q_EMIT startGeometryUpdateTimer();
}

void WeatherSurface::setSize(int width, int height) {
  {
    std::lock_guard<std::mutex> lock(viewMutex_);
    view_.width = width;
    view_.height = height;
  }
  Q_EMIT startGeometryUpdateTimer();
}

// The choice is made and stored under one lock, so the file cannot change in between. An index
// outside the file is ignored: with 24 steps, goTo(24) changes nothing and asks for no frame.
template <typename Choose>
void WeatherSurface::moveStep(Choose choose) {
  {
    std::lock_guard<std::mutex> lock(sceneMutex_);
    if (!renderFile_ || stepCount_ <= 0) return;
    const int step = choose(requestedStep_, stepCount_);
    if (step < 0 || step >= stepCount_) return;
    requestedStep_ = step;
  }
  askForFrame(false);
}

void WeatherSurface::first() {
  moveStep([](int, int) { return 0; });
}
void WeatherSurface::next() {
  moveStep([](int current, int count) { return (current + 1) % count; });
}
// Adding the count first keeps the remainder from going negative: from step 0 of 24, (0 + 24 - 1)
// % 24 is 23.
void WeatherSurface::previous() {
  moveStep([](int current, int count) { return (current + count - 1) % count; });
}
void WeatherSurface::last() {
  moveStep([](int, int count) { return count - 1; });
}
void WeatherSurface::goTo(int index) {
  moveStep([index](int, int) { return index; });
}

QSGNode* WeatherSurface::updatePaintNode(QSGNode* oldNode, const QRectF& /*boundingRect*/) {
  auto* node = static_cast<TextureNode*>(oldNode);
  if (node == nullptr) {
    if (!renderThread_) return nullptr;
    QQuickWindow* window = item_->window();
    node = new TextureNode(window, exchange_);
    QOpenGLContext* context = window->openglContext();
    // The window's context is released while the render thread's context is made from it, then
    // made current again, because the scene graph goes on drawing with it.
    context->doneCurrent();
    renderThread_->createContext(context);
    context->makeCurrent(window);
    // Queued, because the offscreen surface has to be made on the GUI thread and this runs on the
    // scene graph's.
    QMetaObject::invokeMethod(this, "ready", Qt::QueuedConnection);
    renderThread_->requestFrame();
  }
  node->prepareNode();

  const GeoTextureAttributes texture = node->attributes();
  const View v = view();
  int gx = 0, gy = 0;
  // The view's centre is looked up in the frame's pixels, and its distance from the frame's middle
  // shifts the picture. With a 400x300 map and an 800x600 frame of the same centre and zoom, the
  // shift is 0 and the rectangle starts at (-200, -150). If the centre lies at gx 500, dx is -100
  // and the picture moves 100 pixels left. One zoom level further in makes the scale 2. When the
  // lookup fails, the rectangle stays as it was.
  if (geoConverter_.geoToScreen(texture, v.latitude, v.longitude, gx, gy)) {
    const double scale = double(zoomToRadius(v.zoom)) / texture.radius;
    const int dx = texture.width / 2 - gx;
    const int dy = gy - texture.height / 2;
    node->setRect(QRectF(v.width / 2 + dx * scale - texture.width * scale / 2,
                         v.height / 2 - dy * scale - texture.height * scale / 2, texture.width * scale,
                         texture.height * scale));
  }
  return node;
}

void WeatherSurface::ready() {
  // The call was queued, so the surface may have been shut down or the item taken out of its
  // window since.
  if (!renderThread_ || item_->window() == nullptr) return;
  renderThread_->createOffscreenSurface();
  renderThread_->start();
}

// Only the width and height are taken from `attributes`; the rest is overwritten. The request
// number stays out of the key, so two requests for the same picture share one key.
quint64 WeatherSurface::describeFrame(const Scene& scene, int step, GeoTextureAttributes& attributes) const {
  const View v = view();
  attributes = GeoTextureAttributes{attributes.width, attributes.height, v.longitude, v.latitude,
                                    zoomToRadius(v.zoom), scene.file ? step : -1, scene.request};
  if (!scene.file) return 0;
  // Everything the picture depends on but the size of the frame: the scene's
  // generation stands for the file, the entity, the settings and the map's size.
  quint64 key = 1469598103934665603ULL;
  const auto mix = [&key](quint64 value) { key = (key ^ value) * 1099511628211ULL; };
  mix(scene.generation);
  mix(quint64(step));
  mix(quint64(attributes.radius));
  mix(qHash(attributes.longitude));
  mix(qHash(attributes.latitude));
  // The painter draws differently during the slide show, so its frames must not pass for those of
  // a stopped map.
  mix(slideShowStopped_ ? 1 : 2);
  // 0 is kept for "no file".
  return key == 0 ? 1 : key;
}

quint64 WeatherSurface::requestedFrame(GeoTextureAttributes& attributes) {
  const Scene asked = scene();
  return describeFrame(asked, asked.step, attributes);
}

// The scene is taken afresh, so the attributes describe what is really painted even if the step
// has moved since requestedFrame.
bool WeatherSurface::paintWithAttributes(unsigned fbo, unsigned texture, GeoTextureAttributes& attributes) {
  const Scene asked = scene();
  attributes.key = describeFrame(asked, asked.step, attributes);
  paintFrame(fbo, texture, attributes, asked, asked.step);
  return true;
}

// The step ahead wraps as next() does: after step 2 of 3 comes 0. With fewer than two steps there
// is nothing to draw ahead.
quint64 WeatherSurface::frameAhead(GeoTextureAttributes& attributes) {
  const Scene asked = scene();
  if (!asked.file || asked.steps < 2) return 0;
  attributes.key = describeFrame(asked, (asked.step + 1) % asked.steps, attributes);
  return attributes.key;
}

bool WeatherSurface::paintAhead(unsigned fbo, unsigned texture, GeoTextureAttributes& attributes) {
  const Scene asked = scene();
  GeoTextureAttributes now{attributes.width, attributes.height};
  // The sailor asked for something else meanwhile: the frame is not drawn.
  if (!asked.file || describeFrame(asked, attributes.step, now) != attributes.key) return false;
  paintFrame(fbo, texture, attributes, asked, attributes.step);
  return true;
}

void WeatherSurface::paintFrame(unsigned fbo, unsigned texture, const GeoTextureAttributes& attributes, Scene scene,
                                int step) {
  QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
  // The frame starts fully transparent and stays so when the entity has no painter.
  gl->glClearColor(0, 0, 0, 0);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  // This moves the render thread's own view of the file, never the one the GUI thread reads.
  if (scene.file) scene.file->goTo(step);
  createPainter(fbo, texture, attributes, scene);
  if (const int delay = frameDelayMs_) QThread::msleep(static_cast<unsigned long>(delay));
}

// Made when a marine entity is first painted, and tried only once: a null result is kept as well.
std::shared_ptr<IDepthData> WeatherSurface::depthData() {
  if (!depthDataTried_) {
    depthDataTried_ = true;
    depthData_ = registry_.createDepthData();
  }
  return depthData_;
}

void WeatherSurface::createPainter(unsigned fbo, unsigned texture, const GeoTextureAttributes& attributes,
                                   const Scene& scene) {
  const int entity = scene.entity;
  const PainterView painterView{attributes.width, attributes.height, attributes.latitude, attributes.longitude,
                                attributes.radius};
  std::shared_ptr<BaseMeteoPainter> painter =
      createMeteoPainter(entity, builder_, painterView, isobarsShown_, pressureUnit_);
  if (!painter) return;
  if (isMarineEntity(entity)) painter->setDepthData(depthData());
  // The slide show's mode draws the middle of a frame alone: a frame at the
  // map's own size is all middle.
  const View v = view();
  // With a map 400 wide, a frame 400 wide is below the doubled 800 and counts as map-sized; one
  // 800 wide does not.
  const bool mapSized = attributes.width < doubled(v.width, v.height).width();
  painter->setSlideShowStopped(slideShowStopped_ || mapSized);
  painter->setWeatherFile(scene.file);
  painter->paint(fbo, texture);
}

void WeatherSurface::onUnitValueChanged(int unitType, int unitValue) {
  if (unitType != kPressureUnitType) return;
  // The unit is stored even when the current picture does not depend on it, so that a later one
  // uses it.
  pressureUnit_ = unitValue;
  if (entity_ == MeteoEntityId::Combo || (entity_ == MeteoEntityId::Pressure && isobarsShown_)) requestNewPicture();
}

void WeatherSurface::onColorSchemeChanged(QString /*colorScheme*/) {
  // Without an entity there is no picture to recolour.
  if (entity_ != 0) requestNewPicture();
}

void WeatherSurface::onIsobarsVisibilityChanged(bool visible) {
  // Stored before the request, so the frame asked for already reads the new value.
  isobarsShown_ = visible;
  if (entity_ == MeteoEntityId::Pressure) requestNewPicture();
}

}  // namespace skelvane
