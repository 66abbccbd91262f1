#ifndef ZARVO_RENDER_ARROW_OBJECT_RENDERER_H
#define ZARVO_RENDER_ARROW_OBJECT_RENDERER_H

#include <memory>

#include "render/Source/Internal/Implementation/Surfaces/BasePolyline.h"
#include "render/Source/Internal/Interfaces/IShader.h"

namespace zarvo::render {

// Draws a glyph given in model units (a wind barb or a direction arrow) at a
// pixel, rotated counter-clockwise by the angle, one model unit 2.5 pixels.
class ArrowObjectRenderer {
 public:
  ArrowObjectRenderer(int32_t width, int32_t height);
  virtual ~ArrowObjectRenderer() = default;
  // x, y in pixels with y downwards; angle 0 points the glyph's +y to the top.
  void draw(std::shared_ptr<BasePolyline> glyph, const uint8_t* color, int32_t x, int32_t y, float angleDegrees);

  // The column-major transform the program receives.
  static void Transform(int32_t width, int32_t height, float angleDegrees, float matrix[16]);

 private:
  std::shared_ptr<IShader> program_;
  int32_t width_;
  int32_t height_;
};

}  // namespace zarvo::render

#endif
