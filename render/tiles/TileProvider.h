/*
 * Declares the provider that renders a layer's surface on first request and reuses it until the
 * view's size, radius or centre changes.
 */
#ifndef ZARVO_RENDER_TILE_PROVIDER_H
#define ZARVO_RENDER_TILE_PROVIDER_H

#include <mutex>
#include <string>

#include "render/tiles/TileOpenGLSurface.h"
#include "render/interfaces/ITileProvider.h"

namespace zarvo::render {

// Keeps the rendered map and objects surfaces of the current view.
class TileProvider final : public ITileProvider {
 public:
  explicit TileProvider(std::string folder);

  std::shared_ptr<ISurface> GetMapSurface() override;
  std::shared_ptr<ISurface> GetObjectsSurface() override;
  void SetRadius(double radius) override;
  void SetCenter(double latitude, double longitude) override;
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;

 private:
  void DropSurfaces();

  // Null until first requested and again after a view change.
  std::shared_ptr<MapSurface> mapSurface_;
  std::shared_ptr<ObjectsSurface> objectsSurface_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t radius_ = 0;
  double centerLatitude_ = 0.0;
  double centerLongitude_ = 0.0;
  std::string folder_;
  // A getter holds its own surface's mutex; code that needs both takes objectsMutex_ first.
  std::recursive_mutex mapMutex_;
  std::recursive_mutex objectsMutex_;
};

}  // namespace zarvo::render

#endif
