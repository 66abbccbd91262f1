/*
 * Lets callers obtain compound surfaces without including the concrete class, either from a size
 * alone or around a framebuffer and texture they already have.
 */
#ifndef ZARVO_RENDER_COMPOUND_SURFACE_FACTORY_H
#define ZARVO_RENDER_COMPOUND_SURFACE_FACTORY_H

#include "render/interfaces/ICompoundSurface.h"

namespace zarvo::render {

class CompoundSurfaceFactory final : public ICompoundSurfaceFactory {
 public:
  std::shared_ptr<ICompoundSurface> create(int32_t width, int32_t height) override;
  std::shared_ptr<ICompoundSurface> createProxy(uint32_t frameBuffer, uint32_t texture, int32_t width,
                                                int32_t height) override;
};

}  // namespace zarvo::render

#endif
