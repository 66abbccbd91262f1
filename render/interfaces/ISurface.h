#ifndef ZARVO_RENDER_ISURFACE_H
#define ZARVO_RENDER_ISURFACE_H

#include <cstdint>
#include <memory>

#include "Color.h"

namespace zarvo::render {

// A drawing target: a framebuffer with one colour texture. All operations run
// on the thread whose OpenGL context is current.
class ISurface {
 public:
  virtual ~ISurface() = default;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual uint32_t GetTexture() const = 0;
  virtual uint32_t GetFrameBuffer() const = 0;
  virtual bool IsMultisampled() const = 0;
  // Lays the colour over the content with its alpha (alpha 0 changes nothing).
  virtual void Fill(Color color) = 0;
  // Replaces every pixel with the colour.
  virtual void Clear(Color color) = 0;
  // Draws the surface's own content.
  virtual void render() = 0;
  virtual void DrawTransformed(const std::shared_ptr<ISurface>& source, double angleDegrees) = 0;
  virtual void CopyFrom(const std::shared_ptr<ISurface>& source, int32_t x, int32_t y, int32_t width, int32_t height,
                        bool flipVertically, bool blend) = 0;
  virtual void CropFrom(const std::shared_ptr<ISurface>& source, int32_t cropX, int32_t cropY, int32_t x, int32_t y,
                        int32_t width, int32_t height, double scale) = 0;
  // Writes a BMP picture; false when there is nothing to save or writing failed.
  virtual bool Save(const char* path, bool flipVertically) = 0;
  // RGBA bytes, rows bottom first; both outputs untouched without a framebuffer.
  virtual void ReadPixels(std::unique_ptr<uint8_t[]>& data, uint32_t& size) = 0;
};

}  // namespace zarvo::render

#endif
