#pragma once

#include "weather/GeoTextureAttributes.h"
#include "weather/ITexturePainter.h"

namespace skelvane {

// Paints one frame and says which view it shows.
class IGeoTexturePainter : public ITexturePainter {
 public:
  virtual ~IGeoTexturePainter() = default;
  virtual bool paintWithAttributes(unsigned fbo, unsigned texture, GeoTextureAttributes& attributes) = 0;
};

}  // namespace skelvane
