#ifndef ZARVO_RENDER_FRAME_POLYLINE_H
#define ZARVO_RENDER_FRAME_POLYLINE_H

#include "render/drawing/BasePolyline.h"

namespace zarvo::render {

// The outline of a pixel rectangle (x, y top-left), closed when drawn as a strip.
class FramePolyline : public BasePolyline {
 public:
  FramePolyline(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h);
  void build() override;
  void setRect(int32_t x, int32_t y, int32_t w, int32_t h);

 private:
  int32_t width_;
  int32_t height_;
  int32_t x_;
  int32_t y_;
  int32_t w_;
  int32_t h_;
};

}  // namespace zarvo::render

#endif
