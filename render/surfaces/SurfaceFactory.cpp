/*
 * Makes surfaces behind the ISurface interface, checking the size of a legend before anything is
 * allocated.
 */
#include "render/surfaces/SurfaceFactory.h"

#include <GL/glew.h>

#include "render/surfaces/LegendSurface.h"

namespace zarvo::render {

std::shared_ptr<ISurface> SurfaceFactory::createLegend(std::shared_ptr<IStyle> style, uint32_t boxWidth,
                                                       int32_t rowHeight, const char* fontPath) {
  int32_t width = 0;
  int32_t height = 0;
  // Stays 0 if the query fails, for instance without a current context, and then a legend of
  // positive size is refused.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // The caller must expect null here. SizeOf needs the style, so it runs before the style is moved
  // into the legend.
  if (!LegendSurface::SizeOf(style, boxWidth, rowHeight, width, height) || width > largest || height > largest) {
    return nullptr;
  }
  auto legend = std::make_shared<LegendSurface>(std::move(style), boxWidth, rowHeight);
  legend->setFont(fontPath);
  return legend;
}

std::shared_ptr<ISurface> SurfaceFactory::createProxy(uint32_t frameBuffer, uint32_t texture, int32_t width,
                                                      int32_t height) {
  return std::make_shared<OpenGLSurface>(frameBuffer, texture, width, height);
}

std::shared_ptr<ISurface> SurfaceFactory::createImage(int32_t width, int32_t height, const uint8_t* pixels) {
  return std::make_shared<OpenGLSurface>(width, height, pixels);
}

}  // namespace zarvo::render
