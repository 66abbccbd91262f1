#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>

#include "base/IAppSettings.h"
#include "base/IColorScaleBuilder.h"
#include "base/IDepthData.h"
#include "weather/IGeoTexturePainter.h"
#include "weather/IPaintNodeProvider.h"
#include "weather/IWeatherViewport.h"
#include "weather/TextureGeoConverter.h"
#include "weather/TextureNode.h"

class QQuickItem;

namespace skelvane {

class RenderThread;
class ServiceRegistry;

// The engine behind the weather map: keeps the view, the file, the entity and
// the slide-show state, draws each frame on its render thread with the
// entity's painter and places the last frame under the current view.
class WeatherSurface : public QObject,
                       public IGeoTexturePainter,
                       public IWeatherViewport,
                       public IPaintNodeProvider,
                       public std::enable_shared_from_this<WeatherSurface> {
  Q_OBJECT
 public:
  WeatherSurface(QQuickItem* item, double latitude, double longitude, double zoom);
  // With the services of another registry (tests); it outlives the surface.
  WeatherSurface(QQuickItem* item, double latitude, double longitude, double zoom, ServiceRegistry& registry);
  ~WeatherSurface() override;

  // Makes the render thread; once, right after construction.
  void initialize() override;
  bool paint(unsigned /*fbo*/, unsigned /*texture*/) override { return true; }
  bool paintWithAttributes(unsigned fbo, unsigned texture, GeoTextureAttributes& attributes) override;
  // The slide show draws the map alone (its frames are not panned).
  bool framesHaveMargins() const override { return slideShowStopped_; }
  quint64 requestedFrame(GeoTextureAttributes& attributes) override;
  quint64 frameAhead(GeoTextureAttributes& attributes) override;
  bool paintAhead(unsigned fbo, unsigned texture, GeoTextureAttributes& attributes) override;

  void setWeatherFile(std::shared_ptr<IWeatherFile> file) override;
  // Takes effect with the next frame asked for.
  void setMeteoEntity(int entity) override;
  void setSlideShowStopped(bool stopped) override { slideShowStopped_ = stopped; }
  // A file and the entity to draw of it, at the file's current step, taken
  // together by the next frame; the frame shown until then stays. Returns the
  // request whose frame first shows them.
  quint64 showWeather(std::shared_ptr<IWeatherFile> file, int entity);
  void setCenter(GeoPoint center) override;
  void setZoom(double zoom) override;
  void setSize(int width, int height) override;
  void first() override;
  void next() override;
  void previous() override;
  void last() override;
  void goTo(int index) override;

  QSGNode* updatePaintNode(QSGNode* oldNode, const QRectF& boundingRect) override;

  // Stops and joins the render thread; the surface draws nothing afterwards.
  void shutDown();
  // Asks for a frame of the current state, which may differ from every
  // frame drawn before; returns the request's number, which the frame
  // answering it carries.
  quint64 requestRender();
  // The step the next frame shows, -1 without a file.
  int requestedStep() const;
  // GUI thread, once for each ContentUpdated, in turn: the next frame ready
  // goes to the screen with the next scene-graph update; its step and
  // request. False when none is ready.
  bool presentNextFrame(int& step, quint64& request);
  // Frames handed to the scene graph so far (tests and benchmarks).
  int framesDrawn() const;
  // The render thread, for tests that drive it without a window.
  RenderThread* renderThread() const { return renderThread_.get(); }
  // Engine converters made to place frames under the view so far (tests).
  int geoConvertersMade() const;
  // Makes the drawing of every frame take `milliseconds` longer (tests of slow frames).
  void delayFrames(int milliseconds) { frameDelayMs_ = milliseconds; }

  static int zoomToRadius(double zoom);

 Q_SIGNALS:
  // A frame is ready to be presented: the step it shows (-1 without a file)
  // and the request it answers; emitted on the render thread.
  void ContentUpdated(int step, quint64 request);
  // A frame of another file, entity or setting was asked for (GUI thread).
  void newPictureRequested(quint64 request);
  void startGeometryUpdateTimer();

 private Q_SLOTS:
  void ready();
  void onGeometryUpdateTimeout() { requestRender(); }
  void onStartGeometryTimer() { geometryTimer_.start(); }
  void onUnitValueChanged(int unitType, int unitValue);
  void onColorSchemeChanged(QString colorScheme);
  void onIsobarsVisibilityChanged(bool visible);

 private:
  struct View {
    int width = 0;
    int height = 0;
    double longitude = 0.0;
    double latitude = 0.0;
    double zoom = 0.0;
  };
  // What one frame draws, taken at once when the frame starts.
  struct Scene {
    std::shared_ptr<IWeatherFile> file;
    int step = -1;
    int steps = 0;
    int entity = 0;
    quint64 request = 0;
    // Changes with everything but the step that makes another picture.
    quint64 generation = 0;
  };
  View view() const;
  Scene scene() const;
  // Asks for a frame; `sceneChanged` false when only the step changed, so
  // that a frame of the step drawn before still answers.
  quint64 askForFrame(bool sceneChanged);
  // Asks for a frame of another file, entity or setting, and says so.
  quint64 requestNewPicture();
  // The attributes of a frame of `step` of the scene in the current view,
  // and the key of its picture (0 without a file).
  quint64 describeFrame(const Scene& scene, int step, GeoTextureAttributes& attributes) const;
  // Draws a frame of `step` of the scene with the view of `attributes`.
  void paintFrame(unsigned fbo, unsigned texture, const GeoTextureAttributes& attributes, Scene scene, int step);
  // Moves the requested step to `choose(current, count)` when that is a step
  // of the file, and asks for its frame.
  template <typename Choose>
  void moveStep(Choose choose);
  void createPainter(unsigned fbo, unsigned texture, const GeoTextureAttributes& attributes, const Scene& scene);
  std::shared_ptr<IDepthData> depthData();

  ServiceRegistry& registry_;
  // Guards the scene, set on the GUI thread and taken by the render thread
  // at the start of a frame; never held while a frame draws.
  mutable std::mutex sceneMutex_;
  // The render thread's own view of the shown file: the GUI thread's file
  // moves and reads without waiting for a frame.
  std::shared_ptr<IWeatherFile> renderFile_;
  int stepCount_ = 0;
  int requestedStep_ = -1;
  quint64 request_ = 0;
  quint64 generation_ = 0;
  std::shared_ptr<IColorScaleBuilder> builder_;
  std::atomic<int> entity_{0};
  // The view, set on the GUI thread, read by the render and scene-graph
  // threads (a standard mutex: the locks ThreadSanitizer sees).
  mutable std::mutex viewMutex_;
  View view_;
  std::shared_ptr<IAppSettings> settings_;
  std::atomic<bool> isobarsShown_{false};
  std::atomic<int> pressureUnit_{0};
  QQuickItem* item_;
  std::unique_ptr<RenderThread> renderThread_;
  QTimer geometryTimer_;
  std::shared_ptr<TextureExchange> exchange_ = std::make_shared<TextureExchange>();
  // Scene-graph thread only.
  TextureGeoConverter geoConverter_;
  std::atomic<bool> slideShowStopped_{true};
  std::shared_ptr<IDepthData> depthData_;
  bool depthDataTried_ = false;
  std::atomic<int> frameDelayMs_{0};
};

}  // namespace skelvane
