/*
 * Offers a caption and a list of unit elements to QML as read-only properties, both set while the
 * object is constructed.
 */
#pragma once

#include <QObject>
#include <QQmlListProperty>
#include <QString>

#include "base/QmlObjectList.h"
#include "base/UnitValueElement.h"

namespace skelvane {

// One unit type of the unit settings page with the units it offers.
class UnitListElement : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
  Q_PROPERTY(QQmlListProperty<skelvane::UnitValueElement> values READ values NOTIFY valuesChanged)
 public:
  UnitListElement();
  // A type without choices, such as 8, gets its caption but an empty list.
  explicit UnitListElement(int unitType);

  QString caption() const { return caption_; }
  QQmlListProperty<UnitValueElement> values() { return values_.property(this); }
  const QList<UnitValueElement*>& valueList() const { return values_.items(); }

 Q_SIGNALS:
  void captionChanged();
  void valuesChanged();

 private:
  QString caption_;
  QmlObjectList<UnitValueElement> values_;
};

}  // namespace skelvane
