#pragma once

#include <QObject>
#include <QQmlListProperty>
#include <memory>

#include "base/IAppSettings.h"
#include "base/QmlObjectList.h"
#include "ui/MapTypeElement.h"

namespace skelvane {

// The map types the map settings page offers, and the user's choice of one.
// Only the types whose provider can draw on this system are listed; the
// element ids stay the rows of the full table.
class MapTypeModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQmlListProperty<skelvane::MapTypeElement> data READ data NOTIFY dataChanged)
  Q_PROPERTY(int selectedMapId READ selectedMapId WRITE setSelectedMapId NOTIFY selectedMapIdChanged)
  Q_PROPERTY(bool labelOptionAvailable READ labelOptionAvailable NOTIFY labelOptionAvailableChanged)
  Q_PROPERTY(bool labelsDownloaded READ labelsDownloaded NOTIFY labelsDownloadedChanged)
  Q_PROPERTY(bool showLabels READ showLabels WRITE setShowLabels NOTIFY showLabelsChanged)
  Q_CLASSINFO("DefaultProperty", "data")
 public:
  MapTypeModel();
  explicit MapTypeModel(std::shared_ptr<IAppSettings> settings);

  QQmlListProperty<MapTypeElement> data() { return elements_.property(this); }
  const QList<MapTypeElement*>& elements() const { return elements_.items(); }
  int selectedMapId() const { return selectedMapId_; }
  void setSelectedMapId(int value);
  bool labelOptionAvailable() const { return labelOptionAvailable_; }
  bool labelsDownloaded() const { return true; }
  bool showLabels() const { return showLabels_; }
  void setShowLabels(bool value);

  Q_INVOKABLE void update();

 public Q_SLOTS:
  void onMapProviderChanged(const QString&) { selectStoredRow(); }
  void onMapTypeChanged(int) { selectStoredRow(); }

 Q_SIGNALS:
  void dataChanged();
  void selectedMapIdChanged();
  void labelOptionAvailableChanged();
  void labelsDownloadedChanged();
  void showLabelsChanged();

 private:
  void selectStoredRow();

  std::shared_ptr<IAppSettings> settings_;
  QmlObjectList<MapTypeElement> elements_;
  int selectedMapId_ = -1;
  bool labelOptionAvailable_ = false;
  bool showLabels_ = true;
};

}  // namespace skelvane
