#ifndef ZARVO_RENDER_MODULE_SETTINGS_H
#define ZARVO_RENDER_MODULE_SETTINGS_H

#include <cstddef>

namespace zarvo::render {

// The library's font-path and tile-path settings: plain buffers written by
// zarvoSetFontPath and zarvoSetTilePath, read when surfaces and legends are
// made. No lock: callers set them on the drawing thread, or before it starts.
class ModuleSettings {
 public:
  static constexpr size_t kPathCapacity = 1024;

  // False, and the setting kept, for a null path or one that does not fit
  // with its terminating NUL.
  static bool SetFontPath(const char* path);
  static bool SetTilePath(const char* folder);
  static const char* FontPath();
  static const char* TilePath();
};

}  // namespace zarvo::render

#endif
