// A caller without a context of its own: the engine makes its hidden window
// current, loads its entry points there and releases the window again.
#include <gtest/gtest.h>

#include <GL/glew.h>
// After GoogleTest: the X11 headers define macros such as None and Bool.
#include <GL/glx.h>

#include "render/gl/OpenGLEnvironment.h"
#include "render/surfaces/OpenGLSurface.h"
#include "render/zarvoRender.h"

namespace zarvo::render {
namespace {

TEST(OpenGLEnvironmentServiceWindow, MakesUsesAndReleasesItsHiddenWindow) {
  OpenGLEnvironment* environment = OpenGLEnvironment::instance();
  ASSERT_EQ(glXGetCurrentContext(), nullptr);

  // Releasing before anything was prepared does nothing.
  EXPECT_EQ(zarvoDeinitDisplayMode(), 1);
  EXPECT_FALSE(environment->isServiceWindowCreated());

  // A caller that declares its context its own gets no window, and fails.
  EXPECT_EQ(zarvoInitDisplayMode(true), 0);
  EXPECT_FALSE(environment->isServiceWindowCreated());
  EXPECT_FALSE(environment->isGlewReady());

  EXPECT_EQ(zarvoInitDisplayMode(false), 1);
  EXPECT_TRUE(environment->isServiceWindowCreated());
  EXPECT_TRUE(environment->isGlewReady());
  ASSERT_NE(glXGetCurrentContext(), nullptr);

  // The hidden context is a 4.1 (or later) core context the engine can draw in.
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  EXPECT_GE(major, 4);
  {
    OpenGLSurface surface(2, 2, false);
    surface.Clear({10, 20, 30, 255});
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    surface.ReadPixels(data, size);
    ASSERT_EQ(size, 16u);
    EXPECT_EQ(data[0], 10);
    EXPECT_EQ(data[2], 30);
  }

  EXPECT_EQ(zarvoInitDisplayMode(false), 1);  // ready: no second window
  EXPECT_TRUE(environment->isServiceWindowCreated());

  EXPECT_EQ(zarvoDeinitDisplayMode(), 1);
  EXPECT_FALSE(environment->isServiceWindowCreated());
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  EXPECT_TRUE(environment->isGlewReady());  // the entry points stay loaded
  EXPECT_EQ(zarvoDeinitDisplayMode(), 1);
}

}  // namespace
}  // namespace zarvo::render
