#ifndef ZARVO_RENDER_BASE_DATA_SURFACE_H
#define ZARVO_RENDER_BASE_DATA_SURFACE_H

#include <memory>

#include "render/surfaces/GeoSurface.h"
#include "render/interfaces/IPointsBuffer.h"
#include "render/interfaces/IShader.h"
#include "render/interfaces/IStyle.h"

namespace zarvo::render {

// A surface that draws a field as colours: a per-pixel buffer of values and
// opacities goes to the graphics processor as a float texture, and the
// Compound program looks every opaque value up in the style's colour scale.
class BaseDataSurface : public GeoSurface {
 public:
  // The Compound program holds 50 colour-map entries, two of them sentinels.
  static constexpr int32_t kMaxStops = 48;

  BaseDataSurface(int32_t width, int32_t height, bool multisampled, bool slideShow, std::shared_ptr<IStyle> style);

  // Draws the buffer into the bound framebuffer. Nothing is drawn without a
  // style whose scale has stops.
  void RenderPointValues(const IPointsBuffer& buffer);

 protected:
  // The pixels computed and drawn: the whole surface, or its centre half
  // during a slide show. Ends exclusive.
  struct Region {
    int32_t xStart, xEnd, yStart, yEnd;
  };
  Region ComputedRegion() const;

  bool slideShow_;
  std::shared_ptr<IStyle> style_;

 private:
  // False when the style gives no colours.
  bool SetColorMap(IShader& program) const;
};

}  // namespace zarvo::render

#endif
