#ifndef ZARVO_RENDER_DEFAULT_FONT_PATH_H
#define ZARVO_RENDER_DEFAULT_FONT_PATH_H

namespace zarvo::render {

// The font texts are drawn with until a caller sets its own: Liberation Sans,
// metric-compatible with the sans-serif font the engine was laid out for.
constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

}  // namespace zarvo::render

#endif
