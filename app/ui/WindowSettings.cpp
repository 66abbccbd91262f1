/*
 * Keeps the window's geometry, screen and fullscreen state in step with the application settings.
 * The stored values are read once at construction, before any change can be signalled. Afterwards
 * fullscreen and screen are saved at once, while size and position share one timer and are written
 * together when it runs out or the object is destroyed.
 */
#include "ui/WindowSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "base/PlatformId.h"
#include "base/ServiceRegistry.h"

namespace skelvane {

WindowSettings::WindowSettings() : WindowSettings(ServiceRegistry::instance().appSettings()) {}

WindowSettings::WindowSettings(std::shared_ptr<IAppSettings> settings) : settings_(std::move(settings)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &WindowSettings::onGeometryFlushTimeout);
  connect(this, &WindowSettings::startGeometryFlushTimer, this, &WindowSettings::onStartGeometryFlushTimer);
  if (!settings_) return;
  restoreGeometry();
  // Queued, so the notice is passed on from the event loop and not in the middle of the settings'
  // own call.
  connect(settings_.get(), &IAppSettings::storageNoticeChanged, this, &WindowSettings::storageNoticeChanged,
          Qt::QueuedConnection);
}

WindowSettings::~WindowSettings() {
  // A move or resize just before the window closed is kept, not lost.
  if (timer_.isActive()) onGeometryFlushTimeout();
}

int WindowSettings::platformId() const { return static_cast<int>(PlatformId::Windows); }

// Follows platformId(), which returns Windows here, so the answer is false.
bool WindowSettings::mobile() const {
  const int id = platformId();
  return id == static_cast<int>(PlatformId::Android) || id == static_cast<int>(PlatformId::IOS);
}

void WindowSettings::restoreGeometry() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  fullscreen_ = settings_->fullscreen();
  // A stored index of a screen that is gone (or a negative one) falls back to
  // the primary screen, the first of the list.
  const int stored = settings_->screen();
  screen_ = (stored >= 0 && stored < screens.size()) ? stored : 0;
  int w = settings_->windowWidth();
  int h = settings_->windowHeight();
  int x = settings_->windowX();
  int y = settings_->windowY();
  const QSize size = screens.isEmpty() ? QSize() : screens.at(screen_)->size();
  // A zero size counts as nothing stored. The window then takes three quarters of the screen,
  // centred: 1440 by 810 at (240, 135) on 1920 by 1080.
  if (w == 0 || h == 0) {
    w = 3 * size.width() / 4;
    h = 3 * size.height() / 4;
    x = size.width() / 8;
    y = size.height() / 8;
  }
  // A size saved on a larger screen is cut to this one; the position is taken over unchanged.
  width_ = screens.isEmpty() ? w : std::min(w, size.width());
  height_ = screens.isEmpty() ? h : std::min(h, size.height());
  x_ = x;
  y_ = y;
}

void WindowSettings::setFullscreen(bool value) {
  if (fullscreen_ == value) return;
  fullscreen_ = value;
  Q_EMIT fullscreenChanged();
  if (settings_) settings_->setFullscreen(value);
}

void WindowSettings::setScreen(int value) {
  if (screen_ == value) return;
  screen_ = value;
  Q_EMIT screenChanged();
  if (settings_) settings_->setScreen(value);
}

// Shared by the four setters. An unchanged value returns early, so it neither signals nor asks for
// another write.
void WindowSettings::setGeometryValue(int& mirror, int value, void (WindowSettings::*signal)()) {
  if (mirror == value) return;
  mirror = value;
  Q_EMIT(this->*signal)();
  Q_EMIT startGeometryFlushTimer();
}

void WindowSettings::setWidth(int value) { setGeometryValue(width_, value, &WindowSettings::widthChanged); }
void WindowSettings::setHeight(int value) { setGeometryValue(height_, value, &WindowSettings::heightChanged); }
void WindowSettings::setX(int value) { setGeometryValue(x_, value, &WindowSettings::xChanged); }
void WindowSettings::setY(int value) { setGeometryValue(y_, value, &WindowSettings::yChanged); }

void WindowSettings::onGeometryFlushTimeout() {
  timer_.stop();
  // In fullscreen the geometry is not saved, so the stored windowed size and position survive.
  if (!settings_ || fullscreen_) return;
  settings_->setWindowWidth(width_);
  settings_->setWindowHeight(height_);
  settings_->setWindowX(x_);
  settings_->setWindowY(y_);
}

}  // namespace skelvane
