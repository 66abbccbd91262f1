/*
 * Holds the main window's state in plain fields that Qt properties expose to the interface.
 * Getters return these fields, so reading a property does not touch the settings object; only the
 * storage notice is fetched from it on each read. Geometry writes are delayed by a timer that the
 * start slot arms and whose timeout has its own slot.
 */
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "base/IAppSettings.h"

namespace skelvane {

// Main-window geometry, screen and full-screen state. Geometry changes are
// written once the window has rested for a second, and when the object goes.
// Also what the window must tell the user about the settings file.
class WindowSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(int platformId READ platformId CONSTANT)
  Q_PROPERTY(bool mobile READ mobile CONSTANT)
  Q_PROPERTY(bool fullscreen READ fullscreen WRITE setFullscreen NOTIFY fullscreenChanged)
  Q_PROPERTY(int screen READ screen WRITE setScreen NOTIFY screenChanged)
  Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
  Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
  Q_PROPERTY(int x READ x WRITE setX NOTIFY xChanged)
  Q_PROPERTY(int y READ y WRITE setY NOTIFY yChanged)
  Q_PROPERTY(QString storageNotice READ storageNotice NOTIFY storageNoticeChanged)
 public:
  WindowSettings();
  explicit WindowSettings(std::shared_ptr<IAppSettings> settings);
  ~WindowSettings() override;

  int platformId() const;
  bool mobile() const;
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool value);
  int screen() const { return screen_; }
  void setScreen(int value);
  int width() const { return width_; }
  void setWidth(int value);
  int height() const { return height_; }
  void setHeight(int value);
  int x() const { return x_; }
  void setX(int value);
  int y() const { return y_; }
  void setY(int value);
  // Asked anew on each read, so a binding sees a new text only after storageNoticeChanged. Without
  // a settings object the text is empty.
  QString storageNotice() const { return settings_ ? settings_->storageNotice() : QString(); }

 public Q_SLOTS:
  // Starting a running QTimer begins its interval again. Calls at 0, 300 and 600 ms therefore give
  // no timeout before 1600 ms.
  void onStartGeometryFlushTimer() { timer_.start(kFlushDelayMs); }
  void onGeometryFlushTimeout();

 Q_SIGNALS:
  void fullscreenChanged();
  void screenChanged();
  void widthChanged();
  void heightChanged();
  void xChanged();
  void yChanged();
  void storageNoticeChanged();
  void startGeometryFlushTimer();

 private:
  static constexpr int kFlushDelayMs = 1000;
  void restoreGeometry();
  // Takes the field by reference and its change signal as a member pointer, so one body can serve
  // several geometry properties.
  void setGeometryValue(int& mirror, int value, void (WindowSettings::*signal)());

  // May be null, so check before use. Shared ownership keeps it alive for the last write in the
  // destructor.
  std::shared_ptr<IAppSettings> settings_;
  bool fullscreen_ = false;
  int screen_ = 0;
  int width_ = 0;
  int height_ = 0;
  int x_ = 0;
  int y_ = 0;
  QTimer timer_;
};

}  // namespace skelvane
