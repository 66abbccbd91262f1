// The weather surface's render thread drawing real frames of a real file in a
// real OpenGL context while the GUI thread moves, zooms and resizes the view,
// steps the file and switches entities, as the weather map does. The view and
// the render size are shared by the two threads on every frame: each frame
// must show whole values of them, and ThreadSanitizer sees every access.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickItem>
#include <QSet>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ShellTestEnvironment.h"
#include "base/AppSettings.h"
#include "base/ServiceRegistry.h"
#include "weather/RenderThread.h"
#include "weather/TextureNode.h"
#include "weather/WeatherFile.h"
#include "weather/WeatherSurface.h"

namespace skelvane {
namespace {

constexpr int kRounds = 8;

// The frames the render thread hands over, as the scene graph would take them.
class FrameLog {
 public:
  void add(const GeoTextureAttributes& attributes) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      frames_.push_back(attributes);
    }
    // Relaxed: waiting for a frame must not itself order the two threads'
    // accesses to the surface, or it would hide a missing lock there.
    count_.fetch_add(1, std::memory_order_relaxed);
  }
  int count() const { return count_.load(std::memory_order_relaxed); }
  bool waitFor(int frames) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count_.load(std::memory_order_relaxed) < frames && std::chrono::steady_clock::now() < deadline)
      QThread::msleep(2);
    return count_.load(std::memory_order_relaxed) >= frames;
  }
  std::vector<GeoTextureAttributes> frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<GeoTextureAttributes> frames_;
  std::atomic<int> count_{0};
};

// The view of round i: the longitude is twice the latitude, so that a frame
// drawn with half of one centre and half of another shows.
struct View {
  explicit View(int i)
      : latitude(-30.0 + i * 7.0), zoom(1.0 + (i % 3)), width(120 + 8 * (i % 4)), height(90 + 6 * (i % 5)) {}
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

// Each round starts with a different one of the GUI thread's writes, right
// after a frame whose render thread read them: without its lock, that write
// races the frame's read. Each round asks for one frame, at its end, or at its
// start when it begins with the resize, so that the frame is drawn while the
// view changes.
// A weather surface drawing wind of a real file on a real render thread, as
// the weather map sets it up, with the frames it hands over logged.
struct DrawingSurface {
  explicit DrawingSurface(const View& first, const char* path = WEATHER_SAMPLE_GFS) {
    file->open(path);
    surface = std::make_shared<WeatherSurface>(&item, first.latitude, 2.0 * first.latitude, first.zoom, registry);
    surface->initialize();
    surface->setSize(first.width, first.height);
    surface->setMeteoEntity(1);
    thread = surface->renderThread();
    QObject::connect(thread, &RenderThread::textureReady, thread,
                     [this](unsigned, GeoTextureAttributes attributes) { log.add(attributes); }, Qt::DirectConnection);
  }
  // Starts the render thread; the render thread's context shares the
  // window's, and a context of the test's own stands for the window's.
  bool start() {
    if (!file->handle() || !windowContext.create()) return false;
    thread->createContext(&windowContext);
    thread->createOffscreenSurface();
    thread->start();
    return true;
  }

