#ifndef ZARVO_CORE_IBINARY_RESOURCE_FACTORY_H
#define ZARVO_CORE_IBINARY_RESOURCE_FACTORY_H

#include <cstdint>
#include <memory>

#include "core/IBinaryResource.h"

namespace zarvo::core {

class IBinaryResourceFactory {
 public:
  virtual ~IBinaryResourceFactory() = default;
  // The global depth raster at `path` with 1 or 32 bits per cell; null when
  // the file cannot serve as that raster.
  virtual std::shared_ptr<IBinaryResource> Create(const char* path, std::int32_t bitsPerCell) = 0;
  // The altimetry raster at `path`; null when the file cannot be read.
  virtual std::shared_ptr<IBinaryResource> CreateAltimetry(const char* path) = 0;
};

}  // namespace zarvo::core

#endif
