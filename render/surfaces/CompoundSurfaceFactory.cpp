/*
 * Builds compound surfaces and hands them out as ICompoundSurface: create picks the constructor
 * that takes just a size, createProxy the one that wraps a framebuffer and texture supplied by the
 * caller.
 */
#include "render/surfaces/CompoundSurfaceFactory.h"

#include "render/surfaces/CompoundSurface.h"

namespace zarvo::render {

std::shared_ptr<ICompoundSurface> CompoundSurfaceFactory::create(int32_t width, int32_t height) {
  return std::make_shared<CompoundSurface>(width, height);
}

std::shared_ptr<ICompoundSurface> CompoundSurfaceFactory::createProxy(uint32_t frameBuffer, uint32_t texture,
                                                                      int32_t width, int32_t height) {
  return std::make_shared<CompoundSurface>(frameBuffer, texture, width, height);
}

}  // namespace zarvo::render
