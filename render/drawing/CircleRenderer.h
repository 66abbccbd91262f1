#ifndef ZARVO_RENDER_CIRCLE_RENDERER_H
#define ZARVO_RENDER_CIRCLE_RENDERER_H

#include <memory>

#include "render/interfaces/IShader.h"

namespace zarvo::render {

// Fills one circle with a soft edge of about 1/200 of the radius.
class CircleRenderer {
 public:
  // The centre comes in window coordinates, so the target size is not kept.
  CircleRenderer(int32_t width, int32_t height);
  virtual ~CircleRenderer() = default;
  // Centre in OpenGL window coordinates (y from the bottom edge).
  void draw(int32_t x, int32_t y, int32_t radius, const uint8_t* color);

 private:
  std::shared_ptr<IShader> program_;
};

}  // namespace zarvo::render

#endif
