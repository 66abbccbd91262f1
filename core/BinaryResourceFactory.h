/*
 * Implements the raster factory interface; both methods report a null path or a failed open as a
 * null pointer.
 */
#ifndef ZARVO_CORE_BINARY_RESOURCE_FACTORY_H
#define ZARVO_CORE_BINARY_RESOURCE_FACTORY_H

#include "core/IBinaryResourceFactory.h"

namespace zarvo::core {

class BinaryResourceFactory : public IBinaryResourceFactory {
 public:
  std::shared_ptr<IBinaryResource> Create(const char* path, std::int32_t bitsPerCell) override;
  std::shared_ptr<IBinaryResource> CreateAltimetry(const char* path) override;
};

}  // namespace zarvo::core

#endif
