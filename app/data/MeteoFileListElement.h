/*
 * Offers one meteo file to QML as a set of properties. The record, the naming assistant and the
 * required entities are the inputs; the texts and coordinates are worked out from them once and
 * kept in members, which the getters read. When the wanted entities change, setRequiredEntities()
 * renews the texts that depend on them, and the change signals tell the bound views.
 */
#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QString>
#include <QVector>
#include <memory>

#include "base/IMeteoEntityAssistant.h"
#include "data/MeteoFileRecord.h"

namespace skelvane {

// One file of the data panel's lists, with the texts the panel shows.
class MeteoFileListElement : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
  Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY filePathChanged)
  Q_PROPERTY(QString fileDescription READ fileDescription WRITE setFileDescription NOTIFY fileDescriptionChanged)
  Q_PROPERTY(QString baseFileDescription READ baseFileDescription WRITE setBaseFileDescription NOTIFY
                 baseFileDescriptionChanged)
  Q_PROPERTY(QString warningText READ warningText WRITE setWarningText NOTIFY warningTextChanged)
  Q_PROPERTY(bool hasWarning READ hasWarning WRITE setHasWarning NOTIFY hasWarningChanged)
  Q_PROPERTY(QString creationDate READ creationDate WRITE setCreationDate NOTIFY creationDateChanged)
  Q_PROPERTY(QString leftLong READ leftLong WRITE setLeftLong NOTIFY leftLongxChanged)
  Q_PROPERTY(QString rigthLong READ rigthLong WRITE setRigthLong NOTIFY rigthLongChanged)
  Q_PROPERTY(QString topLat READ topLat WRITE setTopLat NOTIFY topLatChanged)
  Q_PROPERTY(QString botLat READ botLat WRITE setBotLat NOTIFY botLatChanged)
  Q_PROPERTY(QVector<int> supportedMeteoEntites READ supportedMeteoEntites NOTIFY supportedMeteoEntitesChanged)
  Q_PROPERTY(QGeoCoordinate pointNE READ pointNE NOTIFY pointNEChanged)
  Q_PROPERTY(QGeoCoordinate pointSW READ pointSW NOTIFY pointSWChanged)
 public:
  // Makes an element without record or assistant: the texts stay empty until they are set, and
  // setRequiredEntities() yields empty texts as well.
  explicit MeteoFileListElement(QObject* parent = nullptr);
  // The record is applied during construction, when nothing can be connected to the new object
  // yet, so its first values have to be read from the properties.
  MeteoFileListElement(MeteoFileRecord record, std::shared_ptr<IMeteoEntityAssistant> assistant,
                       QVector<int> requiredEntities, QObject* parent);

  QString fileName() const { return fileName_; }
  void setFileName(const QString& value);
  QString filePath() const { return filePath_; }
  void setFilePath(const QString& value);
  QString fileDescription() const { return fileDescription_; }
  void setFileDescription(const QString& value);
  QString baseFileDescription() const { return baseFileDescription_; }
  void setBaseFileDescription(const QString& value);
  QString warningText() const { return warningText_; }
  void setWarningText(const QString& value);
  bool hasWarning() const { return !warningText_.isEmpty(); }
  // Ignores its argument, since the flag follows from warningText; it serves the WRITE entry of
  // the property.
  void setHasWarning(bool) {}
  QString creationDate() const { return creationDate_; }
  void setCreationDate(const QString& value);
  QString leftLong() const { return leftLong_; }
  void setLeftLong(const QString& value);
  QString rigthLong() const { return rigthLong_; }
  void setRigthLong(const QString& value);
  QString topLat() const { return topLat_; }
  void setTopLat(const QString& value);
  QString botLat() const { return botLat_; }
  void setBotLat(const QString& value);
  QVector<int> supportedMeteoEntites() const { return supportedMeteoEntites_; }
  // An invalid coordinate until a record has been applied, as for pointSW().
  QGeoCoordinate pointNE() const { return pointNE_; }
  QGeoCoordinate pointSW() const { return pointSW_; }

  // Replaces fileDescription and warningText, including values written through their setters.
  Q_INVOKABLE void setRequiredEntities(const QVector<int>& entities);

 Q_SIGNALS:
  void fileNameChanged(const QString& info);
  void filePathChanged(const QString& path);
  void fileDescriptionChanged(const QString& description);
  void baseFileDescriptionChanged(const QString& baseDescription);
  void warningTextChanged();
  void hasWarningChanged();
  void creationDateChanged(const QString& creationDate);
  // The x belongs to the name: the NOTIFY entry of leftLong and the setter in the source file
  // spell it the same way, so a rename has to change all of them.
  void leftLongxChanged(const QString& leftLong);
  void rigthLongChanged(const QString& rigthLong);
  void topLatChanged(const QString& topLat);
  void botLatChanged(const QString& botLat);
  void supportedMeteoEntitesChanged();
  void pointNEChanged();
  void pointSWChanged();

 private:
  // Runs from the constructor only, as record_ is not changed afterwards.
  void applyRecord();
  // The file's entities without repeats, in the order of first appearance.
  std::vector<int> fileEntities() const;
  QString joinedNames(const std::vector<int>& entities) const;
  QString describeBaseEntities() const;
  // This text and that of describeEntities() hold HTML tags and need a view that shows rich text;
  // describeBaseEntities() adds no tags.
  QString describeMissingEntities() const;
  QString describeEntities() const;

  MeteoFileRecord record_;
  // May be null, in which case the texts made of entity names are empty.
  std::shared_ptr<IMeteoEntityAssistant> assistant_;
  // When empty, the file description lists plain names and there is no warning.
  QVector<int> requiredEntities_;

  QString fileName_;
  QString filePath_;
  QString fileDescription_;
  QString baseFileDescription_;
  QString warningText_;
  QString creationDate_;
  // These four are for display, filled from the record as absolute values with two decimals; the
  // signed corners are in pointNE_ and pointSW_.
  QString leftLong_;
  QString rigthLong_;
  QString topLat_;
  QString botLat_;
  QVector<int> supportedMeteoEntites_;
  QGeoCoordinate pointNE_;
  QGeoCoordinate pointSW_;
};

}  // namespace skelvane
