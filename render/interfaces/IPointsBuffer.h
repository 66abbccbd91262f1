#ifndef ZARVO_RENDER_IPOINTS_BUFFER_H
#define ZARVO_RENDER_IPOINTS_BUFFER_H

#include <cstdint>

namespace zarvo::render {

// The per-pixel result of one colour-field pass: a value and an opacity (0 or
// 1) per pixel, rows stored bottom first so the array uploads as a texture.
// Different pixels may be written from different threads without locking.
class IPointsBuffer {
 public:
  virtual ~IPointsBuffer() = default;
  virtual void ResetPoint(int32_t x, int32_t y) = 0;
  virtual void SetPoint(int32_t x, int32_t y, double value) = 0;
  virtual uint32_t GetCount() const = 0;
  virtual const float* GetData() const = 0;
};

}  // namespace zarvo::render

#endif
