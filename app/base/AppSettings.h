#pragma once

#include <QMap>
#include <QSettings>
#include <memory>
#include <mutex>

#include "base/IAppSettings.h"
#include "base/ISecureDataCache.h"

namespace skelvane {

// IAppSettings over an INI file in the user's config folder: every key K is
// stored as section [K] with entry K; section [2.0] with 2.0=true marks the
// present layout. A damaged file is copied aside (NAME.damaged) before it is
// written again, and every value that still reads is kept; a file that cannot
// be read at all is never written. Values always stay in memory for the
// session; what the user must know about the file is told once, through
// storageNotice.
class AppSettings : public IAppSettings {
  Q_OBJECT
 public:
  static constexpr const char* kOrganisation = "Skelvane";
  static constexpr const char* kApplication = "Skelvane.4";

  // Settings kept in the user's file, defaultFilePath().
  explicit AppSettings(std::shared_ptr<ISecureDataCache> store);
  // Settings kept in the given INI file (tests).
  AppSettings(std::shared_ptr<ISecureDataCache> store, const QString& filePath);

  // Skelvane/Skelvane.4.ini in the user's config folder: the file QSettings
  // names for the organisation and application, found without reading it.
  static QString defaultFilePath();

  void load();
  void writeValue(const QString& key, const QVariant& value);
  QString fileName() const;
  // False when the file could not be read; nothing is then written to it.
  bool fileWritable() const;
  QString storageNotice() const override;

  bool fullscreen() const override;
  void setFullscreen(bool value) override;
  int screen() const override;
  void setScreen(int value) override;
  int windowWidth() const override;
  void setWindowWidth(int value) override;
  int windowHeight() const override;
  void setWindowHeight(int value) override;
  int windowX() const override;
  void setWindowX(int value) override;
  int windowY() const override;
  void setWindowY(int value) override;
  QString mapProvider() const override;
  void setMapProvider(const QString& value) override;
  int mapType() const override;
  void setMapType(int value) override;
  bool showMapLabels() const override;
  void setShowMapLabels(bool value) override;
  double zoom() const override;
  void setZoom(double value) override;
  double latitude() const override;
  void setLatitude(double value) override;
  double longitude() const override;
  void setLongitude(double value) override;
  double flagLatitude() const override;
  void setFlagLatitude(double value) override;
  double flagLongitude() const override;
  void setFlagLongitude(double value) override;
  QString login() const override;
  void setLogin(const QString& value) override;
  QString password() const override;
  void setPassword(const QString& value) override;
  bool isLoggedIn() const override;
  void setLoggedIn(bool value) override;
  int meteoEntity() const override;
  void setMeteoEntity(int value) override;
  int resolution() const override;
  void setResolution(int value) override;
  int forecastDuration(int resourceId) const override;
  void setForecastDuration(int resourceId, int hours) override;
  int forecastStep(int resourceId) const override;
  void setForecastStep(int resourceId, int hours) override;
  int gribFilesDuration() const override;
  void setGribFilesDuration(int days) override;
  int animationSpeed() const override;
  void setAnimationSpeed(int value) override;
  bool legendShown() const override;
  void setLegendShown(bool value) override;
  bool isobarsShown() const override;
  void setIsobarsShown(bool value) override;
  bool buoysShown() const override;
  void setBuoysShown(bool value) override;
  bool userBuoysRequest() const override;
  void setUserBuoysRequest(bool value) override;
  bool flagShown() const override;
  void setFlagShown(bool value) override;
  QString colorScheme() const override;
  void setColorScheme(const QString& value) override;
  int weatherOpacity() const override;
  void setWeatherOpacity(int value) override;
  int unitValue(int unitType) const override;
  void setUnitValue(int unitType, int unitId) override;

 private:
  struct Values {
    bool fullscreen = false;
    int screen = 0, windowWidth = 0, windowHeight = 0, windowX = 0, windowY = 0;
    QString mapProvider = QStringLiteral("zarvomaps");
    int mapType = 0;
    bool showMapLabels = true;
    double zoom = 3.0, latitude = 3.0, longitude = 3.0, flagLatitude = 3.0, flagLongitude = 3.0;
    QString login, password;
    bool loggedIn = false;
    int meteoEntity = 0;
    int resolution = 1;
    QMap<int, int> forecastDurations, forecastSteps;
    int gribFilesDuration = 7, animationSpeed = 6;
    bool legendShown = true, isobarsShown = false, buoysShown = false, userBuoysRequest = false, flagShown = true;
    int weatherOpacity = 65;
    QString colorScheme = QStringLiteral("default");
    QMap<int, int> units;
  };

  void open(const QString& filePath);
  // Keeps a damaged file as NAME.damaged; false when it could not be copied.
  bool setAsideDamagedFile(const QString& filePath);
  void refuseUnreadableFile(const QString& filePath);
  // Tells the user once when a write did not reach the file.
  void checkWritten();
  void setNotice(const QString& text);
  QVariant readValue(const QString& key, const QVariant& fallback);
  QMap<int, int> readSection(const QString& section);
  void writeSectionEntry(const QString& section, int resourceId, int hours);
  bool readLayoutMarker();

  template <typename T>
  T get(T Values::*field) const;
  // Stores the value when it differs from the held one; true when it did.
  template <typename T>
  bool exchange(T Values::*field, const T& value);
  template <typename T, typename Signal>
  void set(T Values::*field, const T& value, const char* key, Signal signal);
  template <typename T>
  void set(T Values::*field, const T& value, const char* key);
  void setCredential(QString Values::*field, const QString& value, int kind);
  // Hours per resource id of the ForecastDuration and ForecastStep sections.
  int hoursOf(QMap<int, int> Values::*map, int resourceId) const;
  void setHoursOf(QMap<int, int> Values::*map, const QString& section, int resourceId, int hours);

  mutable std::recursive_mutex fileMutex_;
  mutable std::mutex valuesMutex_;
  std::shared_ptr<QSettings> settings_;
  std::shared_ptr<ISecureDataCache> store_;
  bool fileWritable_ = true;
  // The file was damaged: what could be read is written back, not cleared.
  bool keepReadValues_ = false;
  bool writeFailureTold_ = false;
  QString notice_;
  Values values_;
};

class AppSettingsFactory : public IAppSettingsFactory {
 public:
  std::shared_ptr<IAppSettings> create() override;
};

// The settings key of a unit type (1-8), empty for any other type.
QString unitSettingsKey(int unitType);
// The unit a unit type has before the user chose one; 0 outside 1-8.
int defaultUnitValue(int unitType);

}  // namespace skelvane
