#pragma once

#include <memory>

namespace skelvane {

// The ordered meteo entities of the toolbar.
class IMeteoEntityBox {
 public:
  virtual ~IMeteoEntityBox() = default;
};

class IMeteoEntityBoxFactory {
 public:
  virtual ~IMeteoEntityBoxFactory() = default;
  virtual std::shared_ptr<IMeteoEntityBox> create() = 0;
};

}  // namespace skelvane
