/*
 * Declares the factory that hands out tile providers through the ITileProvider interface, keeping
 * the concrete class out of this header.
 */
#ifndef ZARVO_RENDER_TILE_PROVIDER_FACTORY_H
#define ZARVO_RENDER_TILE_PROVIDER_FACTORY_H

#include "render/interfaces/ITileProvider.h"

namespace zarvo::render {

class TileProviderFactory final : public ITileProviderFactory {
 public:
  std::shared_ptr<ITileProvider> create(const char* folder) override;
};

}  // namespace zarvo::render

#endif
