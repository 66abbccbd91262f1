/*
 * Keeps the entities in order and ties them to their file. load() hands the box to the serializer
 * with one path after another, add() registers the box as each entity's listener, and a change
 * reported by an entity then writes the box to the user's file.
 */
#include "weather/BaseMeteoEntityBox.h"

#include <QDir>
#include <QFileInfo>

#include "base/DataPaths.h"
#include "weather/JsonMeteoBoxSerializer.h"

namespace skelvane {

BaseMeteoEntityBox::BaseMeteoEntityBox(std::shared_ptr<IMeteoBoxSerializer> serializer)
    : serializer_(std::move(serializer)) {}

QString BaseMeteoEntityBox::defaultFilePath() { return QStringLiteral(":/assets/meteoentities.json"); }

QString BaseMeteoEntityBox::dataFile() { return dataFilePath(QStringLiteral("meteoentities.json")); }

QString BaseMeteoEntityBox::userFile() { return userDataRoot() + QStringLiteral("meteoentities.json"); }

bool BaseMeteoEntityBox::load() {
  if (!serializer_) return false;
  const auto self = shared_from_this();
  // The first file that reads successfully wins and the later ones are not tried.
  for (const QString& path : {userFile(), dataFile(), defaultFilePath()})
    if (serializer_->read(self, path)) return true;
  return false;
}

void BaseMeteoEntityBox::add(std::shared_ptr<IMeteoEntity> entity) {
  if (!entity) return;
  entity->setEventCallback(std::weak_ptr<IMeteoEntityEventCallback>(shared_from_this()));
  entities_.append(std::move(entity));
}

std::shared_ptr<IMeteoEntity> BaseMeteoEntityBox::at(int index) const {
  if (index < 0 || index >= entities_.size()) return nullptr;
  return entities_.at(index);
}

bool BaseMeteoEntityBox::move(int from, int to) {
  if (from < 0 || from >= entities_.size() || to < 0 || to >= entities_.size()) return false;
  // The order changes in memory only; it is onEntityChanged() that writes the file.
  entities_.move(from, to);
  return true;
}

void BaseMeteoEntityBox::onEntityChanged() {
  if (!serializer_) return;
  // The user's folder may not exist before the first save.
  QDir().mkpath(QFileInfo(userFile()).absolutePath());
  serializer_->write(shared_from_this(), userFile());
}

std::shared_ptr<IMeteoEntityBox> MeteoEntityBoxFactory::create() {
  auto box = std::make_shared<BaseMeteoEntityBox>(std::make_shared<JsonMeteoBoxSerializer>());
  // Loading cannot move into the constructor: shared_from_this() works only once a shared_ptr owns
  // the box.
  box->load();
  return box;
}

}  // namespace skelvane
