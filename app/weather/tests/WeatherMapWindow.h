/*
 * Shows a WeatherMap in a real 640 x 480 window at a fixed zoom and centre, lets a test run the
 * event loop until enough frames are drawn, and switches the active entity through the shared
 * settings.
 */
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGeoCoordinate>
#include <QQuickWindow>
#include <memory>

#include "base/ServiceRegistry.h"
#include "weather/WeatherMap.h"

namespace skelvane::test {

// A real window with one weather map over it.
struct MapWindow {
  MapWindow() {
    window = std::make_unique<QQuickWindow>();
    window->resize(640, 480);
    map = new WeatherMap(window->contentItem());
    map->setSize(QSizeF(640, 480));
    map->setZoom(2.0);
    map->setCenter(QGeoCoordinate(20.0, -30.0));
    window->show();
  }
  bool waitForFrames(int frames, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    // The count is compared as it stands, with no starting value taken off: with 3 frames already
    // drawn, waitForFrames(3) returns at once.
    while (map->framesDrawn() < frames && timer.elapsed() < timeoutMs)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return map->framesDrawn() >= frames;
  }
  std::unique_ptr<QQuickWindow> window;
  WeatherMap* map = nullptr;
};

// The active meteo entity, as the settings announce it.
inline void chooseEntity(int entity) {
  ServiceRegistry::instance().appSettings()->setMeteoEntity(entity);
  QCoreApplication::processEvents();
}

}  // namespace skelvane::test
