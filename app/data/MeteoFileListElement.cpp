/*
 * Turns one file record into the texts, coordinates and entity list that the data panel shows. The
 * constructor that takes a record runs applyRecord(), which fills the members through their
 * setters or emits the change signal itself. setRequiredEntities() later rebuilds just the two
 * texts that depend on the required entities. The describe methods build on fileEntities() and
 * joinedNames(), so repeated and nameless entities drop out of their texts.
 */
#include "data/MeteoFileListElement.h"
#include "data/EntityLists.h"

#include <algorithm>
#include <cmath>

namespace skelvane {

namespace {

// Drops the sign: -12.5 and 12.5 both give 12.50, so the hemisphere cannot be told from the text.
QString fixed(double value) { return QString::number(std::fabs(value), 'f', 2); }


}  // namespace

MeteoFileListElement::MeteoFileListElement(QObject* parent) : QObject(parent) {}

MeteoFileListElement::MeteoFileListElement(MeteoFileRecord record, std::shared_ptr<IMeteoEntityAssistant> assistant,
                                           QVector<int> requiredEntities, QObject* parent)
    : QObject(parent),
      record_(std::move(record)),
      assistant_(std::move(assistant)),
      requiredEntities_(std::move(requiredEntities)) {
  applyRecord();
}

void MeteoFileListElement::applyRecord() {
  setFileName(record_.fileName);
  setFilePath(record_.filePath);
  setFileDescription(describeEntities());
  setBaseFileDescription(describeBaseEntities());
  setWarningText(describeMissingEntities());
  const QDateTime local = record_.dateTime.toLocalTime();
  setCreationDate(local.date().toString(Qt::TextDate) + QLatin1Char(' ') + local.time().toString(Qt::TextDate));
  setLeftLong(fixed(record_.bottomLeft.longitude));
  setRigthLong(fixed(record_.topRight.longitude));
  setTopLat(fixed(record_.topRight.latitude));
  setBotLat(fixed(record_.bottomLeft.latitude));
  // Taken as the record holds it, repeats included, unlike the lists behind the texts.
  supportedMeteoEntites_ = QVector<int>(record_.meteoEntities.begin(), record_.meteoEntities.end());
  Q_EMIT supportedMeteoEntitesChanged();
  // Only the coordinates are brought into range: a longitude of 190 gives the text 190.00 but a
  // coordinate at -170.
  pointNE_ = toGeoCoordinate(record_.topRight);
  pointSW_ = toGeoCoordinate(record_.bottomLeft);
  Q_EMIT pointNEChanged();
  Q_EMIT pointSWChanged();
}

void MeteoFileListElement::setRequiredEntities(const QVector<int>& entities) {
  requiredEntities_ = entities;
  setFileDescription(describeEntities());
  setWarningText(describeMissingEntities());
}

std::vector<int> MeteoFileListElement::fileEntities() const {
  std::vector<int> entities;
  for (const int entity : record_.meteoEntities)
    if (!holdsEntity(entities, entity)) entities.push_back(entity);
  return entities;
}

// Entities with an empty name are skipped so that no stray comma appears. Without an assistant the
// result is empty.
QString MeteoFileListElement::joinedNames(const std::vector<int>& entities) const {
  if (!assistant_) return {};
  QStringList names;
  for (const int entity : entities) {
    const QString name = assistant_->meteoEntityName(entity);
    if (!name.isEmpty()) names << name;
  }
  return names.join(QStringLiteral(", "));
}

QString MeteoFileListElement::describeBaseEntities() const { return joinedNames(fileEntities()); }

QString MeteoFileListElement::describeMissingEntities() const {
  const std::vector<int> inFile = fileEntities();
  std::vector<int> missing;
  for (const int entity : requiredEntities_)
    if (!holdsEntity(inFile, entity) && !holdsEntity(missing, entity)) missing.push_back(entity);
  const QString names = joinedNames(missing);
  // Nothing missing must give an empty string without font tags, because hasWarning() tests the
  // text for emptiness.
  return names.isEmpty() ? QString() : QStringLiteral("<font color=\"red\">") + names + QStringLiteral("</font>");
}

// With entities 1 and 2 required and a file that holds 2 and 3, the name of 2 is green, that of 3
// is struck through, and 1 appears only in the warning text.
QString MeteoFileListElement::describeEntities() const {
  if (requiredEntities_.isEmpty() || !assistant_) return describeBaseEntities();
  // The required entities the file holds in green, the others it holds
  // struck through.
  std::vector<int> wanted;
  std::vector<int> others;
  for (const int entity : fileEntities())
    (requiredEntities_.contains(entity) ? wanted : others).push_back(entity);
  QStringList groups;
  const QString wantedNames = joinedNames(wanted);
  const QString otherNames = joinedNames(others);
  if (!wantedNames.isEmpty()) groups << QStringLiteral("<font color=\"#0CB700\">") + wantedNames + QStringLiteral("</font>");
  if (!otherNames.isEmpty()) groups << QStringLiteral("<s>") + otherNames + QStringLiteral("</s>");
  return groups.join(QStringLiteral(", "));
}

// The generated setters emit their signal even when the value is unchanged, so a slot that writes
// the same property back on that signal would recurse.
#define SKELVANE_TEXT_SETTER(setter, member, signal) \
  void MeteoFileListElement::setter(const QString& value) { \
    member = value; \
    Q_EMIT signal(value); \
  }
SKELVANE_TEXT_SETTER(setFileName, fileName_, fileNameChanged)
SKELVANE_TEXT_SETTER(setFilePath, filePath_, filePathChanged)
SKELVANE_TEXT_SETTER(setFileDescription, fileDescription_, fileDescriptionChanged)
SKELVANE_TEXT_SETTER(setBaseFileDescription, baseFileDescription_, baseFileDescriptionChanged)
SKELVANE_TEXT_SETTER(setCreationDate, creationDate_, creationDateChanged)
SKELVANE_TEXT_SETTER(setLeftLong, leftLong_, leftLongxChanged)
SKELVANE_TEXT_SETTER(setRigthLong, rigthLong_, rigthLongChanged)
SKELVANE_TEXT_SETTER(setTopLat, topLat_, topLatChanged)
SKELVANE_TEXT_SETTER(setBotLat, botLat_, botLatChanged)
#undef SKELVANE_TEXT_SETTER

void MeteoFileListElement::setWarningText(const QString& value) {
  warningText_ = value;
  Q_EMIT warningTextChanged();
  // hasWarning is derived from the text, so its signal has to go out along with the text's own.
  Q_EMIT hasWarningChanged();
}

}  // namespace skelvane
