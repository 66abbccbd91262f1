#ifndef ZARVO_RENDER_ISURFACE_FACTORY_H
#define ZARVO_RENDER_ISURFACE_FACTORY_H

#include <cstdint>
#include <memory>

#include "render/interfaces/IStyle.h"
#include "render/interfaces/ISurface.h"

namespace zarvo::render {

// Makes the surfaces the C interface hands out.
class ISurfaceFactory {
 public:
  virtual ~ISurfaceFactory() = default;
  // A legend of the style's scale, not yet rendered; empty when its size
  // cannot be a texture (row height not positive, too many pixels).
  virtual std::shared_ptr<ISurface> createLegend(std::shared_ptr<IStyle> style, uint32_t boxWidth, int32_t rowHeight,
                                                 const char* fontPath) = 0;
  // A surface over the caller's framebuffer and texture, which it never deletes.
  virtual std::shared_ptr<ISurface> createProxy(uint32_t frameBuffer, uint32_t texture, int32_t width,
                                                int32_t height) = 0;
  // An owned surface filled from width x height RGBA bytes, rows bottom first.
  virtual std::shared_ptr<ISurface> createImage(int32_t width, int32_t height, const uint8_t* pixels) = 0;
};

}  // namespace zarvo::render

#endif
