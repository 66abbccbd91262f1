#ifndef ZARVO_RENDER_TESTS_SURFACE_PIXELS_H
#define ZARVO_RENDER_TESTS_SURFACE_PIXELS_H

// Pixels of a surface as the tests of the C interface read them.

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/zarvoRender.h"

namespace zarvo::render::testing_support {

// RGBA pixels of the surface's framebuffer, row 0 at the top like the
// interface's y.
inline std::vector<uint8_t> ReadSurfacePixels(SurfaceHandle surface, int width, int height) {
  int fbo = -1;
  EXPECT_EQ(zarvoExportSurfaceToOpenGL(surface, &fbo), 1);
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::vector<uint8_t> topDown(bottomUp.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
  }
  return topDown;
}

}  // namespace zarvo::render::testing_support

#endif
