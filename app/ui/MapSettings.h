#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <memory>

#include "base/IAppSettings.h"

namespace skelvane {

// What the map views draw with: provider, map type, label overlay, zoom,
// centre and the plug-in parameters. Centre and zoom are written to the
// settings once the map has rested for a second, and when the object goes.
class MapSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QGeoCoordinate center READ center WRITE setCenter NOTIFY centerChanged)
  Q_PROPERTY(QString provider READ provider WRITE setProvider NOTIFY providerChanged)
  Q_PROPERTY(int type READ type WRITE setType NOTIFY typeChanged)
  Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
  Q_PROPERTY(bool showLabels READ showLabels WRITE setShowLabels NOTIFY showLabelsChanged)
  Q_PROPERTY(QString labelsFolder READ labelsFolder NOTIFY labelsFolderChanged)
  Q_PROPERTY(QVariant mapParametres READ mapParametres NOTIFY mapParametresChanged)
  Q_PROPERTY(QString note READ note NOTIFY noteChanged)
 public:
  MapSettings();
  explicit MapSettings(std::shared_ptr<IAppSettings> settings);
  ~MapSettings() override;

  QGeoCoordinate center() const { return center_; }
  void setCenter(const QGeoCoordinate& value);
  QString provider() const { return provider_; }
  void setProvider(const QString& value);
  int type() const { return type_; }
  void setType(int value);
  double zoom() const { return zoom_; }
  void setZoom(double value);
  bool showLabels() const { return showLabels_; }
  void setShowLabels(bool value);
  QString labelsFolder() const { return labelsFolder_; }
  QVariant mapParametres() const { return parameters_; }
  // Why the map shows another provider than the one chosen; empty when it does not.
  QString note() const { return note_; }

 public Q_SLOTS:
  void onMapProviderChanged(const QString& provider) { setProvider(provider); }
  void onMapTypeChanged(int mapType);
  void onShowLabelsChanged(bool showLabels);

 Q_SIGNALS:
  void centerChanged();
  void providerChanged();
  void typeChanged();
  void zoomChanged();
  void showLabelsChanged();
  void labelsFolderChanged();
  void mapParametresChanged();
  void noteChanged();

 private:
  static constexpr int kFlushDelayMs = 1000;
  void flushView();
  void setNote(const QString& text);

  std::shared_ptr<IAppSettings> settings_;
  QGeoCoordinate center_;
  QString provider_;
  int type_ = 0;
  double zoom_ = 0;
  bool showLabels_ = false;
  QString labelsFolder_;
  QVariantMap parameters_;
  QString note_;
  QTimer viewTimer_;
};

}  // namespace skelvane
