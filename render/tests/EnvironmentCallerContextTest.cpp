// The caller makes its own context current before preparing the engine: the
// engine loads its entry points there and makes no window of its own.
#include <GL/glew.h>
#include <gtest/gtest.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "render/gl/OpenGLEnvironment.h"
#include "render/surfaces/OpenGLSurface.h"
#include "render/zarvoRender.h"

namespace zarvo::render {
namespace {

class CallerContext {
 public:
  CallerContext() {
    if (glfwInit() != GLFW_TRUE) return;
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window_ = glfwCreateWindow(64, 64, "caller", nullptr, nullptr);
    if (window_ != nullptr) glfwMakeContextCurrent(window_);
  }
  ~CallerContext() {
    if (window_ != nullptr) glfwDestroyWindow(window_);
    glfwTerminate();
  }
  CallerContext(const CallerContext&) = delete;
  CallerContext& operator=(const CallerContext&) = delete;

  GLFWwindow* window() const { return window_; }

 private:
  GLFWwindow* window_ = nullptr;
};

TEST(OpenGLEnvironmentCallerContext, InitialisesInTheCallersContext) {
  CallerContext caller;
  ASSERT_NE(caller.window(), nullptr);
  OpenGLEnvironment* environment = OpenGLEnvironment::instance();

  EXPECT_EQ(zarvoInitDisplayMode(false), 1);
  EXPECT_TRUE(environment->isGlewReady());
  EXPECT_FALSE(environment->isServiceWindowCreated());
  EXPECT_FALSE(environment->isExternalContext());
  EXPECT_EQ(glfwGetCurrentContext(), caller.window());

  // Once ready, a further call returns at once and only records the flag.
  EXPECT_EQ(zarvoInitDisplayMode(true), 1);
  EXPECT_TRUE(environment->isExternalContext());
  EXPECT_FALSE(environment->isServiceWindowCreated());

  // The loaded entry points work in the caller's context.
  {
    OpenGLSurface surface(4, 4, false);
    surface.Clear({1, 2, 3, 4});
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    surface.ReadPixels(data, size);
    ASSERT_EQ(size, 64u);
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[3], 4);
  }

  // Releasing leaves the caller's context alone.
  EXPECT_EQ(zarvoDeinitDisplayMode(), 1);
  EXPECT_EQ(glfwGetCurrentContext(), caller.window());
  EXPECT_TRUE(environment->isGlewReady());
}

}  // namespace
}  // namespace zarvo::render
