/*
 * Loads the list of meteo entities from a JSON file into a box and writes a box back in the same
 * layout. Reading is lenient with single entries but refuses a file that does not parse. Picture
 * addresses pass a filter on the way in, before an entity is made from them.
 */
#include "weather/JsonMeteoBoxSerializer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QtDebug>

#include "base/DataPaths.h"
#include "weather/BaseMeteoEntity.h"
#include "weather/JsonFields.h"

namespace skelvane {

namespace {

QString stringMember(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isString() ? value.toString() : QString();
}

// Canonical paths have links and ".." resolved, so a link in the folder that points elsewhere does
// not count as inside. A path that does not exist has an empty canonical form and is refused. The
// added slash keeps a sibling out: with the folder /a/data, /a/data2/x.png does not match.
bool insideDataFolder(const QString& path) {
  const QString folder = QFileInfo(applicationDataFolder()).canonicalFilePath();
  const QString file = QFileInfo(path).canonicalFilePath();
  return !folder.isEmpty() && !file.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

// An empty address passes without a warning, since a picture may be left out. A refused one
// becomes empty, so the entity is still made, just without that picture.
QString JsonMeteoBoxSerializer::acceptedImageUrl(const QString& url) {
  if (url.isEmpty() || url.startsWith(QLatin1String("qrc:/"))) return url;
  const QUrl parsed(url);
  if (parsed.isLocalFile() && insideDataFolder(parsed.toLocalFile())) return url;
  qWarning() << "Picture" << url << "ignored: only qrc: pictures and files of the data folder are shown";
  return {};
}

std::shared_ptr<IMeteoEntity> JsonMeteoBoxSerializer::entityFrom(const QJsonObject& object) {
  const QJsonValue id = object.value(QStringLiteral("id"));
  // The number is the one required member; without it the entry is dropped. An element that is not
  // an object arrives here as an empty object and ends the same way.
  if (!id.isDouble()) return nullptr;
  const QJsonValue imagesValue = object.value(QStringLiteral("images"));
  const QJsonObject images = imagesValue.isObject() ? imagesValue.toObject() : QJsonObject();
  const QJsonValue visible = object.value(QStringLiteral("visible"));
  auto entity = std::make_shared<BaseMeteoEntity>(
      id.toInt(), stringMember(object, "title"), acceptedImageUrl(stringMember(images, "normal")),
      acceptedImageUrl(stringMember(images, "selected")), acceptedImageUrl(stringMember(images, "disabled")));
  entity->setDescription(stringMember(object, "description"));
  // An entity is shown only when the file says true; a missing or non-boolean member hides it.
  entity->setVisible(visible.isBool() && visible.toBool());
  return entity;
}

bool JsonMeteoBoxSerializer::read(const std::shared_ptr<IMeteoEntityBox>& box, const QString& path) {
  if (!box) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  // Tested before anything is added, so a false result leaves the box untouched.
  if (error.error != QJsonParseError::NoError) {
    qWarning() << "The meteo entities file" << path << "is not JSON (" << error.errorString() << "at"
               << error.offset << "); the shipped default is used";
    return false;
  }
  const QJsonValue entities = document.object().value(QStringLiteral("entities"));
  // Entities are added to whatever the box already holds, in file order. A document without the
  // array adds nothing and still counts as read.
  if (entities.isArray()) {
    for (const QJsonValue& element : entities.toArray())
      if (auto entity = entityFrom(element.toObject())) box->add(std::move(entity));
  }
  return true;
}

bool JsonMeteoBoxSerializer::write(const std::shared_ptr<IMeteoEntityBox>& box, const QString& path) {
  if (!box) return false;
  QJsonArray entities;
  for (int i = 0; i < box->count(); ++i) {
    // Each entity is used without a null test, so the box must not hold empty pointers.
    const auto entity = box->at(i);
    QJsonObject images;
    images.insert(QStringLiteral("disabled"), entity->disabledImage());
    images.insert(QStringLiteral("normal"), entity->normalImage());
    images.insert(QStringLiteral("selected"), entity->selectedImage());
    QJsonObject object;
    object.insert(QStringLiteral("description"), entity->description());
    object.insert(QStringLiteral("id"), entity->id());
    object.insert(QStringLiteral("images"), images);
    object.insert(QStringLiteral("title"), entity->title());
    object.insert(QStringLiteral("visible"), entity->isVisible());
    entities.append(object);
  }
  QJsonObject root;
  root.insert(QStringLiteral("entities"), entities);
  return json_fields::saveDocument(path, root);
}

}  // namespace skelvane
