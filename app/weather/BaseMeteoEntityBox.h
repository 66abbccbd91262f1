#pragma once

#include <QList>
#include <memory>

#include "base/IMeteoEntityBox.h"

namespace skelvane {

// The toolbar's entities in display order. The user's own
// "meteoentities.json" (under the per-user data root) is read first, then the
// one of the application data folder, then the default in the resources; a
// visibility change rewrites the user's copy only, since the application data
// folder may be shared or read-only once installed.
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
  // The copy shipped in the application data folder (read only).
  static QString dataFile();
  // The user's read-write copy.
  static QString userFile();

 private:
  QList<std::shared_ptr<IMeteoEntity>> entities_;
  std::shared_ptr<IMeteoBoxSerializer> serializer_;
};

class MeteoEntityBoxFactory : public IMeteoEntityBoxFactory {
 public:
  std::shared_ptr<IMeteoEntityBox> create() override;
};

}  // namespace skelvane
