#pragma once

#include <QObject>
#include <QString>

namespace skelvane {

// One selectable unit of the unit settings page; selecting it stores the
// unit as the user's unit of its type.
class UnitValueElement : public QObject {
  Q_OBJECT
  Q_PROPERTY(int idData READ idData NOTIFY idDataChanged)
  Q_PROPERTY(bool selectedData READ selectedData WRITE setSelectedData NOTIFY selectedDataChanged)
  Q_PROPERTY(QString captionData READ captionData NOTIFY captionDataChanged)
 public:
  UnitValueElement();
  UnitValueElement(int unitType, int unitId, QString caption, bool selected);

  int idData() const { return unitId_; }
  bool selectedData() const { return selected_; }
  QString captionData() const { return caption_; }
  int unitType() const { return unitType_; }
  void setSelectedData(bool selected);

 Q_SIGNALS:
  void idDataChanged();
  void selectedDataChanged();
  void captionDataChanged();

 private:
  QString caption_;
  bool selected_ = false;
  int unitId_ = -1;
  int unitType_ = 0;
};

// A new element for the unit, selected when it is the user's unit of the type.
UnitValueElement* createUnitValueElement(int unitType, int unitId);

}  // namespace skelvane
