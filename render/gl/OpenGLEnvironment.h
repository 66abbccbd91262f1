#ifndef ZARVO_RENDER_OPENGL_ENVIRONMENT_H
#define ZARVO_RENDER_OPENGL_ENVIRONMENT_H

#include <atomic>
#include <mutex>

struct GLFWwindow;

namespace zarvo::render {

// Loads the OpenGL entry points once per library and, only when the caller
// has no usable context of its own, keeps a hidden GLFW window whose context
// the engine draws in.
class OpenGLEnvironment {
 public:
  OpenGLEnvironment() = default;
  ~OpenGLEnvironment();
  OpenGLEnvironment(const OpenGLEnvironment&) = delete;
  OpenGLEnvironment& operator=(const OpenGLEnvironment&) = delete;

  static OpenGLEnvironment* instance();

  void setExternalContext(bool external) { externalContext_.store(external); }
  bool isExternalContext() const { return externalContext_.load(); }
  bool isGlewReady() const { return glewReady_.load(); }
  bool isServiceWindowCreated() const { return serviceWindowCreated_.load(); }

  bool initGlew();
  bool createServiceWindow();
  void releaseServiceWindow();

 private:
  void releaseServiceWindowLocked();

  std::recursive_mutex mutex_;
  std::atomic<bool> glewReady_{false};
  std::atomic<bool> serviceWindowCreated_{false};
  std::atomic<bool> externalContext_{false};
  GLFWwindow* serviceWindow_ = nullptr;
};

}  // namespace zarvo::render

#endif