  ServiceRegistry registry{servicesWithFileSettings()};
  // An item without a window, left at no size: the surface is given its size
  // as the map gives it. (Sizing an item asks the platform whether
  // accessibility is on, which starts Qt's D-Bus thread: see above.)
  QQuickItem item;
  std::shared_ptr<WeatherFile> file = std::make_shared<WeatherFile>();
  std::shared_ptr<WeatherSurface> surface;
  RenderThread* thread = nullptr;
  FrameLog log;
  QOpenGLContext windowContext;
};

TEST(WeatherRenderConcurrency, TheViewChangesWhileTheRenderThreadDraws) {
  const View first(0);
  DrawingSurface drawing(first);
  auto& surface = drawing.surface;
  RenderThread* thread = drawing.thread;
  FrameLog& log = drawing.log;
  surface->setWeatherFile(drawing.file);  // asks for the first frame
  ASSERT_TRUE(drawing.start());
  ASSERT_TRUE(log.waitFor(1));

  // Each view's values, as a frame drawn wholly with them shows them.
  QSet<int> radii{WeatherSurface::zoomToRadius(first.zoom)};
  QSet<double> latitudes{first.latitude};
  QList<QSize> renderSizes{QSize(first.width, first.height) * 2};
  for (int round = 1; round <= kRounds; ++round) {
    const View view(round);
    const QSize renderSize = QSize(view.width, view.height) * 2;
    radii << WeatherSurface::zoomToRadius(view.zoom);
    latitudes << view.latitude;
    renderSizes << renderSize;
    const std::function<void()> viewWrites[] = {
        [&] { surface->setCenter(GeoPoint(view.latitude, 2.0 * view.latitude)); },
        [&] { surface->setZoom(view.zoom); },
        [&] { surface->setSize(view.width, view.height); },
    };
    // One frame asked for each round.
    const int framesBefore = log.count();
    const int firstWrite = round % 4;
    if (firstWrite == 3) {
      // The size the surface hands over once the view is quiet; the frame is
      // drawn while the view changes.
      thread->resizeAndRequestFrame(renderSize);
      for (const auto& write : viewWrites) write();
    } else {
      for (int i = 0; i < 3; ++i) viewWrites[(firstWrite + i) % 3]();
    }
    surface->setMeteoEntity(round % 3 == 2 ? 3 : 1);
    surface->setSlideShowStopped(round % 2 == 0);
    if (firstWrite == 0)
      surface->next();  // steps the file and asks for a frame
    else if (firstWrite != 3)
      surface->requestRender();
    ASSERT_TRUE(log.waitFor(framesBefore + 1)) << round;
  }
  surface->shutDown();

  const std::vector<GeoTextureAttributes> frames = log.frames();
  EXPECT_GE(int(frames.size()), 1 + kRounds);
  // Each frame shows whole values of the views: one centre, one zoom, and a
  // width and height set together, first at the map's size, then at the
  // render size.
  for (const GeoTextureAttributes& frame : frames) {
    const QSize size(frame.width, frame.height);
    EXPECT_TRUE(radii.contains(frame.radius)) << frame.radius;
    EXPECT_TRUE(renderSizes.contains(size) || renderSizes.contains(size * 2)) << frame.width << "x" << frame.height;
    EXPECT_TRUE(latitudes.contains(frame.latitude)) << frame.latitude;
    EXPECT_DOUBLE_EQ(frame.longitude, 2.0 * frame.latitude);
  }
}

// While a frame draws, the GUI thread steps the surface, reads the shown file
// and sets another: nothing of it waits for the frame, which shows the step
// asked for when it started, whatever the GUI thread did with its own file
// meanwhile.
TEST(WeatherRenderConcurrency, TheGuiThreadNeverWaitsForAFrame) {
  DrawingSurface drawing(View(0));
  auto& surface = drawing.surface;
  ASSERT_TRUE(drawing.file->handle());
  const int steps = drawing.file->count();
  ASSERT_GE(steps, 1);
  drawing.file->goTo(0);
  // Long enough that the calls below come while it draws, on any machine.
  surface->delayFrames(4000);
  surface->setWeatherFile(drawing.file);
  ASSERT_TRUE(drawing.start());
  QThread::msleep(500);

  // What the weather map does on the GUI thread while the frame draws.
  surface->next();
  surface->goTo(0);
  double value = 0.0;
  drawing.file->valueAt(50.0, -20.0, 1, &value);
  drawing.file->times();
  drawing.file->goTo(steps - 1);
  auto other = std::make_shared<WeatherFile>();
  other->open(WEATHER_SAMPLE_GFS);
  surface->setWeatherFile(other);
  EXPECT_EQ(drawing.thread->framesDrawn(), 0) << "the GUI thread waited for the frame";

  surface->delayFrames(0);
  ASSERT_TRUE(drawing.log.waitFor(2));
  surface->shutDown();
  const std::vector<GeoTextureAttributes> frames = drawing.log.frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames[0].step, 0) << "the first frame shows the step it was asked for";
  EXPECT_LT(frames[0].request, frames.back().request);
}

