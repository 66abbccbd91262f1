/*
 * Holds the unit types for QML; the constructor fills the list, so it has its elements from the
 * start.
 */
#pragma once

#include <QObject>
#include <QQmlListProperty>

#include "base/QmlObjectList.h"
#include "base/UnitListElement.h"

namespace skelvane {

// The unit settings page: one element per unit type 1 to 7.
class UnitListModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QQmlListProperty<skelvane::UnitListElement> data READ data NOTIFY dataChanged)
  Q_CLASSINFO("DefaultProperty", "data")
 public:
  UnitListModel();

  QQmlListProperty<UnitListElement> data() { return elements_.property(this); }
  const QList<UnitListElement*>& elements() const { return elements_.items(); }
  // QML can call this to build the elements anew, which reads the selected units from the settings
  // again.
  Q_INVOKABLE void fill();

 Q_SIGNALS:
  void dataChanged();

 private:
  QmlObjectList<UnitListElement> elements_;
};

}  // namespace skelvane
