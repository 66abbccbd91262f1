/*
 * Offers the display settings to QML as properties, each read from a local mirror so that a getter
 * needs no settings object. The setters write through to the shared settings, while the two slots
 * take changes coming the other way.
 */
#pragma once

#include <QObject>
#include <memory>

#include "base/IAppSettings.h"

namespace skelvane {

// Display settings of the settings panel, mirrored from the shared settings.
class MainSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool legend READ legend WRITE setLegend NOTIFY legendChanged)
  Q_PROPERTY(bool isobars READ isobars WRITE setIsobars NOTIFY isobarsChanged)
  Q_PROPERTY(bool weatherPicker READ weatherPicker WRITE setWeatherPicker NOTIFY weatherPickerChanged)
  Q_PROPERTY(bool buoy READ buoy WRITE setBuoy NOTIFY buoyChanged)
  Q_PROPERTY(int animationSpeed READ animationSpeed WRITE setAnimationSpeed NOTIFY animationSpeedChanged)
  Q_PROPERTY(int maxAnimationSpeed READ maxAnimationSpeed NOTIFY maxAnimationSpeedChanged)
  Q_PROPERTY(int saveDays READ saveDays WRITE setSaveDays NOTIFY saveDaysChanged)
  Q_PROPERTY(int maxSaveDays READ maxSaveDays NOTIFY maxSaveDaysChanged)
  Q_PROPERTY(int weatherOpacity READ weatherOpacity WRITE setWeatherOpacity NOTIFY weatherOpacityChanged)
 public:
  MainSettings();
  explicit MainSettings(std::shared_ptr<IAppSettings> settings);

  bool legend() const { return legend_; }
  bool isobars() const { return isobars_; }
  bool weatherPicker() const { return weatherPicker_; }
  bool buoy() const { return buoy_; }
  int animationSpeed() const { return animationSpeed_; }
  // A constant upper limit for the view. setAnimationSpeed() does not clamp to it, so a control
  // has to keep to the range itself.
  int maxAnimationSpeed() const { return 6; }
  int saveDays() const { return saveDays_; }
  int maxSaveDays() const { return 7; }
  int weatherOpacity() const { return weatherOpacity_; }

  void setLegend(bool value);
  void setIsobars(bool value);
  void setWeatherPicker(bool value);
  void setBuoy(bool value);
  void setAnimationSpeed(int value);
  void setSaveDays(int value);
  void setWeatherOpacity(int value);

 public Q_SLOTS:
  void onBuoysVisibilityChanged(bool buoy);
  void onWeatherOpacityChanged(int opacity);

 Q_SIGNALS:
  void legendChanged();
  void isobarsChanged();
  void weatherPickerChanged();
  void buoyChanged();
  void animationSpeedChanged();
  // The limit is constant; a NOTIFY signal lets QML bind to the property without a warning.
  void maxAnimationSpeedChanged();
  void saveDaysChanged();
  void maxSaveDaysChanged();
  void weatherOpacityChanged();

 private:
  // May be null, in which case the mirror works alone. Shared ownership keeps the settings alive
  // as long as this object.
  std::shared_ptr<IAppSettings> settings_;
  bool legend_ = false;
  bool isobars_ = false;
  bool weatherPicker_ = false;
  bool buoy_ = false;
  int animationSpeed_ = 0;
  int saveDays_ = 0;
  // Shown only when there are no settings; otherwise the constructor overwrites it.
  int weatherOpacity_ = 80;
};

}  // namespace skelvane
