#ifndef ZARVO_RENDER_ITILE_PROVIDER_H
#define ZARVO_RENDER_ITILE_PROVIDER_H

#include <cstdint>
#include <memory>

#include "render/interfaces/ISurface.h"

namespace zarvo::render {

// The chart layers of the tile store for one view: each layer's surface is
// drawn on first request and kept until a view setting changes. A layer
// that could not be drawn (no store, no tiles for the view) is null.
class ITileProvider {
 public:
  virtual ~ITileProvider() = default;
  virtual std::shared_ptr<ISurface> GetMapSurface() = 0;
  virtual std::shared_ptr<ISurface> GetObjectsSurface() = 0;
  virtual void SetRadius(double radius) = 0;
  virtual void SetCenter(double latitude, double longitude) = 0;
  virtual void SetWidth(int32_t width) = 0;
  virtual void SetHeight(int32_t height) = 0;
};

class ITileProviderFactory {
 public:
  virtual ~ITileProviderFactory() = default;
  // A provider over the store in the folder (a prefix ending with a separator;
  // null or empty for the current folder), with size, radius and centre 0.
  virtual std::shared_ptr<ITileProvider> create(const char* folder) = 0;
};

}  // namespace zarvo::render

#endif
