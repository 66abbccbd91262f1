#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "base/GeoRegion.h"

namespace skelvane {

// What a weather file holds and where it lies, as its sidecar records it.
class WeatherFileInventory {
 public:
  explicit WeatherFileInventory(QString sidecarFilePath = {}) : sidecarFilePath_(std::move(sidecarFilePath)) {}

  QString weatherFilePath() const { return weatherFilePath_; }
  void setWeatherFilePath(const QString& path) { weatherFilePath_ = path; }
  QString sidecarFilePath() const { return sidecarFilePath_; }
  void setSidecarFilePath(const QString& path) { sidecarFilePath_ = path; }
  QDateTime downloadDateTime() const { return downloadDateTime_; }
  void setDownloadDateTime(const QDateTime& time) { downloadDateTime_ = time; }
  GeoPoint topRight() const { return topRight_; }
  void setTopRight(const GeoPoint& point) { topRight_ = point; }
  GeoPoint bottomLeft() const { return bottomLeft_; }
  void setBottomLeft(const GeoPoint& point) { bottomLeft_ = point; }
  std::vector<int> meteoEntities() const { return meteoEntities_; }
  void setMeteoEntities(const std::vector<int>& entities) { meteoEntities_ = entities; }
  // The weather file's name without folders.
  QString fileName() const;

  // The sidecar of a weather file: its path with "property" appended.
  static QString sidecarPathOf(const QString& weatherFilePath);

 private:
  QString weatherFilePath_;
  QString sidecarFilePath_;
  QDateTime downloadDateTime_;
  GeoPoint topRight_;
  GeoPoint bottomLeft_;
  std::vector<int> meteoEntities_;
};

}  // namespace skelvane
