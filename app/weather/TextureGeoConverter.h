#pragma once

#include <atomic>
#include <memory>

#include "weather/GeoTextureAttributes.h"

namespace skelvane {

// Places geographic points on the weather texture shown. The engine's
// converter for the texture is made once and kept until a texture of another
// size, centre or radius arrives: views that move between frames reuse it.
class TextureGeoConverter {
 public:
  // The point's pixel on the texture, also beyond its edges; false when the
  // texture has no view yet (nothing drawn) or the engine has no converter.
  bool geoToScreen(const GeoTextureAttributes& texture, double latitude, double longitude, int& x, int& y);
  // Converters made so far (tests).
  int convertersMade() const { return convertersMade_; }

 private:
  bool sameView(const GeoTextureAttributes& texture) const;

  std::shared_ptr<void> converter_;
  GeoTextureAttributes view_;
  std::atomic<int> convertersMade_{0};
};

}  // namespace skelvane
