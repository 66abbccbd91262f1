/*
 * Keeps two paths in fixed static buffers, one for the font and one for the tiles. The font path
 * starts as the built-in default, the tile path as an empty string.
 */
#include "render/registry/ModuleSettings.h"

#include <cstring>

#include "render/drawing/DefaultFontPath.h"

namespace zarvo::render {
namespace {

struct PathSetting {
  char text[ModuleSettings::kPathCapacity];
};

PathSetting& FontSetting() {
  static PathSetting setting = [] {
    PathSetting initial{};
    // The last byte stays zero from the initialisation, so even a cut text is terminated.
    std::strncpy(initial.text, kDefaultFontPath, sizeof initial.text - 1);
    return initial;
  }();
  return setting;
}

PathSetting& TileSetting() {
  static PathSetting setting{};
  return setting;
}

bool CopyBounded(PathSetting& setting, const char* path) {
  if (path == nullptr) {
    return false;
  }
  // Looks at no more than kPathCapacity bytes: 1023 characters fit, 1024 are refused.
  const size_t length = strnlen(path, ModuleSettings::kPathCapacity);
  if (length >= ModuleSettings::kPathCapacity) {
    return false;
  }
  std::memcpy(setting.text, path, length + 1);
  return true;
}

}  // namespace

bool ModuleSettings::SetFontPath(const char* path) { return CopyBounded(FontSetting(), path); }

bool ModuleSettings::SetTilePath(const char* folder) { return CopyBounded(TileSetting(), folder); }

// Points into the buffer itself, so a later SetFontPath changes the text behind it.
const char* ModuleSettings::FontPath() { return FontSetting().text; }

const char* ModuleSettings::TilePath() { return TileSetting().text; }

}  // namespace zarvo::render
