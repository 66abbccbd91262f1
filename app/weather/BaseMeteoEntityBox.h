#pragma once

#include <QList>
#include <memory>

#include "weather/IMeteoEntityBox.h"

namespace skelvane {

// The toolbar's entities in display order; rewrites the data folder's
// "meteoentities.json" whenever an entity's visibility changes.
class BaseMeteoEntityBox : public IMeteoEntityBox,
                           public IMeteoEntityEventCallback,
                           public std::enable_shared_from_this<BaseMeteoEntityBox> {
 public:
  explicit BaseMeteoEntityBox(std::shared_ptr<IMeteoBoxSerializer> serializer);

  bool load() override;
  void add(std::shared_ptr<IMeteoEntity> entity) override;
  int count() const override { return entities_.size(); }
  std::shared_ptr<IMeteoEntity> at(int index) const override;
  bool move(int from, int to) override;
  void onEntityChanged() override;

  // The shipped default in the program's resources.
  static QString defaultFilePath();
  // The read-write copy in the data folder.
  static QString dataFile();

 private:
  QList<std::shared_ptr<IMeteoEntity>> entities_;
  std::shared_ptr<IMeteoBoxSerializer> serializer_;
};

class MeteoEntityBoxFactory : public IMeteoEntityBoxFactory {
 public:
  std::shared_ptr<IMeteoEntityBox> create() override;
};

}  // namespace skelvane
