/*
 * Turns a stored pixel rectangle into five vertices in device coordinates. The constructor only
 * stores the rectangle, so points() stays empty until build() or setRect() has run.
 */
#include "render/drawing/FramePolyline.h"

namespace zarvo::render {

FramePolyline::FramePolyline(int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h)
    : width_(width), height_(height), x_(x), y_(y), w_(w), h_(h) {}

void FramePolyline::build() {
  points_.clear();
  const float left = static_cast<float>(x_);
  const float top = static_cast<float>(y_);
  // Summed in 64 bits: any int32 corner and size are valid input.
  const float right = static_cast<float>(int64_t{x_} + w_);
  const float bottom = static_cast<float>(int64_t{y_} + h_);
  // The first corner is repeated at the end, as a strip does not close itself.
  const float corners[5][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  for (const auto& corner : corners) {
    points_.push_back(DeviceX(corner[0], width_));
    points_.push_back(DeviceY(corner[1], height_));
  }
}

void FramePolyline::setRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  x_ = x;
  y_ = y;
  w_ = w;
  h_ = h;
  // Rebuilt at once, so points() matches the new rectangle on return.
  build();
}

}  // namespace zarvo::render
