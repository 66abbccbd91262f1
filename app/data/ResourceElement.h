/*
 * Declares a QML-bindable tile whose active property is read-only from QML, because it follows
 * from the tag and the resolution setting. The remaining properties are plain values, written by
 * whoever builds the tile.
 */
#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QString>
#include <memory>

#include "base/IAppSettings.h"

namespace skelvane {

// One catalogue entry as a tile of the resource pages shows it.
class ResourceElement : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)
  Q_PROPERTY(QString resoureName READ resoureName WRITE setResoureName NOTIFY resoureNameChanged)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
  Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath NOTIFY imagePathChanged)
  Q_PROPERTY(int tag READ tag WRITE setTag NOTIFY tagChanged)
  Q_PROPERTY(QGeoCoordinate pointNE READ pointNE WRITE setPointNE NOTIFY pointNEChanged)
  Q_PROPERTY(QGeoCoordinate pointSW READ pointSW WRITE setPointSW NOTIFY pointSWChanged)
 public:
  explicit ResourceElement(QObject* parent = nullptr);
  // Settings may be null; the tile then works as a plain value holder that does not become active.
  ResourceElement(std::shared_ptr<IAppSettings> settings, QObject* parent);

  bool active() const { return active_; }
  QString resoureName() const { return resoureName_; }
  void setResoureName(const QString& value);
  QString description() const { return description_; }
  void setDescription(const QString& value);
  QString imagePath() const { return imagePath_; }
  void setImagePath(const QString& value);
  int tag() const { return tag_; }
  void setTag(int value);
  QGeoCoordinate pointNE() const { return pointNE_; }
  void setPointNE(const QGeoCoordinate& value);
  QGeoCoordinate pointSW() const { return pointSW_; }
  void setPointSW(const QGeoCoordinate& value);

 Q_SIGNALS:
  void activeChanged();
  void resoureNameChanged();
  void descriptionChanged();
  void imagePathChanged();
  void tagChanged();
  void pointNEChanged();
  void pointSWChanged();

 public Q_SLOTS:
  // Compares the new resolution with tag_, so the tag must hold the id of the resource that the
  // tile stands for.
  void onResolutionChanged(int resolution);

 private:
  void setActive(bool value);

  // Shared ownership keeps the settings alive for setTag(), which reads them long after
  // construction.
  std::shared_ptr<IAppSettings> settings_;
  // Changed through setActive() alone, which emits activeChanged only on a real change.
  bool active_ = false;
  QString resoureName_;
  QString description_;
  QString imagePath_;
  // Stays -1 until setTag() is called.
  int tag_ = -1;
  QGeoCoordinate pointNE_;
  QGeoCoordinate pointSW_;
};

}  // namespace skelvane
