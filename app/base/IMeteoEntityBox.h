#pragma once

#include <memory>

#include "base/IMeteoEntity.h"

namespace skelvane {

// The ordered meteo entities of the toolbar.
class IMeteoEntityBox {
 public:
  virtual ~IMeteoEntityBox() = default;
  // Reads the user's "meteoentities.json", else the data folder's, else the
  // shipped default.
  virtual bool load() = 0;
  // Becomes the entity's event callback, then appends it.
  virtual void add(std::shared_ptr<IMeteoEntity> entity) = 0;
  virtual int count() const = 0;
  // Empty outside 0..count-1.
  virtual std::shared_ptr<IMeteoEntity> at(int index) const = 0;
  // Moves the entity at `from` so that it ends at `to`; false for an index
  // outside 0..count-1.
  virtual bool move(int from, int to) = 0;
};

// Reads and writes a box from and to a file.
class IMeteoBoxSerializer {
 public:
  virtual ~IMeteoBoxSerializer() = default;
  virtual bool read(const std::shared_ptr<IMeteoEntityBox>& box, const QString& path) = 0;
  virtual bool write(const std::shared_ptr<IMeteoEntityBox>& box, const QString& path) = 0;
};

class IMeteoEntityBoxFactory {
 public:
  virtual ~IMeteoEntityBoxFactory() = default;
  virtual std::shared_ptr<IMeteoEntityBox> create() = 0;
};

}  // namespace skelvane
