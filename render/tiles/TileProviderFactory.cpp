/*
 * Builds a TileProvider, turning a null folder into an empty string because std::string cannot be
 * made from null.
 */
#include "render/tiles/TileProviderFactory.h"

#include "render/tiles/TileProvider.h"

namespace zarvo::render {

std::shared_ptr<ITileProvider> TileProviderFactory::create(const char* folder) {
  return std::make_shared<TileProvider>(folder != nullptr ? std::string(folder) : std::string());
}

}  // namespace zarvo::render
