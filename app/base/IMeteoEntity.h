#pragma once

#include <QString>
#include <memory>

namespace skelvane {

// Told when an entity's visibility changed.
class IMeteoEntityEventCallback {
 public:
  virtual ~IMeteoEntityEventCallback() = default;
  virtual void onEntityChanged() = 0;
};

// One drawable weather layer as the toolbar shows it.
class IMeteoEntity {
 public:
  virtual ~IMeteoEntity() = default;
  virtual int id() const = 0;
  virtual QString title() const = 0;
  virtual QString description() const = 0;
  virtual bool isVisible() const = 0;
  virtual void setVisible(bool visible) = 0;
  // Wind, precipitation, pressure, temperature, wave and SST have a meteogram.
  virtual bool isMeteogramEntity() const = 0;
  virtual QString normalImage() const = 0;
  virtual QString selectedImage() const = 0;
  virtual QString disabledImage() const = 0;
  virtual void setEventCallback(std::weak_ptr<IMeteoEntityEventCallback> callback) = 0;
};

}  // namespace skelvane
