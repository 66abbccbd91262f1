/*
 * Builds the two global rasters and opens them before handing them out, so callers get either a
 * resource that passed its file checks or null.
 */
#include "core/BinaryResourceFactory.h"

#include "common/LogDebugMessage.h"
#include "core/AltimetryBinaryResource.h"
#include "core/DepthBinaryResource.h"

namespace zarvo::core {

namespace {

// The global depth raster: 0.02-degree nodes from 75 N (row 0) to 75 S
// (row 7500) and from 0 eastward, in thousandths of a degree.
constexpr std::int32_t kOriginLatitude = 75000;
constexpr std::int32_t kOriginLongitude = 0;
constexpr std::int32_t kRows = 7501;
constexpr std::int32_t kColumns = 18000;
// In both directions: 18000 columns of 20 make the full 360000, and 7500 steps of 20 lead from
// 75000 to -75000.
constexpr std::int32_t kCellSize = 20;

}  // namespace

std::shared_ptr<IBinaryResource> BinaryResourceFactory::Create(const char* path, std::int32_t bitsPerCell) {
  LogDebugMessage("BinaryResourceFactory::Create enter \n");
  // The resource takes a std::string, which must not be built from a null pointer.
  if (path == nullptr) {
    return nullptr;
  }
  auto resource = std::make_shared<DepthBinaryResource>(path, kOriginLatitude, kOriginLongitude, kRows, kColumns,
                                                        kCellSize, kCellSize, bitsPerCell);
  // This is also where a bitsPerCell other than 1 or 32 is turned down.
  if (!resource->Open()) {
    return nullptr;
  }
  return resource;
}

std::shared_ptr<IBinaryResource> BinaryResourceFactory::CreateAltimetry(const char* path) {
  LogDebugMessage("BinaryResourceFactory::Create enter \n");
  if (path == nullptr) {
    return nullptr;
  }
  auto resource = std::make_shared<AltimetryBinaryResource>(path);
  if (!resource->Open()) {
    return nullptr;
  }
  return resource;
}

}  // namespace zarvo::core
