/*
 * Declares the settings as an abstract QObject, so that code can use them without knowing how they
 * are stored. Values are read and set one at a time through getter and setter pairs, and a
 * listener connects to the signals to follow the settings that have one. Forecast lengths,
 * forecast steps and units are kept per key instead of once for the program. An instance comes
 * from the factory as a shared pointer, which other factories, such as the one for colour schemes,
 * take as an argument.
 */
#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace skelvane {

// The user's settings, held in memory and written back the moment they
// change. Getters may be called from any thread.
class IAppSettings : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~IAppSettings() override = default;

  virtual bool fullscreen() const = 0;
  virtual void setFullscreen(bool value) = 0;
  virtual int screen() const = 0;
  virtual void setScreen(int value) = 0;
  // Size and position are four separate values without a change signal, so a reader has to ask for
  // them.
  virtual int windowWidth() const = 0;
  virtual void setWindowWidth(int value) = 0;
  virtual int windowHeight() const = 0;
  virtual void setWindowHeight(int value) = 0;
  virtual int windowX() const = 0;
  virtual void setWindowX(int value) = 0;
  virtual int windowY() const = 0;
  virtual void setWindowY(int value) = 0;
  virtual QString mapProvider() const = 0;
  virtual void setMapProvider(const QString& value) = 0;
  virtual int mapType() const = 0;
  virtual void setMapType(int value) = 0;
  virtual bool showMapLabels() const = 0;
  virtual void setShowMapLabels(bool value) = 0;
  virtual double zoom() const = 0;
  virtual void setZoom(double value) = 0;
  virtual double latitude() const = 0;
  virtual void setLatitude(double value) = 0;
  virtual double longitude() const = 0;
  virtual void setLongitude(double value) = 0;
  // The flag has a position of its own, apart from latitude() and longitude() above.
  virtual double flagLatitude() const = 0;
  virtual void setFlagLatitude(double value) = 0;
  virtual double flagLongitude() const = 0;
  virtual void setFlagLongitude(double value) = 0;
  // The login, the password and the logged-in mark correspond to the three kinds of
  // ISecureDataCache, which keeps the account apart from the settings file.
  virtual QString login() const = 0;
  virtual void setLogin(const QString& value) = 0;
  virtual QString password() const = 0;
  virtual void setPassword(const QString& value) = 0;
  virtual bool isLoggedIn() const = 0;
  virtual void setLoggedIn(bool value) = 0;
  virtual int meteoEntity() const = 0;
  virtual void setMeteoEntity(int value) = 0;
  virtual int resolution() const = 0;
  virtual void setResolution(int value) = 0;
  // Kept per catalogue entry, so the same resource id must be used for reading and setting. The
  // value is in hours, as is the step below.
  virtual int forecastDuration(int resourceId) const = 0;
  virtual void setForecastDuration(int resourceId, int hours) = 0;
  virtual int forecastStep(int resourceId) const = 0;
  virtual void setForecastStep(int resourceId, int hours) = 0;
  // Counted in days, unlike the forecast values above.
  virtual int gribFilesDuration() const = 0;
  virtual void setGribFilesDuration(int days) = 0;
  virtual int animationSpeed() const = 0;
  virtual void setAnimationSpeed(int value) = 0;
  virtual bool legendShown() const = 0;
  virtual void setLegendShown(bool value) = 0;
  virtual bool isobarsShown() const = 0;
  virtual void setIsobarsShown(bool value) = 0;
  virtual bool buoysShown() const = 0;
  virtual void setBuoysShown(bool value) = 0;
  virtual bool userBuoysRequest() const = 0;
  virtual void setUserBuoysRequest(bool value) = 0;
  virtual bool flagShown() const = 0;
  virtual void setFlagShown(bool value) = 0;
  // The name of a scheme, not its path; IColorSchemesRepository finds the file and stores its
  // choice here.
  virtual QString colorScheme() const = 0;
  virtual void setColorScheme(const QString& value) = 0;
  virtual int weatherOpacity() const = 0;
  virtual void setWeatherOpacity(int value) = 0;
  // One unit id for each unit type; setting one type is separate from the others.
  virtual int unitValue(int unitType) const = 0;
  virtual void setUnitValue(int unitType, int unitId) = 0;

  // What the user must know about the settings file: it was damaged and set
  // aside, or it cannot be written. Empty while all is well.
  virtual QString storageNotice() const { return {}; }

 Q_SIGNALS:
  void meteoEntityChanged(int meteoEntity);
  void resolutionChanged(int resolution);
  // Carries the type along with the new unit id, so a listener can ignore types it does not show.
  void unitValueChanged(int unitType, int unitValue);
  void colorSchemeChanged(QString colorScheme);
  void mapProviderChanged(QString mapProvider);
  void mapTypeChanged(int mapType);
  void showMapLabelsChanged(bool showLabels);
  void legendVisibilityChanged(bool visible);
  void isobarsVisibilityChanged(bool visible);
  void buoysVisibilityChanged(bool visible);
  // No getter here matches this signal, so a listener has to take the state from the argument.
  void weatherPickerVisibilityChanged(bool visible);
  void weatherOpacityChanged(int opacity);
  // Goes with storageNotice(), which has a default body: an implementation with nothing to report
  // need not override it.
  void storageNoticeChanged(QString notice);
};

class IAppSettingsFactory {
 public:
  virtual ~IAppSettingsFactory() = default;
  virtual std::shared_ptr<IAppSettings> create() = 0;
};

}  // namespace skelvane