// Frames delivered back to back reach the node one at a time, as the GUI
// thread presents them, and stay in use until another one is on screen.
TEST(TextureExchange, TheNodeTakesTheFramesTheGuiThreadPresentsInTurn) {
  TextureExchange exchange;
  unsigned taken = 0;
  GeoTextureAttributes attributes;
  EXPECT_FALSE(exchange.presentNext(attributes));
  exchange.deliver(7, GeoTextureAttributes{1, 1, 0.0, 0.0, 1, 0});
  exchange.deliver(9, GeoTextureAttributes{1, 1, 0.0, 0.0, 1, 1});
  EXPECT_FALSE(exchange.take(taken, attributes)) << "nothing is presented yet";
  ASSERT_TRUE(exchange.presentNext(attributes));
  EXPECT_EQ(attributes.step, 0);
  ASSERT_TRUE(exchange.take(taken, attributes));
  EXPECT_EQ(taken, 7u);
  EXPECT_FALSE(exchange.take(taken, attributes));
  EXPECT_TRUE(exchange.inUse(7)) << "on screen";
  EXPECT_TRUE(exchange.inUse(9)) << "delivered";
  ASSERT_TRUE(exchange.presentNext(attributes));
  EXPECT_EQ(attributes.step, 1);
  ASSERT_TRUE(exchange.take(taken, attributes));
  EXPECT_EQ(taken, 9u);
  EXPECT_FALSE(exchange.inUse(7));
  EXPECT_FALSE(exchange.presentNext(attributes));
}

bool paintedWithin(RenderThread* thread, int frames) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (thread->framesPainted() < frames && std::chrono::steady_clock::now() < deadline) QThread::msleep(5);
  return thread->framesPainted() >= frames;
}

// A picture not drawn before comes first at the map's size, then whole. While
// the sailor looks at a step, the next one is drawn ahead: going to it, or
// back to a step shown before, hands over a frame without drawing one. A
// change of the picture (here the entity) draws anew.
TEST(WeatherRenderConcurrency, StepsDrawnBeforeOrAheadComeBackWithoutDrawing) {
  const View view(0);
  DrawingSurface drawing(view, WEATHER_TWO_STEP_FILE);
  auto& surface = drawing.surface;
  ASSERT_EQ(drawing.file->count(), 2);
  drawing.file->goTo(0);
  surface->setWeatherFile(drawing.file);
  ASSERT_TRUE(drawing.start());
  ASSERT_TRUE(drawing.log.waitFor(2)) << "step 0 at the map's size, then whole";
  ASSERT_TRUE(paintedWithin(drawing.thread, 3)) << "step 1 is drawn ahead";
  surface->goTo(1);
  ASSERT_TRUE(drawing.log.waitFor(3));
  surface->goTo(0);
  ASSERT_TRUE(drawing.log.waitFor(4));
  EXPECT_EQ(drawing.thread->framesPainted(), 3);
  surface->setMeteoEntity(3);
  surface->requestRender();
  ASSERT_TRUE(drawing.log.waitFor(5));
  EXPECT_GE(drawing.thread->framesPainted(), 4);
  surface->shutDown();

  const std::vector<GeoTextureAttributes> frames = drawing.log.frames();
  ASSERT_GE(frames.size(), 5u);
  const int steps[] = {0, 0, 1, 0, 0};
  const int widths[] = {view.width, 2 * view.width, 2 * view.width, 2 * view.width, view.width};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(frames[i].step, steps[i]) << i;
    EXPECT_EQ(frames[i].width, widths[i]) << i;
  }
  EXPECT_EQ(frames[1].key, frames[0].key) << "the whole frame shows the same picture";
  EXPECT_NE(frames[4].key, frames[3].key) << "another entity is another picture";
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
