// Weather maps and windows closed while their render threads draw: the
// thread is stopped and joined before what it uses goes away, and a surface
// whose last owner lets go during a frame ends with it. Runs under
// AddressSanitizer as well.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QThread>

#include "ShellTestEnvironment.h"
#include "WeatherMapWindow.h"

namespace skelvane {
namespace {

using test::chooseEntity;
using test::MapWindow;

const QString kSample = QStringLiteral(WEATHER_SAMPLE_GFS);

// Closing a map, or the whole window, right after frames were asked for.
TEST(WeatherLifetime, ClosingWhileAFrameIsDrawingEndsCleanly) {
  chooseEntity(1);
  for (int round = 0; round < 4; ++round) {
    MapWindow view;
    view.map->openWeatherFile(kSample);
    ASSERT_TRUE(view.waitForFrames(1));
    for (int i = 0; i < 5; ++i) view.map->jumpToFrame(0);
    if (round % 2 == 0) {
      delete view.map;
      view.map = nullptr;
      view.window.reset();
    } else {
      view.window.reset();
    }
  }
}

// The same at several moments into a frame, with the slide show running and
// the view moving: whatever the render thread is doing, nothing it uses is
// freed under it.
TEST(WeatherLifetime, ClosingAtAnyMomentOfAFrame) {
  chooseEntity(1);
  for (const int delayMs : {0, 5, 20, 60, 150}) {
    MapWindow view;
    // A show needs more than one step.
    view.map->openWeatherFile(QStringLiteral(WEATHER_TWO_STEP_FILE));
    ASSERT_TRUE(view.waitForFrames(1)) << delayMs;
    view.map->play();
    view.map->setCenter(QGeoCoordinate(10.0, -20.0));
    view.map->nextFrame();
    QThread::msleep(static_cast<unsigned long>(delayMs));
    QCoreApplication::processEvents();
    if (delayMs % 2 == 0) {
      delete view.map;
      view.map = nullptr;
    }
    view.window.reset();
  }
}

// A window that goes away with its map still holding a file: the map's
// surface is released with the scene graph, the file with the map.
TEST(WeatherLifetime, TheWindowGoesFirst) {
  chooseEntity(1);
  auto view = std::make_unique<MapWindow>();
  view->map->openWeatherFile(kSample);
  ASSERT_TRUE(view->waitForFrames(1));
  view->map->setParentItem(nullptr);
  view->map->setParent(nullptr);
  view->window.reset();
  view->map->jumpToFrame(0);
  EXPECT_NE(view->map->weatherValue(QGeoCoordinate(10.0, -30.0)), QStringLiteral("N/A"));
  delete view->map;
}

}  // namespace
}  // namespace skelvane

// Qt, Mesa and the X libraries keep allocations for the life of the process.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libQt5\nleak:libGLX\nleak:libGL\nleak:swrast\nleak:libLLVM\nleak:libxcb\nleak:libX11\n"
         "leak:libfontconfig\nleak:libdbus\nleak:libglib\nleak:libEGL\nleak:libgallium\nleak:libglapi\n";
}

int main(int argc, char** argv) {
  skelvane::test::isolateUserFolders();
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
