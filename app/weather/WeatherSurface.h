#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mutex>

#include "shell/IAppSettings.h"
#include "weather/IColorScaleBuilder.h"
#include "weather/IDepthData.h"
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

  void setWeatherFile(std::shared_ptr<IWeatherFile> file) override;
  void setMeteoEntity(int entity) override { entity_ = entity; }
  void setSlideShowStopped(bool stopped) override { slideShowStopped_ = stopped; }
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
  void requestRender();
  // Frames handed to the scene graph so far (tests and benchmarks).
  int framesDrawn() const;
  // The render thread, for tests that drive it without a window.
  RenderThread* renderThread() const { return renderThread_.get(); }
  // Engine converters made to place frames under the view so far (tests).
  int geoConvertersMade() const;

  static int zoomToRadius(double zoom);

 Q_SIGNALS:
  void ContentUpdated();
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
  View view() const;
  void step(void (IWeatherFile::*move)());
  void createPainter(unsigned fbo, unsigned texture, const GeoTextureAttributes& attributes);
  std::shared_ptr<IDepthData> depthData();

  ServiceRegistry& registry_;
  std::recursive_mutex mutex_;
  std::shared_ptr<IWeatherFile> weatherFile_;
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
};

}  // namespace skelvane
