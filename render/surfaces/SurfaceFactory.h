/*
 * Declares the concrete factory through which callers get legends, proxies over existing
 * framebuffers and images as shared ISurface pointers, without depending on the surface classes. A
 * legend can come back null, so check it before use.
 */
#ifndef ZARVO_RENDER_SURFACE_FACTORY_H
#define ZARVO_RENDER_SURFACE_FACTORY_H

#include "render/interfaces/ISurfaceFactory.h"

namespace zarvo::render {

class SurfaceFactory final : public ISurfaceFactory {
 public:
  std::shared_ptr<ISurface> createLegend(std::shared_ptr<IStyle> style, uint32_t boxWidth, int32_t rowHeight,
                                         const char* fontPath) override;
  std::shared_ptr<ISurface> createProxy(uint32_t frameBuffer, uint32_t texture, int32_t width,
                                        int32_t height) override;
  std::shared_ptr<ISurface> createImage(int32_t width, int32_t height, const uint8_t* pixels) override;
};

}  // namespace zarvo::render

#endif
