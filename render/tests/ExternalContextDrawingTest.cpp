// A caller that owns its OpenGL context and says so: surfaces made afterwards
// draw straight into framebuffer 0 of that context, whatever framebuffer the
// caller left bound. Its own process: the engine's context mode is
// process-wide.
#include <GL/glew.h>
#include <gtest/gtest.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdint>
#include <cstring>

#include "core/CoreFactoryRegistry.h"
#include "common/SharedHandle.h"
#include "render/zarvoRender.h"
#include "render/tests/PackedColor.h"

namespace {

using zarvo::render::testing_support::Pack;
using zarvo::render::testing_support::Rgb;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The caller's window: its framebuffer 0 is what the surfaces draw into.
class CallerWindow {
 public:
  CallerWindow() {
    if (glfwInit() != GLFW_TRUE) return;
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    window_ = glfwCreateWindow(kWidth, kHeight, "caller", nullptr, nullptr);
    if (window_ != nullptr) glfwMakeContextCurrent(window_);
  }
  ~CallerWindow() {
    if (window_ != nullptr) glfwDestroyWindow(window_);
    glfwTerminate();
  }
  CallerWindow(const CallerWindow&) = delete;
  CallerWindow& operator=(const CallerWindow&) = delete;

  bool ready() const { return window_ != nullptr; }

 private:
  GLFWwindow* window_ = nullptr;
};

// Pixel (x, y) of framebuffer 0's back buffer, y from the top like the interface.
Rgb WindowPixel(int x, int y) {
  uint8_t rgba[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

// A line one to three pixels wide may fall on either side of its exact row.
bool RowNear(int x, int y, Rgb color) {
  for (int dy = -2; dy <= 2; ++dy) {
    if (WindowPixel(x, y + dy) == color) return true;
  }
  return false;
}

TEST(ExternalContextDrawing, SurfacesDrawIntoFramebufferZero) {
  CallerWindow caller;
  ASSERT_TRUE(caller.ready());
  ASSERT_EQ(zarvoInitDisplayMode(true), 1);
  glewExperimental = GL_TRUE;
  ASSERT_EQ(glewInit(), GLEW_OK);

  // The caller's own framebuffer object, bound when the engine is called.
  GLuint callerFramebuffer = 0;
  GLuint callerTexture = 0;
  glGenFramebuffers(1, &callerFramebuffer);
  glGenTextures(1, &callerTexture);
  glBindTexture(GL_TEXTURE_2D, callerTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, callerFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, callerTexture, 0);
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  SurfaceHandle surface = zarvoCreateSurface(kWidth, kHeight);
  ASSERT_NE(surface, nullptr);
  int fbo = -1;
  ASSERT_EQ(zarvoExportSurfaceToOpenGL(surface, &fbo), 1);
  EXPECT_EQ(fbo, 0);
  zarvoSetSurfaceCenterPoint(surface, 0.0, 0.0);
  zarvoSetSurfaceRadius(surface, 512);

  glBindFramebuffer(GL_FRAMEBUFFER, callerFramebuffer);
  ASSERT_EQ(zarvoClearSurface(surface, Pack(10, 20, 30, 255)), 1);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}, std::pair{kWidth / 2, 7}}) {
    EXPECT_EQ(WindowPixel(x, y), (Rgb{10, 20, 30})) << x << "," << y;
  }

  // A route (through its own surface, then copied), a circle and a frame.
  const auto& core = zarvo::core::CoreFactoryRegistry::Instance();
  auto route = core.GetRouteFactory()->Create();
  route->Add(core.GetRoutePointFactory()->Create(10.0, -20.0));
  route->Add(core.GetRoutePointFactory()->Create(10.0, 20.0));
  zarvo::SharedHandle<zarvo::core::IRoute> routeHandle{route};
  glBindFramebuffer(GL_FRAMEBUFFER, callerFramebuffer);
  ASSERT_EQ(zarvoDrawSailRoute(surface, &routeHandle, Pack(255, 255, 255, 255), 2), 1);
  glBindFramebuffer(GL_FRAMEBUFFER, callerFramebuffer);
  ASSERT_EQ(zarvoDrawGeoCircle(surface, -10.0, 0.0, 6, Pack(255, 0, 0, 255)), 1);
  glBindFramebuffer(GL_FRAMEBUFFER, callerFramebuffer);
  ASSERT_EQ(zarvoDrawFrame(surface, 20, 30, 100, 50, Pack(0, 255, 0, 255)), 1);

  GeoConverterHandle converter = zarvoCreateGeoConverter(kWidth, kHeight, 512, 0.0, 0.0);
  int x = 0;
  int y = 0;
  ASSERT_EQ(zarvoGeo2Screen(converter, 10.0, 0.0, &x, &y), 1);
  EXPECT_TRUE(RowNear(x, y, Rgb{255, 255, 255})) << "the route at " << x << "," << y;
  ASSERT_EQ(zarvoGeo2Screen(converter, -10.0, 0.0, &x, &y), 1);
  EXPECT_EQ(WindowPixel(x, y), (Rgb{255, 0, 0})) << "the circle's centre";
  EXPECT_EQ(WindowPixel(x + 10, y), (Rgb{10, 20, 30})) << "outside the circle";
  zarvoDeleteGeoConverter(converter);
  EXPECT_TRUE(RowNear(70, 30, Rgb{0, 255, 0})) << "the frame's top edge";
  EXPECT_EQ(WindowPixel(70, 55), (Rgb{10, 20, 30})) << "inside the frame";

  // The caller's framebuffer object kept its content.
  uint8_t rgba[4] = {0, 0, 0, 0};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, callerFramebuffer);
  glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  EXPECT_EQ((Rgb{rgba[0], rgba[1], rgba[2]}), (Rgb{255, 0, 255}));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  EXPECT_EQ(zarvoDeleteSurface(surface), 1);
  glDeleteFramebuffers(1, &callerFramebuffer);
  glDeleteTextures(1, &callerTexture);
  EXPECT_EQ(zarvoDeinitDisplayMode(), 1);
}

}  // namespace
