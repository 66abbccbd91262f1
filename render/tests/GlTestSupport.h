#ifndef ZARVO_RENDER_TESTS_GL_TEST_SUPPORT_H
#define ZARVO_RENDER_TESTS_GL_TEST_SUPPORT_H

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "render/gl/OpenGLEnvironment.h"
#include "render/surfaces/OpenGLSurface.h"
#include "render/zarvoRender.h"

namespace zarvo::render::testing_support {

// Tests draw in the engine's own hidden context, as a caller without one would.
class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(zarvoInitDisplayMode(false), 1); }
};

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// Pixels of a surface, rows bottom first, as ReadPixels gives them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bytes;

  Rgba at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
  }
};

inline Picture Read(ISurface& surface) {
  std::unique_ptr<uint8_t[]> data;
  uint32_t size = 0;
  surface.ReadPixels(data, size);
  Picture picture;
  picture.width = surface.GetWidth();
  picture.height = surface.GetHeight();
  picture.bytes.assign(data.get(), data.get() + size);
  return picture;
}

// An owned surface filled from a function of the pixel position.
template <typename PixelOf>
std::shared_ptr<OpenGLSurface> MakeSurface(int width, int height, PixelOf pixelOf) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = pixelOf(x, y);
      const size_t i = static_cast<size_t>((y * width + x) * 4);
      bytes[i] = static_cast<uint8_t>(c.r);
      bytes[i + 1] = static_cast<uint8_t>(c.g);
      bytes[i + 2] = static_cast<uint8_t>(c.b);
      bytes[i + 3] = static_cast<uint8_t>(c.a);
    }
  }
  return std::make_shared<OpenGLSurface>(width, height, bytes.data());
}

// Saves a picture for a person to look at when ZARVO_TEST_PICTURES names a folder.
inline void SaveForViewing(ISurface& surface, const char* name) {
  if (const char* folder = std::getenv("ZARVO_TEST_PICTURES")) {
    surface.Save((std::string(folder) + "/" + name + ".bmp").c_str(), true);
  }
}

inline std::shared_ptr<OpenGLSurface> MakeSolid(int width, int height, Rgba color) {
  return MakeSurface(width, height, [&](int, int) { return color; });
}

}  // namespace zarvo::render::testing_support

#endif
