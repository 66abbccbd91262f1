/*
 * Sets up GLEW and the hidden GLFW window, with atomic flags for quick answers and one mutex
 * around the changes. glewInit needs a current context, so a caller without one runs
 * createServiceWindow before initGlew, on the same thread.
 */
#include "render/gl/OpenGLEnvironment.h"

#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <memory>

#include "common/LogDebugMessage.h"

namespace zarvo::render {
namespace {

constexpr const char* kServiceWindowTitle = "ZarvoOpenglServiceWindow";

}  // namespace

OpenGLEnvironment* OpenGLEnvironment::instance() {
  // Built on the first call, even when threads race for it; its destructor closes the window at
  // exit.
  static const std::shared_ptr<OpenGLEnvironment> environment = std::make_shared<OpenGLEnvironment>();
  return environment.get();
}

OpenGLEnvironment::~OpenGLEnvironment() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  releaseServiceWindowLocked();
}

bool OpenGLEnvironment::initGlew() {
  if (glewReady_.load()) {
    return true;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Must be set before glewInit to take effect.
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  if (result != GLEW_OK) {
    LogDebugMessage("glewInit failed! ('%d')", static_cast<int>(result));
    return false;
  }
  LogDebugMessage("GLEW successfully iniated!");
  glewReady_.store(true);
  return true;
}

bool OpenGLEnvironment::createServiceWindow() {
  if (serviceWindowCreated_.load()) {
    return true;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // Another thread may have made the window while this one waited for the lock.
  if (serviceWindowCreated_.load()) {
    return true;
  }
  if (glfwInit() != GLFW_TRUE) {
    return false;
  }
  // Hints apply only to windows created after them.
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
  glfwWindowHint(GLFW_SAMPLES, 4);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  serviceWindow_ = glfwCreateWindow(1, 1, kServiceWindowTitle, nullptr, nullptr);
  if (serviceWindow_ == nullptr) {
    glfwTerminate();
    return false;
  }
  glfwMakeContextCurrent(serviceWindow_);
  // Set last, so the unlocked check above sees true only once the window exists.
  serviceWindowCreated_.store(true);
  return true;
}

void OpenGLEnvironment::releaseServiceWindow() {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  releaseServiceWindowLocked();
}

// The caller holds mutex_. Without a window this does nothing, so repeated releases are harmless.
void OpenGLEnvironment::releaseServiceWindowLocked() {
  if (!serviceWindowCreated_.load()) {
    return;
  }
  glfwDestroyWindow(serviceWindow_);
  serviceWindow_ = nullptr;
  glfwTerminate();
  serviceWindowCreated_.store(false);
}

}  // namespace zarvo::render
