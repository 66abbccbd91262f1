// The weather surface's render thread drawing real frames of a real file in a
// real OpenGL context while the GUI thread moves, zooms and resizes the view,
// steps the file and switches entities and units, as the weather map does.
// The verdict is ThreadSanitizer's: the view and the render size are shared
// by the two threads on every frame.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickItem>
#include <QSet>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "ShellTestEnvironment.h"
#include "shell/AppSettings.h"
#include "shell/ServiceRegistry.h"
#include "weather/RenderThread.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherSurface.h"

namespace skelvane {
namespace {

constexpr int kChanges = 60;
constexpr int kFrames = 8;
constexpr int kPressureUnitType = 2;

// The frames the render thread hands over, as the scene graph would take them.
class FrameLog {
 public:
  void add(const GeoTextureAttributes& attributes) {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.push_back(attributes);
  }
  std::vector<GeoTextureAttributes> frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<GeoTextureAttributes> frames_;
};

// The view of the i-th change: the longitude is twice the latitude, so that a
// frame drawn with half of one view and half of another shows.
struct ViewChange {
  explicit ViewChange(int i)
      : latitude(-30.0 + (i % 30) * 2.0), zoom(1.0 + (i % 3)), width(120 + 8 * (i % 4)), height(90 + 6 * (i % 5)) {}
  double latitude;
  double zoom;
  int width;
  int height;
};

// The program's services, with settings kept in a file of the test's own:
// the program's look for a desktop keychain over D-Bus first, which starts
// Qt's D-Bus thread, whose dealings with the GUI thread go through Qt's own
// locks (futexes inside the uninstrumented Qt) that ThreadSanitizer cannot see.
class FileSettingsFactory : public IAppSettingsFactory {
 public:
  std::shared_ptr<IAppSettings> create() override {
    auto settings = std::make_shared<AppSettings>(nullptr, test::testHome() + QStringLiteral("/settings.ini"));
    settings->load();
    return settings;
  }
};

ServiceRegistry::Factories servicesWithFileSettings() {
  ServiceRegistry::Factories factories = ServiceRegistry::registeredFactories();
  factories.appSettings = std::make_shared<FileSettingsFactory>();
  return factories;
}

TEST(WeatherRenderConcurrency, TheViewChangesWhileTheRenderThreadDraws) {
  ServiceRegistry registry(servicesWithFileSettings());
  const std::shared_ptr<IAppSettings> settings = registry.appSettings();
  // An item without a window, left at no size: the surface is given its size
  // below, as the map gives it. (Sizing an item asks the platform whether
  // accessibility is on, which starts Qt's D-Bus thread: see above.)
  QQuickItem item;
  auto file = std::make_shared<WeatherFile>();
  file->open(WEATHER_SAMPLE_GFS);
  ASSERT_TRUE(file->handle());

  auto surface = std::make_shared<WeatherSurface>(&item, 0.0, 0.0, 1.0, registry);
  surface->initialize();
  surface->setMeteoEntity(1);
  surface->setWeatherFile(file);
  FrameLog log;
  RenderThread* thread = surface->renderThread();
  QObject::connect(thread, &RenderThread::textureReady, thread,
                   [&log](unsigned, GeoTextureAttributes attributes) { log.add(attributes); }, Qt::DirectConnection);
  // The render thread's context shares the window's; here a context of the
  // test's own stands for the window's.
  QOpenGLContext windowContext;
  ASSERT_TRUE(windowContext.create());
  thread->createContext(&windowContext);
  thread->createOffscreenSurface();
  thread->start();

  QSet<int> radii, widths, heights;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (int i = 0; i < kChanges || (surface->framesDrawn() < kFrames && std::chrono::steady_clock::now() < deadline);
       ++i) {
    const ViewChange change(i);
    surface->setCenter(GeoPoint(change.latitude, 2.0 * change.latitude));
    surface->setZoom(change.zoom);
    surface->setSize(change.width, change.height);
    radii << WeatherSurface::zoomToRadius(change.zoom);
    widths << 2 * change.width;
    heights << 2 * change.height;
    surface->setMeteoEntity(i % 3 == 2 ? 3 : 1);
    surface->setSlideShowStopped(i % 2 == 0);
    if (i % 5 == 0) settings->setUnitValue(kPressureUnitType, 17 + i % 2);
    if (i % 7 == 0) settings->setIsobarsShown(i % 2 == 0);
    if (i % 4 == 0) surface->next();
    surface->requestRender();
    QCoreApplication::processEvents();
  }
  surface->shutDown();

  const std::vector<GeoTextureAttributes> frames = log.frames();
  EXPECT_GE(int(frames.size()), kFrames);
  // Each frame shows one whole view (the first view is the first change's).
  for (const GeoTextureAttributes& frame : frames) {
    EXPECT_TRUE(radii.contains(frame.radius)) << frame.radius;
    EXPECT_TRUE(widths.contains(frame.width)) << frame.width;
    EXPECT_TRUE(heights.contains(frame.height)) << frame.height;
    EXPECT_DOUBLE_EQ(frame.longitude, 2.0 * frame.latitude);
  }
}

}  // namespace
}  // namespace skelvane

int main(int argc, char** argv) {
  skelvane::test::isolateUserFolders();
  qputenv("QT_QPA_PLATFORM", "xcb");
  // Mesa's software rasteriser draws in the thread that calls it, and keeps
  // no shader cache on disk: its worker and cache threads synchronise
  // through futexes of the uninstrumented driver, which ThreadSanitizer would
  // take for races in the driver.
  qputenv("LP_NUM_THREADS", "0");
  qputenv("MESA_SHADER_CACHE_DISABLE", "true");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
