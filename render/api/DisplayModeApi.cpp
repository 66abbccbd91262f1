// The environment functions of the C interface.
#include "render/zarvoRender.h"

#include "render/gl/OpenGLEnvironment.h"

using zarvo::render::OpenGLEnvironment;

extern "C" ZARVO_RENDER_API int zarvoInitDisplayMode(bool externalContext) {
  try {
    OpenGLEnvironment* environment = OpenGLEnvironment::instance();
    environment->setExternalContext(externalContext);
    const bool ready = environment->initGlew();
    // With an external context the first result is final: a window of the engine's own must not
    // replace the context the caller made current.
    if (externalContext || ready) {
      return ready ? 1 : 0;
    }
    if (!environment->createServiceWindow()) {
      return 0;
    }
    // The first attempt failed, so the entry points are loaded again, now with the service window
    // in place.
    return environment->initGlew() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

extern "C" ZARVO_RENDER_API int zarvoDeinitDisplayMode(void) {
  try {
    OpenGLEnvironment::instance()->releaseServiceWindow();
    return 1;
  } catch (...) {
    return 0;
  }
}
