/*
 * Carries one map marker's values to QML as properties that notify on change.
 */
#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QString>

namespace skelvane {

// One buoy on the map.
class BuoyElement : public QObject {
  Q_OBJECT
  Q_PROPERTY(int id READ id WRITE setId NOTIFY idChanged)
  Q_PROPERTY(QGeoCoordinate coordinate READ coordinate WRITE setCoordinate NOTIFY coordinateChanged)
  Q_PROPERTY(QString image READ image WRITE setImage NOTIFY imageChanged)
  Q_PROPERTY(int clusterSize READ clusterSize WRITE setClusterSize NOTIFY clusterSizeChanged)
 public:
  explicit BuoyElement(QObject* parent = nullptr) : QObject(parent) {}

  int id() const { return id_; }
  QGeoCoordinate coordinate() const { return coordinate_; }
  QString image() const { return image_; }
  int clusterSize() const { return clusterSize_; }

  void setId(int value);
  void setCoordinate(const QGeoCoordinate& value);
  void setImage(const QString& value);
  void setClusterSize(int value);

 Q_SIGNALS:
  void idChanged();
  void coordinateChanged();
  void imageChanged();
  void clusterSizeChanged();

 private:
  // -1 until a buoy is assigned; BuoysDataModel stores the record index here, the number its
  // processBuoyClick looks up.
  int id_ = -1;
  // Set explicitly because a default QGeoCoordinate is invalid.
  QGeoCoordinate coordinate_{0.0, 0.0};
  QString image_;
  // BuoysDataModel also sets 0, which equals this default and so sends no signal.
  int clusterSize_ = 0;
};

}  // namespace skelvane
