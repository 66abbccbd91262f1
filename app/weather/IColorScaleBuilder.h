#pragma once

#include <memory>

#include "weather/IColorSchemesRepository.h"

namespace skelvane {

// Builds the rendering engine's colour scales from the current scheme.
class IColorScaleBuilder {
 public:
  virtual ~IColorScaleBuilder() = default;
};

class IColorScaleBuilderFactory {
 public:
  virtual ~IColorScaleBuilderFactory() = default;
  virtual std::shared_ptr<IColorScaleBuilder> create(std::shared_ptr<IColorSchemesRepository> repository) = 0;
};

}  // namespace skelvane
