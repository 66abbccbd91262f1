/*
 * Offers QML two switches over shared application settings. The layer switch is held here as a
 * copy that follows the settings' change signal, while the request flag is read through on each
 * access.
 */
#pragma once

#include <QObject>
#include <memory>

#include "base/IAppSettings.h"

namespace skelvane {

// Whether the buoy layer is on, and whether the user asked for it this run.
class BuoysSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
  Q_PROPERTY(bool userBuoysRequest READ userBuoysRequest WRITE setUserBuoysRequest NOTIFY userBuoysRequestChanged)
 public:
  BuoysSettings();
  explicit BuoysSettings(std::shared_ptr<IAppSettings> settings);

  bool active() const { return active_; }
  void setActive(bool value);
  // False when there are no settings.
  bool userBuoysRequest() const { return settings_ && settings_->userBuoysRequest(); }
  void setUserBuoysRequest(bool value);

 public Q_SLOTS:
  // Goes through the setter, so an unchanged value emits nothing.
  void onActiveChanged(bool active) { setActive(active); }

 Q_SIGNALS:
  void activeChanged();
  void userBuoysRequestChanged();

 private:
  std::shared_ptr<IAppSettings> settings_;
  bool active_ = false;
};

}  // namespace skelvane
