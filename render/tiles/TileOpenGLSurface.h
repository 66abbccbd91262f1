#ifndef ZARVO_RENDER_TILE_OPENGL_SURFACE_H
#define ZARVO_RENDER_TILE_OPENGL_SURFACE_H

#include <array>
#include <memory>
#include <string>

#include "render/surfaces/GeoSurface.h"
#include "render/tiles/TileSample.h"
#include "zarvoTileStore.h"

namespace zarvo::render {

// A surface filled with the store's tiles of one layer for a view. Texture
// row 0 is the northern edge of the view; places without a tile stay
// transparent.
class TileOpenGLSurface : public GeoSurface {
 public:
  TileOpenGLSurface(int32_t width, int32_t height, int32_t radius, double centerLatitude, double centerLongitude,
                    std::string folder);
  ~TileOpenGLSurface() override;

  // False when the layer's files cannot be opened or the view has no tiles
  // (a zoom outside the store's levels, no valid centre). Bad tiles are skipped.
  bool RenderTile(int32_t type);
  // What the last RenderTile returned.
  bool Drawn() const { return drawn_; }

 private:
  // The record of a tile in rgba, or false when it has none that decodes.
  bool LoadTile(tile_store::StoreFile& index, tile_store::StoreFile& tiles, const tile_store::TileLayout& layout,
                const tile_store::TilePlacement& placement, tile_store::DecodedTile& tile);
  const TileSample& Sample(int32_t sample);
  void WriteTile(int32_t type, const tile_store::DecodedTile& tile, int64_t xOffset, int64_t yOffset);

  int32_t radius_;
  double centerLatitude_;
  double centerLongitude_;
  std::array<std::shared_ptr<TileSample>, 3> samples_;
  std::string folder_;
  bool drawn_ = false;
};

// The base map layer (land and sea shapes).
class MapSurface : public TileOpenGLSurface {
 public:
  using TileOpenGLSurface::TileOpenGLSurface;
  void render() override { RenderTile(static_cast<int32_t>(tile_store::Layer::Map)); }
};

// The objects layer (outlines).
class ObjectsSurface : public TileOpenGLSurface {
 public:
  using TileOpenGLSurface::TileOpenGLSurface;
  void render() override { RenderTile(static_cast<int32_t>(tile_store::Layer::Objects)); }
};

}  // namespace zarvo::render

#endif
