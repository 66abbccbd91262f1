#ifndef ZARVO_RENDER_H
#define ZARVO_RENDER_H

#include <stdbool.h>

#if defined(__GNUC__)
#define ZARVO_RENDER_API __attribute__((visibility("default")))
#else
#define ZARVO_RENDER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Prepares OpenGL on the calling thread: loads the entry points in the
 * current context. When that fails and the caller does not own its context
 * (externalContext false), a hidden 1 x 1 window of the engine's own is made
 * current instead. Returns 1 when OpenGL is ready, else 0. */
ZARVO_RENDER_API int zarvoInitDisplayMode(bool externalContext);

/* Releases the engine's hidden window, if any. Returns 1 (0 on a failed lock). */
ZARVO_RENDER_API int zarvoDeinitDisplayMode(void);

#ifdef __cplusplus
}
#endif

#endif
