#pragma once

#include <memory>

#include "shell/IAppSettings.h"

namespace skelvane {

// The colour schemes installed in the data folder's "colorkeys/".
class IColorSchemesRepository {
 public:
  virtual ~IColorSchemesRepository() = default;
};

class IColorSchemesRepositoryFactory {
 public:
  virtual ~IColorSchemesRepositoryFactory() = default;
  virtual std::shared_ptr<IColorSchemesRepository> create(std::shared_ptr<IAppSettings> settings) = 0;
};

}  // namespace skelvane
