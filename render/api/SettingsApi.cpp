// Module settings of the C interface.
#include "render/registry/ModuleSettings.h"
#include "render/zarvoRender.h"

using zarvo::render::ModuleSettings;

// Stores the font and tile paths in ModuleSettings, where surface creation reads them; both
// functions return 0 after storing.
extern "C" ZARVO_RENDER_API int zarvoSetFontPath(const char* path) {
  ModuleSettings::SetFontPath(path);
  return 0;
}

extern "C" ZARVO_RENDER_API int zarvoSetTilePath(const char* folder) {
  ModuleSettings::SetTilePath(folder);
  return 0;
}
