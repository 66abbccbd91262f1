/*
 * Creates a tile provider for a folder, turning a null folder into an empty string because
 * std::string must not be built from null.
 */
#include "render/Source/Internal/Implementation/Surfaces/Tiles/TileProviderFactory.h"

#include "render/Source/Internal/Implementation/Surfaces/Tiles/TileProvider.h"

namespace zarvo::render {

std::shared_ptr<ITileProvider> TileProviderFactory::create(const char* folder) {
  return std::make_shared<TileProvider>(folder != nullptr ? std::string(folder) : std::string());
}

}  // namespace zarvo::render
